#pragma once
// What the GUI's draw data shows, as bytes: two frames whose bytes are equal draw the same
// pixels, so a frame equal to the one on screen need not be drawn at all.

#include <vector>

struct ImDrawData;

// Replaces `out` with the draw data's vertices, indices, commands (clip rectangles,
// textures, ranges) and display size. False when a command carries a callback, whose
// drawing the bytes cannot tell.
bool DescribeGui(const ImDrawData& data, std::vector<unsigned char>& out);

// A copy of the GUI's draw lists as drawn, to tell where the next frame's differ.
struct GuiSnapshot {
    struct Command {
        float clip[4] = {0, 0, 0, 0};
        void* texture = nullptr;
        unsigned int vtx_offset = 0, idx_offset = 0, elem_count = 0;
        bool operator==(const Command& o) const;
    };
    struct List {
        std::vector<unsigned char> vertices;  // ImDrawVert's bytes
        std::vector<unsigned int> indices;
        std::vector<Command> commands;
    };
    std::vector<List> lists;
    float display[6] = {0, 0, 0, 0, 0, 0};  // position, size, framebuffer scale
    bool valid = false;
};
void KeepGui(const ImDrawData& data, GuiSnapshot& out);

class Damage;
// Adds to `damage` the framebuffer's pixels (rows from the bottom, `fb_height` rows) where
// the lists kept in `now` may draw otherwise than those in `before` did: the boxes of the
// triangles that changed (in their clip rectangles), or of whole lists whose commands
// changed. False where that cannot be told (no copy, another display or scale, a
// callback): the whole frame then.
bool AddGuiChanges(const GuiSnapshot& now, const GuiSnapshot& before, int fb_height, Damage& damage);
