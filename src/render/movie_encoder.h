#pragma once
// Encoders of a movie file. A frame goes in in two stages: prepared on its own (a GIF
// frame's palette and compressed pixels, an MP4 frame's colour planes), on as many threads
// at once as the encoder takes, then added to the file in order, one at a time. The movie
// writer drives both from its workers. Frames are all of the movie's size.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pixel_rows.h"

class MovieEncoder {
public:
    virtual ~MovieEncoder() = default;
    // How many frames are worth preparing at once.
    virtual unsigned Concurrency() const = 0;
    // Makes the frame ready to be added; safe on several threads at once. On failure says
    // why.
    virtual bool Prepare(const PixelRows& frame, std::vector<std::uint8_t>& prepared, std::string& error) = 0;
    // Adds the next frame, as Prepare made it; on failure says why.
    virtual bool Add(std::vector<std::uint8_t>& prepared, std::string& error) = 0;
    // Ends the file (flushes what the encoder holds, writes the index); on failure says why.
    virtual bool Close(std::string& error) = 0;
};

// H.264 in an MP4 file (an odd frame size padded to an even one, as the format needs).
std::unique_ptr<MovieEncoder> OpenMp4(const std::string& path, int width, int height, int fps, std::string& error);
// An animated GIF that loops, each frame with its own 256-colour palette.
std::unique_ptr<MovieEncoder> OpenGif(const std::string& path, int width, int height, int fps, std::string& error);