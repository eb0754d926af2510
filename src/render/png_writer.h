#pragma once
// Images as PNG files: 8-bit RGB, unfiltered rows, deflated with libdeflate.

#include <cstdint>
#include <string>
#include <vector>

// Rows top first, 8-bit RGB (the window is opaque, so no alpha is written).
struct Screenshot {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    int dpi = 0;  // the print resolution the file states (0: none stated)
    std::string title;  // what it shows, whole, stated as the file's "Title" ("": none)
};

// Writes the image as a PNG file; returns whether the whole file was written. On failure
// `error`, when given, says why (the system's reason, such as "No space left on device")
// and no partial file is left.
bool WritePng(const std::string& file_name, const Screenshot& shot, std::string* error = nullptr);
