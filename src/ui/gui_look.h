#pragma once
// What the GUI's draw data shows, as bytes: two frames whose bytes are equal draw the same
// pixels, so a frame equal to the one on screen need not be drawn at all.

#include <vector>

struct ImDrawData;

// Replaces `out` with the draw data's vertices, indices, commands (clip rectangles,
// textures, ranges) and display size. False when a command carries a callback, whose
// drawing the bytes cannot tell.
bool DescribeGui(const ImDrawData& data, std::vector<unsigned char>& out);
