/*
 * Turns each queued picture into a PNG on a worker thread, and the queue's outcome into a count,
 * path and reason.
 */
#include "image_writer.h"

unsigned ImageWriter::Workers(unsigned asked) { return asked > 0 ? asked : WorkerThreads(8); }

// worker_count must stay declared before queue, whose limits are computed from it: 4 workers let 8
// images wait.
ImageWriter::ImageWriter(unsigned workers)
    : worker_count(Workers(workers)),
      queue(worker_count, 2 * worker_count, [](Image& image, std::string& why) {
          if (!image.frame) {
              why = "the picture could not be read back";
              return false;
          }
          const bool written = WritePng(image.path, image.frame->Rows(), image.dpi, image.title, &why);
          image.frame.reset();  // its pixels go with the write; a failed job is kept for its path
          return written;
      }) {}

ImageWriter::Outcome ImageWriter::Finish() {
    WorkQueue<Image>::Outcome outcome = queue.Finish();
    // Without a failed job there is no path to read.
    return {outcome.done, outcome.failed ? outcome.failed->path : std::string(), outcome.reason};
}
