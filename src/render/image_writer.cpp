#include "image_writer.h"

#include <algorithm>
#include <exception>
#include <new>

ImageWriter::ImageWriter(unsigned count) {
    if (count == 0) {
        const unsigned cores = std::thread::hardware_concurrency();
        count = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 8u);
    }
    capacity = 2 * count;
    for (unsigned i = 0; i < count; ++i) workers.emplace_back([this] { Work(); });
}

bool ImageWriter::Push(std::string path, Screenshot shot) {
    std::unique_lock<std::mutex> lock(mutex);
    room.wait(lock, [this] { return queue.size() < capacity || failed; });
    if (failed || done) return false;
    queue.emplace_back(std::move(path), std::move(shot));
    ready.notify_one();
    return true;
}

int ImageWriter::Written() const {
    std::lock_guard<std::mutex> lock(mutex);
    return written;
}

void ImageWriter::Discard() {
    std::lock_guard<std::mutex> lock(mutex);
    queue.clear();
    room.notify_all();
}

ImageWriter::Outcome ImageWriter::Finish() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    ready.notify_all();
    for (std::thread& t : workers)
        if (t.joinable()) t.join();
    std::lock_guard<std::mutex> lock(mutex);
    return {written, failed_path, reason};
}

void ImageWriter::Work() {
    for (;;) {
        std::pair<std::string, Screenshot> job;
        {
            std::unique_lock<std::mutex> lock(mutex);
            ready.wait(lock, [this] { return !queue.empty() || done || failed; });
            if (queue.empty() || failed) return;
            job = std::move(queue.front());
            queue.pop_front();
        }
        room.notify_one();
        std::string error;
        bool ok = false;
        // Nothing thrown here may end the program: it ends the export with its reason.
        try {
            ok = WritePng(job.first, job.second, &error);
        } catch (const std::bad_alloc&) {
            error = "not enough memory";
        } catch (const std::exception& e) {
            error = e.what();
        }
        std::lock_guard<std::mutex> lock(mutex);
        if (ok) {
            ++written;
        } else if (!failed) {
            failed = true;
            failed_path = job.first;
            reason = error.empty() ? "unknown error" : error;
            queue.clear();
            room.notify_all();
            ready.notify_all();
        }
    }
}
