/*
 * Finds the y extent of the cells each step added, over all cumulate buffers, by reading the
 * vertices between two running index counts. It has to run before TakePileShapes, which empties
 * the meshes read here.
 */
#include "pile_depths.h"

#include <algorithm>
#include <cmath>
#include <limits>

PileDepths FindPileDepths(const PixelGeometry& pixels) {
    constexpr std::size_t kFloats = 5;  // x, y, z, u, v per vertex
    PileDepths d;
    const std::size_t steps = pixels.StepCount();
    // These infinities stay for a step that adds nothing, which leaves its top greater than its
    // bottom.
    d.added_top.assign(steps, std::numeric_limits<float>::infinity());
    d.added_bottom.assign(steps, -std::numeric_limits<float>::infinity());
    for (std::size_t s = 0; s < steps; ++s) {
        for (const PixelBuffer& p : pixels.cumulate) {
            if (s >= p.index_count_by_step.size()) continue;
            // Four vertices and six indices a cell; non-finite y are passed over.
            const std::size_t first = (s > 0 ? p.index_count_by_step[s - 1] / 6 : 0) * 4;
            // The counts run on from step to step: 12 then 30 indices make cells 2 to 4 the second
            // step's, vertices 8 up to 20.
            const std::size_t end = p.index_count_by_step[s] / 6 * 4;
            for (std::size_t v = first; v < end && v * kFloats + 1 < p.mesh.vertices.size(); ++v) {
                const float y = p.mesh.vertices[v * kFloats + 1];
                if (!std::isfinite(y)) continue;
                d.added_top[s] = std::min(d.added_top[s], y);
                d.added_bottom[s] = std::max(d.added_bottom[s], y);
            }
        }
    }
    return d;
}
