#pragma once
// The cumulate pile's heights at each step, in model units, for the renderer's pile cache:
// how far the pile reaches, where its top stands after each step, and how low the shapes
// drawn under it (fluid, magma, wallrock, outline, melt cells) reach.

#include <vector>

#include "block_geometry.h"
#include "pixel_geometry.h"

struct PileDepths {
    // Per mode (0: blocks, 1: pixels). y grows downwards: the floor is the largest y.
    float y_min[2] = {0, 0}, y_max[2] = {0, 0};  // the extent of the whole pile
    std::vector<float> top[2];    // [s - 1]: the model y of the pile's top after step s
    std::vector<float> under[2];  // [s - 1]: the lowest model y of the shapes under it
    // Pixel mode: [s - 1]: the model y extent of the cells step s added (what pulses);
    // top > bottom when it added none.
    std::vector<float> added_top, added_bottom;
};

PileDepths FindPileDepths(const BlockGeometry& blocks, const PixelGeometry& pixels);
