#pragma once
// Encodes and writes images on a worker thread while the caller draws the next one. At
// most two images wait, so memory stays bounded. The first failure stops it.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "png_writer.h"

class ImageWriter {
public:
    ImageWriter() : worker([this] { Run(); }) {}
    ~ImageWriter() { Finish(); }

    // False once a write has failed: the export should stop.
    bool Push(std::string path, Screenshot shot) {
        std::unique_lock<std::mutex> lock(mutex);
        room.wait(lock, [this] { return queue.size() < 2 || failed; });
        if (failed) return false;
        queue.emplace_back(std::move(path), std::move(shot));
        ready.notify_one();
        return true;
    }

    // Waits for every queued image; returns the file that failed, or "" when all were written.
    std::string Finish() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        ready.notify_one();
        if (worker.joinable()) worker.join();
        return failed_path;
    }

private:
    void Run() {
        for (;;) {
            std::pair<std::string, Screenshot> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                ready.wait(lock, [this] { return !queue.empty() || done; });
                if (queue.empty() || failed) return;
                job = std::move(queue.front());
                queue.pop_front();
            }
            room.notify_one();
            if (!WritePng(job.first, job.second)) {
                std::lock_guard<std::mutex> lock(mutex);
                failed = true;
                failed_path = job.first;
                queue.clear();
                room.notify_all();
                return;
            }
        }
    }

    std::mutex mutex;
    std::condition_variable ready, room;
    std::deque<std::pair<std::string, Screenshot>> queue;
    bool done = false, failed = false;
    std::string failed_path;
    std::thread worker;
};

