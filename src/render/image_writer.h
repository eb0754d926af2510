#pragma once
// Encodes and writes images on worker threads while the caller draws the next ones. At
// most two images per worker wait, so memory stays bounded. The first failure stops it.

#include <string>
#include <utility>

#include "png_writer.h"
#include "work_queue.h"

class ImageWriter {
public:
    // `workers` 0: one fewer than the machine's cores (the drawing keeps one), at least one.
    explicit ImageWriter(unsigned workers = 0);
    ImageWriter(const ImageWriter&) = delete;
    ImageWriter& operator=(const ImageWriter&) = delete;

    // Queues a frame to be written as the PNG `path`, stating `dpi` (0: none) and `title`
    // ("": none), waiting while the queue is full. False once a write has failed: the
    // export should stop.
    bool Push(std::string path, SharedFrame frame, int dpi = 0, std::string title = "") {
        return queue.Push({std::move(path), std::move(frame), dpi, std::move(title)});
    }
    // Images written so far.
    int Written() const { return queue.Done(); }
    // Drops the images that wait; those being written are finished.
    void Discard() { queue.Discard(); }

    struct Outcome {
        int written = 0;
        std::string failed_path;  // "" when every image was written
        std::string reason;       // why it failed
    };
    // Waits for the queued images and the workers.
    Outcome Finish();

private:
    struct Image {
        std::string path;
        SharedFrame frame;
        int dpi = 0;
        std::string title;
    };
    static unsigned Workers(unsigned asked);
    unsigned worker_count;
    WorkQueue<Image> queue;
};
