/*
 * Sets how many threads encode images and ties the work queue to the PNG writer, then turns the
 * queue's outcome into a path and a reason.
 */
#include "image_writer.h"

#include <algorithm>
#include <thread>

unsigned ImageWriter::Workers(unsigned asked) {
    if (asked > 0) return asked;
    const unsigned cores = std::thread::hardware_concurrency();
    // An unknown core count of 0 gives 1 worker, 4 cores give 3, and 16 give 8.
    return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 8u);
}

ImageWriter::ImageWriter(unsigned workers)
    : worker_count(Workers(workers)),
      queue(worker_count, 2 * worker_count, [](Image& image, std::string& why) { return WritePng(image.path, image.shot, &why); }) {}

ImageWriter::Outcome ImageWriter::Finish() {
    WorkQueue<Image>::Outcome outcome = queue.Finish();
    return {outcome.done, outcome.failed ? outcome.failed->path : std::string(), outcome.reason};
}
