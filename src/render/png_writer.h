#pragma once
// Images as PNG files: 8-bit RGB, unfiltered rows, deflated with libdeflate.

#include <string>

#include "pixel_rows.h"

// Writes the image as a PNG file; returns whether the whole file was written. On failure
// `error`, when given, says why (the system's reason, such as "No space left on device")
// and no partial file is left.
bool WritePng(const std::string& file_name, const Screenshot& shot, std::string* error = nullptr);
// The same for any rows (a frame as read back), stating `dpi` (0: none) and `title` ("": none).
bool WritePng(const std::string& file_name, const PixelRows& rows, int dpi, const std::string& title,
              std::string* error = nullptr);
