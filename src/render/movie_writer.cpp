#include "movie_writer.h"

// Only the writer's own temporary file: an earlier movie of that name, or a folder of the
// user's, is never touched.
void MovieWriter::RemovePartial() { pending.Discard(); }

const char* MovieExtension(MovieFormat format) { return format == MovieFormat::Gif ? "gif" : "mp4"; }

MovieWriter::~MovieWriter() {
    if (worker.joinable() || encoder) Finish(true);
}

bool MovieWriter::Open(const std::string& file, MovieFormat format, int width, int height, int fps) {
    path = intended = file;
    std::string why;
    if (pending.Create(file, why)) {
        const std::string& temporary = pending.TemporaryPath();
        encoder = format == MovieFormat::Gif ? OpenGif(temporary, width, height, fps, why)
                                             : OpenMp4(temporary, width, height, fps, why);
    }
    if (!encoder) {
        error = why;
        RemovePartial();
        finished = true;
        return false;
    }
    worker = std::thread([this] { Work(); });
    return true;
}

bool MovieWriter::Push(Screenshot frame) {
    std::unique_lock<std::mutex> lock(mutex);
    room.wait(lock, [&] { return queue.size() < capacity || failed || done; });
    if (failed || done) return false;
    queue.push_back(std::move(frame));
    ready.notify_one();
    return true;
}

int MovieWriter::Written() const {
    std::lock_guard<std::mutex> lock(mutex);
    return written;
}

std::string MovieWriter::Error() const {
    std::lock_guard<std::mutex> lock(mutex);
    return error;
}

void MovieWriter::Work() {
    for (;;) {
        Screenshot frame;
        {
            std::unique_lock<std::mutex> lock(mutex);
            ready.wait(lock, [&] { return !queue.empty() || done; });
            if (queue.empty()) return;
            frame = std::move(queue.front());
            queue.pop_front();
            room.notify_one();
        }
        std::string why;
        bool ok = false;
        try {
            ok = encoder->Add(frame, why);
        } catch (const std::bad_alloc&) {
            why = "not enough memory";
        }
        std::lock_guard<std::mutex> lock(mutex);
        if (!ok) {
            failed = true;
            error = why;
            queue.clear();
            room.notify_all();
            return;
        }
        ++written;
    }
}

bool MovieWriter::Finish(bool cancel) {
    if (finished) return complete;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (cancel) queue.clear();
        done = true;
    }
    ready.notify_all();
    room.notify_all();
    if (worker.joinable()) worker.join();
    finished = true;
    complete = !failed && !cancel;
    if (encoder) {
        std::string why;
        if (!encoder->Close(why) && complete) {
            error = why;
            failed = true;
            complete = false;
        }
        encoder.reset();
    }
    if (complete) {
        std::string placed, why;
        if (pending.Commit(placed, why)) {
            path = placed;
        } else {
            error = why;
            failed = true;
            complete = false;
        }
    }
    if (!complete) RemovePartial();
    return complete;
}
