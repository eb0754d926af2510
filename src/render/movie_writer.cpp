#include "movie_writer.h"

#include <algorithm>
#include <vector>

// Only the writer's own temporary file: an earlier movie of that name, or a folder of the
// user's, is never touched.
void MovieWriter::RemovePartial() { pending.Discard(); }

const char* MovieExtension(MovieFormat format) { return format == MovieFormat::Gif ? "gif" : "mp4"; }

MovieWriter::~MovieWriter() {
    // A movie still open here is cancelled; after an earlier Finish this call returns at once.
    if (queue || encoder) Finish(true);
}

bool MovieWriter::Open(const std::string& file, MovieFormat format, int width, int height, int fps, unsigned workers) {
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
    if (workers == 0) workers = std::max(1u, encoder->Concurrency());
    queue = std::make_unique<WorkQueue<Frame>>(workers, workers + 2,
                                               [this](Frame& frame, std::string& why) { return Encode(frame, why); });
    return true;
}

bool MovieWriter::Encode(Frame& frame, std::string& why) {
    std::vector<std::uint8_t> prepared;
    bool ok = false;
    {
        // The pixels go as soon as they are prepared; a failed job is kept for its reason.
        const SharedFrame pixels = std::move(frame.pixels);
        if (!pixels)
            why = "a frame could not be read back";
        else
            ok = encoder->Prepare(pixels->Rows(), prepared, why);
    }
    std::unique_lock<std::mutex> lock(turn_mutex);
    if (!ok) {
        if (!stopped) failure = why;
        stopped = true;
        turn_changed.notify_all();
        return false;
    }
    turn_changed.wait(lock, [&] { return added == frame.number || stopped; });
    if (stopped) {
        why = failure;
        return false;
    }
    // Only the frame whose turn it is goes on: one at a time goes in, unlocked (the
    // caller asks how many are in meanwhile).
    lock.unlock();
    ok = encoder->Add(prepared, why);
    lock.lock();
    if (ok) {
        ++added;
    } else {
        failure = why;
        stopped = true;
    }
    turn_changed.notify_all();
    return ok;
}

bool MovieWriter::Push(SharedFrame frame) { return queue && queue->Push({pushed++, std::move(frame)}); }

int MovieWriter::Written() const {
    std::lock_guard<std::mutex> lock(turn_mutex);
    return static_cast<int>(added);
}

std::string MovieWriter::Error() const { return error; }

bool MovieWriter::Finish(bool cancel) {
    if (finished) return complete;
    finished = true;
    bool failed = false;
    if (queue) {
        const WorkQueue<Frame>::Outcome outcome = queue->Finish(cancel);
        if (outcome.failed) {
            failed = true;
            // The frame that failed first says why, not one stopped because of it.
            std::lock_guard<std::mutex> lock(turn_mutex);
            error = failure.empty() ? outcome.reason : failure;
        }
    }
    complete = !failed && !cancel;
    if (encoder) {
        std::string why;
        if (!encoder->Close(why) && complete) {
            error = why;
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
            complete = false;
        }
    }
    if (!complete) RemovePartial();
    return complete;
}
