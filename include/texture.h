#pragma once
// Screenshots of the window as PNG files (8-bit RGB, deflated with libdeflate).

#include <cstdint>
#include <string>
#include <vector>

// Rows top first, 8-bit RGB (the window is opaque, so no alpha is written).
struct Screenshot {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
};

class TextureUtil {
public:
    virtual ~TextureUtil() = default;

    // Reads the back buffer from (0, 0) with the given size and writes it as a PNG file.
    // Returns whether the file was written.
    bool SaveImage(std::string file_name, int width, int height);

    // The two halves of SaveImage, so that encoding can run beside the next frame.
    static Screenshot ReadBackBuffer(int width, int height);
    static bool WritePng(const std::string& file_name, const Screenshot& shot);
};
