#pragma once
// Encoders of a movie file, one frame after another; the movie writer drives them from
// its worker thread. Frames are 8-bit RGB, rows top first, all of the movie's size.

#include <memory>
#include <string>

#include "png_writer.h"

class MovieEncoder {
public:
    virtual ~MovieEncoder() = default;
    // Encodes the next frame; on failure says why.
    virtual bool Add(const Screenshot& frame, std::string& error) = 0;
    // Ends the file (flushes what the encoder holds, writes the index); on failure says why.
    virtual bool Close(std::string& error) = 0;
};

// H.264 in an MP4 file (the frame size rounded down to even numbers, as the format needs).
std::unique_ptr<MovieEncoder> OpenMp4(const std::string& path, int width, int height, int fps, std::string& error);
// An animated GIF that loops, each frame with its own 256-colour palette.
std::unique_ptr<MovieEncoder> OpenGif(const std::string& path, int width, int height, int fps, std::string& error);
