#pragma once
// Writes a movie (MP4 or GIF) on worker threads while the caller draws the next frames:
// frames are prepared on as many workers at once as the encoder takes and go into the file
// in the order they came. At most a few frames wait, so memory stays bounded. The first
// failure stops it, and a movie that is not finished (failed or cancelled) leaves no file
// behind; an earlier movie of the same name stays whole until the new one replaces it.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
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

    // Creates the file and starts the encoder for frames of this size, preparing frames on
    // `workers` threads (0: as many as the encoder takes); false with the reason in Error()
    // when it cannot.
    bool Open(const std::string& path, MovieFormat format, int width, int height, int fps, unsigned workers = 0);
    // Queues the next frame, waiting while the queue is full. False once encoding has failed.
    bool Push(SharedFrame frame);
    // Frames in the file so far.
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
    struct Frame {
        std::int64_t number = 0;  // its place in the movie, from 0
        SharedFrame pixels;
    };
    // Prepares the frame, then waits for its turn to be added. False with why.
    bool Encode(Frame& frame, std::string& why);
    std::unique_ptr<WorkQueue<Frame>> queue;
    std::int64_t pushed = 0;
    // The frames' turns to go into the file.
    mutable std::mutex turn_mutex;
    std::condition_variable turn_changed;
    std::int64_t added = 0;    // frames in the file: the next to be added
    bool stopped = false;      // a frame failed: no other is added
    std::string failure;       // why that one failed
    bool finished = false, complete = false;
    std::string error;  // set before the queue starts or after it ends
};
