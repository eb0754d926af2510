#pragma once
// Reading drawn frames back as images.

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "pixel_rows.h"

// The pixels of a framebuffer (0: the window's back buffer) from (0, 0) with the given
// size, rows top first.
Screenshot ReadBackFramebuffer(unsigned int framebuffer, int width, int height);

// Reads frames back through pixel buffers: the copy out of the framebuffer overlaps the
// drawing of the next frames instead of stalling it. At most `depth` reads are in flight.
// A frame taken is the pixel buffer itself, kept mapped while any writer holds the frame
// (from any thread): the drawing thread neither copies nor converts a frame's pixels. Its
// buffer is unmapped and reused at the first Start or Take after the last writer let go.
class AsyncReadBack {
public:
    explicit AsyncReadBack(std::size_t depth = 3) : depth(depth) {}
    // Frames still held then keep their buffers (mapped, until the context goes): a frame
    // never points at freed memory.
    ~AsyncReadBack();
    AsyncReadBack(const AsyncReadBack&) = delete;
    AsyncReadBack& operator=(const AsyncReadBack&) = delete;

    bool Full() const { return in_flight.size() >= depth; }
    std::size_t InFlight() const { return in_flight.size(); }
    // Starts reading the framebuffer; `tag` comes back with the pixels. Call only when
    // not Full().
    void Start(unsigned int framebuffer, int width, int height, int tag);
    // The oldest read, its rows as GL left them (null when the pixels could not be had):
    // false when none is in flight, or, without `wait`, when it has not finished yet.
    bool Take(SharedFrame& frame, int& tag, bool wait);

private:
    struct Buffer {
        unsigned int name = 0;
        long long bytes = 0;  // its storage's
    };
    struct Read {
        Buffer buffer;
        void* fence = nullptr;
        int width = 0, height = 0, tag = 0;
    };
    // Buffers whose frames every writer has let go of, from their threads, to be unmapped
    // on this one.
    struct LetGo {
        std::mutex mutex;
        std::vector<Buffer> buffers;
    };
    // Unmaps the buffers let go of, for reuse.
    void Reclaim();

    std::size_t depth;
    std::deque<Read> in_flight;
    std::vector<Buffer> spare;  // buffers to reuse
    std::shared_ptr<LetGo> let_go = std::make_shared<LetGo>();
};
