#pragma once
// Block-mode geometry of every step of a run: mass-proportional rectangles. Built once
// per load; the renderer uploads it and each frame only picks the index ranges of the
// step shown.

#include <cstdint>
#include <vector>

#include "mesh.h"

struct Run;
class PhaseColors;

// Where one step's block geometry lies. Quad numbers are global in BlockGeometry::blocks;
// the cumulate layers of all steps come first, in step order, so that the layers of
// steps 1..s are the single range of quads 0 .. cumulate_first + cumulate_quads - 1.
struct BlockStep {
    std::uint32_t cumulate_first = 0, cumulate_quads = 0;
    std::uint32_t wallrock_first = 0, wallrock_quads = 0;
    std::uint32_t magma_quad = 0;
    std::uint32_t fluid_first = 0, fluid_count = 0;  // indices in BlockGeometry::fluid
};

// The model x of the fluid disc's centre.
constexpr float kFluidDiscX = 250;

struct BlockGeometry {
    Mesh blocks;   // coloured quads
    Mesh fluid;    // every step's fluid body: a 49-index fan or one quad
    Mesh outline;  // one box per step (quad s-1), black
    bool fluid_as_circle = true;
    std::vector<BlockStep> steps;  // steps[s - 1]
};

BlockGeometry BuildBlockGeometry(const Run& run, const PhaseColors& colors);

// Wallrock colour by temperature before its composition is known.
glm::vec4 WallrockTemperatureColor(double t_wallrock);
