#pragma once
// Showing a window's frame a part at a time. Where the GL is drawn by the CPU (llvmpipe,
// softpipe: remote desktops, virtual machines, cluster login nodes), a swap copies every
// pixel of the window to the display, whatever changed; copying only the parts that
// changed from a back buffer that is never swapped (so it keeps the whole frame) makes a
// frame cost what changed in it.

#include <vector>

#include "damage.h"

struct GLFWwindow;

// Whether the window, its context current, can show parts of its back buffer and keep it:
// a GLX window with GLX_MESA_copy_sub_buffer whose GL `renderer` (GL_RENDERER) is a
// software one. Elsewhere the frame is swapped whole, which a GPU does for nothing.
bool CanShowParts(GLFWwindow* window, const char* renderer);

// Copies these boxes (rows from the bottom) of the back buffer to the window.
void ShowParts(GLFWwindow* window, const std::vector<PixelBox>& boxes);
