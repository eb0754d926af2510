/*
 * Frames pass from Push through a one-worker queue into the encoder, which writes to a pending
 * temporary file. Finish drains the queue, closes the encoder and only then commits the file under
 * its final name; any failure or cancel discards it instead.
 */
#include "movie_writer.h"

// Only the writer's own temporary file: an earlier movie of that name, or a folder of the
// user's, is never touched.
void MovieWriter::RemovePartial() { pending.Discard(); }

const char* MovieExtension(MovieFormat format) { return format == MovieFormat::Gif ? "gif" : "mp4"; }

MovieWriter::~MovieWriter() {
    // A movie still open here is cancelled; after an earlier Finish this call returns at once.
    if (queue || encoder) Finish(true);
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
    // The worker holds a bare pointer, so Finish must end the queue before it resets the encoder.
    MovieEncoder* into = encoder.get();
    queue = std::make_unique<WorkQueue<Screenshot>>(
        1, 3, [into](Screenshot& frame, std::string& reason) { return into->Add(frame, reason); });
    return true;
}

bool MovieWriter::Push(Screenshot frame) { return queue && queue->Push(std::move(frame)); }

int MovieWriter::Written() const { return queue ? queue->Done() : 0; }

std::string MovieWriter::Error() const { return error; }

bool MovieWriter::Finish(bool cancel) {
    if (finished) return complete;
    finished = true;
    bool failed = false;
    if (queue) {
        const WorkQueue<Screenshot>::Outcome outcome = queue->Finish(cancel);
        if (outcome.failed) {
            failed = true;
            error = outcome.reason;
        }
    }
    complete = !failed && !cancel;
    if (encoder) {
        std::string why;
        // The encoder is closed even after a failure or cancel, but its error is kept only when no
        // earlier one explains the loss.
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
