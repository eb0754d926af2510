#pragma once
// Encodes and writes images on worker threads while the caller draws the next ones. At
// most two images per worker wait, so memory stays bounded. The first failure stops it.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "png_writer.h"

class ImageWriter {
public:
    // `workers` 0: one fewer than the machine's cores (the drawing keeps one), at least one.
    explicit ImageWriter(unsigned workers = 0);
    ~ImageWriter() { Finish(); }
    ImageWriter(const ImageWriter&) = delete;
    ImageWriter& operator=(const ImageWriter&) = delete;

    // Queues an image, waiting while the queue is full. False once a write has failed:
    // the export should stop.
    bool Push(std::string path, Screenshot shot);
    // Images written so far.
    int Written() const;
    // Drops the images that wait; those being written are finished.
    void Discard();

    struct Outcome {
        int written = 0;
        std::string failed_path;  // "" when every image was written
        std::string reason;       // why it failed
    };
    // Waits for the queued images and the workers.
    Outcome Finish();

private:
    void Work();

    mutable std::mutex mutex;
    std::condition_variable ready, room;
    std::deque<std::pair<std::string, Screenshot>> queue;
    std::size_t capacity = 2;
    bool done = false, failed = false;
    int written = 0;
    std::string failed_path, reason;
    std::vector<std::thread> workers;
};
