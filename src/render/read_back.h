#pragma once
// Reading drawn frames back as images.

#include <cstddef>
#include <deque>
#include <vector>

#include "png_writer.h"

// The pixels of a framebuffer (0: the window's back buffer) from (0, 0) with the given
// size, rows top first.
Screenshot ReadBackFramebuffer(unsigned int framebuffer, int width, int height);

// Reads frames back through pixel buffers: the copy out of the framebuffer overlaps the
// drawing of the next frames instead of stalling it. At most `depth` reads are in flight.
class AsyncReadBack {
public:
    explicit AsyncReadBack(std::size_t depth = 3) : depth(depth) {}
    ~AsyncReadBack();
    AsyncReadBack(const AsyncReadBack&) = delete;
    AsyncReadBack& operator=(const AsyncReadBack&) = delete;

    bool Full() const { return in_flight.size() >= depth; }
    std::size_t InFlight() const { return in_flight.size(); }
    // Starts reading the framebuffer; `tag` comes back with the pixels. Call only when
    // not Full().
    void Start(unsigned int framebuffer, int width, int height, int tag);
    // The oldest read as an image: false when none is in flight, or, without `wait`,
    // when it has not finished yet.
    bool Take(Screenshot& shot, int& tag, bool wait);

private:
    struct Read {
        unsigned int buffer = 0;
        void* fence = nullptr;
        int width = 0, height = 0, tag = 0;
    };
    std::size_t depth;
    std::deque<Read> in_flight;
    std::vector<unsigned int> spare;  // buffers to reuse
};
