#pragma once
// Block-mode geometry of every step of a run: mass-proportional rectangles. Built once
// per load; the renderer uploads it and each frame only picks the index ranges of the
// step shown.

#include <cstdint>
#include <vector>


#include "mesh.h"

struct Run;
struct VarnokState;
class PhaseColors;

// Where one step's block geometry lies. Quad numbers are global in BlockGeometry::blocks;
// the cumulate layers of all steps come first, in step order, so that the layers of
// steps 1..s are the single range of quads 0 .. cumulate_first + cumulate_quads - 1.
struct BlockStep {
    std::uint32_t cumulate_first = 0, cumulate_quads = 0;
    std::uint32_t wallrock_first = 0, wallrock_quads = 0;  // quads in BlockGeometry::rest
    std::uint32_t magma_quad = 0;                          // a quad in BlockGeometry::rest
    // The fluid, drawn for the step: a disc of radius
    // `fluid_size` centred at model (kFluidDiscX, fluid_y), or a full-width layer from
    // model y `fluid_y` down by `fluid_size`.
    float fluid_size = 0, fluid_y = 0;
};

// The model x of the fluid disc's centre.
constexpr float kFluidDiscX = 250;

struct BlockGeometry {
    Mesh blocks;   // coloured quads: the cumulate layers of every step
    Mesh rest;     // coloured quads: every step's magma and wallrock
    Mesh outline;  // one box per step (quad s-1), black
    bool fluid_as_circle = true;
    std::vector<BlockStep> steps;  // steps[s - 1]
};

// What the drawing of a run may take, at most: a run that would need more is refused
// (std::length_error naming both), so that any run that loads is drawn within 1 GiB.
constexpr std::size_t kDrawingBudget = std::size_t(480) << 20;

// Throws std::length_error when the geometry would take more than `budget` bytes.
BlockGeometry BuildBlockGeometry(const Run& run, const PhaseColors& colors, std::size_t budget = kDrawingBudget);

// Whether a run's fluid is drawn as a disc (else as a full-width layer).
bool FluidAsCircle(const Run& run);
// The fluid's size and place at a step (BlockStep's fluid_size, fluid_y).
void PlaceFluid(const Run& run, const VarnokState& step, bool as_circle, float& size, float& y);


// Wallrock colour by temperature before its composition is known.
glm::vec4 WallrockTemperatureColor(double t_wallrock);
