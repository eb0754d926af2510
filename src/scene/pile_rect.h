#pragma once
// The rectangle of the framebuffer that the cached cumulate pile is copied into, from
// the pile's heights in model units. Heights come from the data and may be anything a
// workbook holds (a cumulate total far above the magma mass, 1e-300 g, inf, NaN): every
// pixel coordinate is clamped in floating point before it becomes an integer.

#include "chamber_frame.h"

struct PileRect {
    bool empty = true;      // nothing piled up: nothing to copy
    int col0 = 0, row0 = 0, col1 = 0, row1 = 0;  // framebuffer pixels, rows from the bottom
    bool depth = false;     // a shape under the pile reaches into it: copy depth too
    int depth_row0 = 0;     // from this row up to row1
};

// `pile_top`: the model y of the pile's top at this step; `floor`: the model y of the
// chamber floor (the pile's bottom); `under`: the lowest model y of the shapes drawn under
// the pile (>= floor when none reaches into it). A pixel to spare on every side.
PileRect PileBlitRect(const ChamberFrame& frame, int viewport_width, int viewport_height, float pile_top, float floor,
                      float under);

// `v` rounded as asked and clamped to 0..most in floating point; NaN gives 0.
int ClampToPixels(double v, int most);
