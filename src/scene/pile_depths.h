#pragma once
// Where pixel mode's newest cells lie at each step: the rows that pulse, drawn anew alone.

#include <vector>

#include "pixel_geometry.h"

struct PileDepths {
    // [s - 1]: the model y extent of the cells step s added; top > bottom when it added none
    // (y grows downwards: the floor is the largest y).
    std::vector<float> added_top, added_bottom;
};

PileDepths FindPileDepths(const PixelGeometry& pixels);
