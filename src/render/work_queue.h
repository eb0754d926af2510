#pragma once
// A bounded queue of jobs done by worker threads while the caller makes the next ones:
// Push waits while the queue is full, so memory stays bounded. The first job that fails
// (or throws) stops the queue: the jobs that wait are dropped and Push says so. With one
// worker the jobs are done in order (a movie's frames).

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The workers a writer takes: one fewer than the machine's cores (the drawing keeps one),
// at least one and at most `most`.
inline unsigned WorkerThreads(unsigned most) {
    const unsigned cores = std::thread::hardware_concurrency();
    const unsigned spare = cores > 1 ? cores - 1 : 1u;
    return spare < most ? spare : (most > 0 ? most : 1u);
}

template <typename Job>
class WorkQueue {
public:
    // Does one job on a worker: true when done, else false with the reason in `why`.
    using Handler = std::function<bool(Job& job, std::string& why)>;

    WorkQueue(unsigned worker_count, std::size_t capacity, Handler handler)
        : handle(std::move(handler)), capacity(capacity) {
        for (unsigned i = 0; i < worker_count; ++i) workers.emplace_back([this] { Work(); });
    }
    ~WorkQueue() { Finish(true); }
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // Queues a job, waiting while the queue is full. False once a job has failed or the
    // queue is finished.
    bool Push(Job job) {
        std::unique_lock<std::mutex> lock(mutex);
        room.wait(lock, [this] { return queue.size() < capacity || failed || done; });
        if (failed || done) return false;
        queue.push_back(std::move(job));
        ready.notify_one();
        return true;
    }
    // Jobs done so far.
    int Done() const {
        std::lock_guard<std::mutex> lock(mutex);
        return done_count;
    }
    // Drops the jobs that wait; those being done are finished.
    void Discard() {
        std::lock_guard<std::mutex> lock(mutex);
        queue.clear();
        room.notify_all();
    }

    struct Outcome {
        int done = 0;
        std::optional<Job> failed;  // the first job that failed
        std::string reason;         // why
    };
    // Waits for the queued jobs (dropped first with `discard`) and the workers.
    Outcome Finish(bool discard = false) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (discard) queue.clear();
            done = true;
        }
        ready.notify_all();
        room.notify_all();
        for (std::thread& t : workers)
            if (t.joinable()) t.join();
        std::lock_guard<std::mutex> lock(mutex);
        return {done_count, failed_job, reason};
    }

private:
    void Work() {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                ready.wait(lock, [this] { return !queue.empty() || done || failed; });
                if (queue.empty() || failed) return;
                job = std::move(queue.front());
                queue.pop_front();
                room.notify_one();
            }
            std::string why;
            bool ok = false;
            // Nothing thrown by a job may end the program: it stops the queue with its reason.
            try {
                ok = handle(job, why);
            } catch (const std::bad_alloc&) {
                why = "not enough memory";
            } catch (const std::exception& e) {
                why = e.what();
            }
            std::lock_guard<std::mutex> lock(mutex);
            if (ok) {
                ++done_count;
            } else if (!failed) {
                failed = true;
                failed_job = std::move(job);
                reason = why.empty() ? "unknown error" : why;
                queue.clear();
                room.notify_all();
                ready.notify_all();
            }
        }
    }

    Handler handle;
    std::size_t capacity;
    mutable std::mutex mutex;
    std::condition_variable ready, room;
    std::deque<Job> queue;
    bool done = false, failed = false;
    int done_count = 0;
    std::optional<Job> failed_job;
    std::string reason;
    std::vector<std::thread> workers;
};
