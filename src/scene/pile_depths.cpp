#include "pile_depths.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr std::size_t kFloats = 5;  // x, y, z, u, v per vertex

// Extends [y_min, y_max] by the y of vertices [first, end) of a mesh; non-finite y are
// passed over.
void YExtent(const Mesh& m, std::size_t first, std::size_t end, float& y_min, float& y_max) {
    for (std::size_t v = first; v < end && v * kFloats + 1 < m.vertices.size(); ++v) {
        const float y = m.vertices[v * kFloats + 1];
        if (!std::isfinite(y)) continue;
        y_min = std::min(y_min, y);
        y_max = std::max(y_max, y);
    }
}

// The lowest point (largest y) of vertices [first, first + count) of a mesh.
void Lowest(const Mesh& m, std::size_t first, std::size_t count, float& y) {
    float unused = std::numeric_limits<float>::infinity();
    YExtent(m, first, first + count, unused, y);
}
}  // namespace

PileDepths FindPileDepths(const BlockGeometry& blocks, const PixelGeometry& pixels) {
    PileDepths d;
    // Blocks: the layers of every step, four vertices a quad.
    const std::vector<BlockStep>& steps = blocks.steps;
    if (!steps.empty()) {
        const BlockStep& last = steps.back();
        YExtent(blocks.blocks, 0, static_cast<std::size_t>(last.cumulate_first + last.cumulate_quads) * 4, d.y_min[0],
                d.y_max[0]);
    }
    d.top[0].assign(steps.size(), 0.0f);
    float top = 0, unused = 0;
    for (std::size_t s = 0; s < steps.size(); ++s) {
        YExtent(blocks.blocks, static_cast<std::size_t>(steps[s].cumulate_first) * 4,
                static_cast<std::size_t>(steps[s].cumulate_first + steps[s].cumulate_quads) * 4, top, unused);
        d.top[0][s] = top;
    }

    // Pixels: the cells placed so far, four vertices and six indices a cell.
    for (const PixelBuffer& p : pixels.cumulate) YExtent(p.mesh, 0, p.mesh.vertices.size() / kFloats, d.y_min[1], d.y_max[1]);
    const std::size_t pixel_steps = pixels.StepCount();
    d.top[1].assign(pixel_steps, 0.0f);
    d.added_top.assign(pixel_steps, std::numeric_limits<float>::infinity());
    d.added_bottom.assign(pixel_steps, -std::numeric_limits<float>::infinity());
    top = 0;
    for (std::size_t s = 0; s < pixel_steps; ++s) {
        for (const PixelBuffer& p : pixels.cumulate) {
            if (s >= p.index_count_by_step.size()) continue;
            const std::size_t first = s > 0 ? p.index_count_by_step[s - 1] / 6 : 0;
            YExtent(p.mesh, first * 4, p.index_count_by_step[s] / 6 * 4, top, unused);
            YExtent(p.mesh, first * 4, p.index_count_by_step[s] / 6 * 4, d.added_top[s], d.added_bottom[s]);
        }
        d.top[1][s] = top;
    }

    // What is drawn under the pile at each step.
    for (int mode = 0; mode < 2; ++mode) d.under[mode].assign(steps.size(), -std::numeric_limits<float>::infinity());
    for (std::size_t s = 0; s < steps.size(); ++s) {
        const BlockStep& b = steps[s];
        // The fluid's lowest point: the disc's bottom, or the layer's.
        float fluid = -std::numeric_limits<float>::infinity();
        const float fluid_bottom = b.fluid_y + b.fluid_size;
        for (const float y : {b.fluid_y, fluid_bottom})
            if (std::isfinite(y)) fluid = std::max(fluid, y);
        float& block = d.under[0][s];
        block = fluid;
        Lowest(blocks.rest, static_cast<std::size_t>(b.magma_quad) * 4, 4, block);
        Lowest(blocks.rest, static_cast<std::size_t>(b.wallrock_first) * 4, static_cast<std::size_t>(b.wallrock_quads) * 4,
               block);
        Lowest(blocks.outline, s * 4, 4, block);
        float& pixel = d.under[1][s];
        pixel = fluid;
        // The melt columns of the step, as MeltColumns makes their quads.
        for (std::size_t c = 0; s < pixel_steps && c < static_cast<std::size_t>(kPixelColumns); ++c) {
            const MeltColumn& col = pixels.melt[s * kPixelColumns + c];
            for (const float y : {-(col.cumulate_height + col.magma_height), -col.cumulate_height})
                if (std::isfinite(y)) pixel = std::max(pixel, y);
        }
    }
    return d;
}
