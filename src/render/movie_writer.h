#pragma once
// Writes a movie (MP4 or GIF) on a worker thread while the caller draws the next frames.
// At most a few frames wait, so memory stays bounded. The first failure stops it, and a
// movie that is not finished (failed or cancelled) leaves no file behind; an earlier movie
// of the same name stays whole until the new one replaces it.

#include <memory>
#include <string>

#include "movie_encoder.h"
#include "pending_file.h"
#include "work_queue.h"

enum class MovieFormat { Mp4, Gif };
// "mp4" or "gif", as in file names.
const char* MovieExtension(MovieFormat format);

class MovieWriter {
public:
    MovieWriter() = default;
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // Creates the file and starts the encoder for frames of this size; false with the
    // reason in Error() when it cannot.
    bool Open(const std::string& path, MovieFormat format, int width, int height, int fps);
    // Queues a frame, waiting while the queue is full. False once encoding has failed.
    bool Push(Screenshot frame);
    // Frames encoded so far.
    int Written() const;
    // Waits for the queued frames and ends the file; with `cancel` the frames that wait
    // are dropped and the file removed. True when the movie is complete.
    bool Finish(bool cancel = false);
    // Where the movie is: the path asked for, or, when another writer put a file there
    // meanwhile, the free name beside it that this one took ("run (2).mp4").
    const std::string& Path() const { return path; }
    const std::string& Intended() const { return intended; }  // the path asked for
    bool Displaced() const { return path != intended; }
    // Why the movie could not be written (the system's or the encoder's reason), once Open
    // or Finish has said it was not.
    std::string Error() const;

private:
    void RemovePartial();

    std::string path, intended;
    PendingFile pending;  // frames go to a temporary file, renamed over `path` when whole
    std::unique_ptr<MovieEncoder> encoder;
    // One worker: frames are encoded in order.
    std::unique_ptr<WorkQueue<Screenshot>> queue;
    bool finished = false, complete = false;
    std::string error;  // set before the queue starts or after it ends
};
