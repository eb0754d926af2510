#pragma once
// Reading drawn pixels back from the framebuffer being drawn to.

#include "png_writer.h"

// The pixels from (0, 0) with the given size, rows top first.
Screenshot ReadBackFramebuffer(int width, int height);
