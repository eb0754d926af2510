#pragma once
// Pictures as rows of 8-bit pixels: the owned picture a caller keeps (Screenshot), a frame
// as GL reads it back (ReadFrame), and the view of either that writers and encoders read
// (PixelRows), so that a frame read back goes to its writers' threads as GL left it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Rows top first, 8-bit RGB (the window is opaque, so no alpha is kept).
struct Screenshot {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    int dpi = 0;  // the print resolution the file states (0: none stated)
    std::string title;  // what it shows, whole, stated as the file's "Title" ("": none)
};

// A picture's rows where they lie, owning nothing: RGB or RGBA (the alpha is not part of
// the picture), stored top row first or, as GL reads them, bottom row first.
struct PixelRows {
    const std::uint8_t* top = nullptr;  // the top row's first pixel
    std::ptrdiff_t stride = 0;          // bytes from a row to the one below it (negative: stored bottom first)
    int width = 0, height = 0;
    int channels = 3;                   // 3: RGB, 4: RGBA

    const std::uint8_t* Row(int y) const { return top + stride * y; }
    bool Empty() const { return width <= 0 || height <= 0 || !top; }
};

// A frame read back from GL: RGBA rows bottom first, where the read left them. One frame
// is shared, read only, by every writer it goes to; each converts it on its own thread,
// and the pixels stay where they are until the last lets go of it.
struct ReadFrame {
    int width = 0, height = 0;
    const std::uint8_t* rgba = nullptr;  // width x height x 4 bytes
    PixelRows Rows() const;
};
using SharedFrame = std::shared_ptr<const ReadFrame>;

PixelRows RowsOf(const Screenshot& shot);
// Row `y` (0: the top) as RGB into `out` (3 x width bytes).
void RgbRow(const PixelRows& rows, int y, std::uint8_t* out);
// The picture as a Screenshot of its own.
Screenshot ToScreenshot(const PixelRows& rows);
