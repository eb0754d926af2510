// Where a chamber drawn at one step differs from the same chamber drawn at another: the
// parts of its shapes that moved, in the pixels they are drawn to. No GL: geometry only.

#include <algorithm>
#include <cmath>

#include "chamber_renderer.h"
#include "run.h"

namespace {

// Pixels touched by a placed rectangle, with `margin` to spare each way.
PixelBox Touched(const CoverRect& r, int margin) {
    return {static_cast<int>(std::floor(std::min(r.x0, r.x1))) - margin, static_cast<int>(std::floor(std::min(r.y0, r.y1))) - margin,
            static_cast<int>(std::ceil(std::max(r.x0, r.x1))) + margin, static_cast<int>(std::ceil(std::max(r.y0, r.y1))) + margin};
}

// What differs between two placed rectangles drawn in turn: both whole where their colours
// differ, else the strips between their edges.
void AddMoved(Damage& damage, const CoverRect& a, const CoverRect& b, int margin) {
    if (a.colour != b.colour) {
        damage.Add(Touched(a, margin));
        damage.Add(Touched(b, margin));
        return;
    }
    const float x0 = std::min(a.x0, b.x0), x1 = std::max(a.x1, b.x1);
    const float y0 = std::min(a.y0, b.y0), y1 = std::max(a.y1, b.y1);
    auto strip = [&](float lo, float hi, bool across) {
        if (lo == hi) return;
        damage.Add(Touched(across ? CoverRect{x0, std::min(lo, hi), x1, std::max(lo, hi), {}}
                                  : CoverRect{std::min(lo, hi), y0, std::max(lo, hi), y1, {}},
                           margin));
    };
    strip(a.y0, b.y0, true);
    strip(a.y1, b.y1, true);
    strip(a.x0, b.x0, false);
    strip(a.x1, b.x1, false);
}

// The lists end with the fluid's square.
void AddMovedLists(Damage& damage, std::vector<CoverRect> a, std::vector<CoverRect> b, int margin) {
    if (a.empty() || b.empty()) return;
    const CoverRect fluid_a = a.back(), fluid_b = b.back();
    a.pop_back();
    b.pop_back();
    if (fluid_a.x0 != fluid_b.x0 || fluid_a.y0 != fluid_b.y0 || fluid_a.x1 != fluid_b.x1 || fluid_a.y1 != fluid_b.y1 ||
        fluid_a.colour != fluid_b.colour) {
        damage.Add(Touched(fluid_a, margin));
        damage.Add(Touched(fluid_b, margin));
    }
    const std::size_t both = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < both; ++i) AddMoved(damage, a[i], b[i], margin);
    for (std::size_t i = both; i < a.size(); ++i) damage.Add(Touched(a[i], margin));
    for (std::size_t i = both; i < b.size(); ++i) damage.Add(Touched(b[i], margin));
}

}  // namespace

std::vector<CoverRect> ChamberRenderer::PlacedParts(const RunDrawing& d, const Run& run, int step,
                                                    const ChamberDrawOptions& options, const PixelPlacement& place) {
    std::vector<CoverRect> parts;
    if (step < 1 || static_cast<std::size_t>(step) > d.block_steps.size()) return parts;
    const BlockStep& v = d.block_steps[static_cast<std::size_t>(step - 1)];
    if (options.block) {
        if (v.magma_quad < d.rest.size()) parts.push_back(place.Place(MagmaAsDrawn(d, v, place)));
    } else {
        for (const CoverRect& r : RectsOfQuads(MeltColumns(d.melt, step), d.melt_color)) parts.push_back(place.Place(r));
    }
    for (std::uint32_t q = v.wallrock_first; q < v.wallrock_first + v.wallrock_quads && q < d.rest.size(); ++q)
        parts.push_back(place.Place(d.rest[q]));
    // The fluid: as a disc, the square around it (the last part: a disc that changed is
    // drawn anew whole, not only where its square moved).
    CoverRect fluid{0, 0, 0, 0, d.fluid_colour};
    if (v.fluid_size > 0) {
        if (d.fluid_as_circle) {
            const auto [cx, cy, r] = FluidDisc(v, place);
            fluid = {static_cast<float>(cx - r), static_cast<float>(cy - r), static_cast<float>(cx + r),
                     static_cast<float>(cy + r), d.fluid_colour};
        } else {
            fluid = place.Place(FluidLayer(d, v));
        }
    }
    // The outline's four sides, each a line two pixels wide (the margin covers the width).
    const CoverRect* box = OutlineBox(d, run, options.wallrock_outline, step);
    for (const CoverRect& side : Sides(box ? place.Place(*box) : CoverRect{0, 0, 0, 0, {}})) parts.push_back(side);
    parts.push_back(fluid);
    return parts;
}

void ChamberRenderer::Changes(const RunDrawing& d, const Run& run, int from, int to, const ChamberDrawOptions& from_options,
                              const ChamberDrawOptions& to_options, const PixelPlacement& place, Damage& damage) {
    // A pixel for an edge's share, one to spare.
    constexpr int kMargin = 2;
    AddMovedLists(damage, PlacedParts(d, run, from, from_options, place), PlacedParts(d, run, to, to_options, place), kMargin);
    // The pile's layers laid down between the two steps (added or taken away).
    const int low = std::max(1, std::min(from, to)), high = std::max(from, to);
    const PileShapes& pile = d.pile_shapes;
    const bool block = to_options.block;
    PixelBox laid;
    for (int s = low + 1; s <= high; ++s) {
        const std::size_t k = static_cast<std::size_t>(s - 1);
        if (block && k < pile.bands.size()) {
            const PileBand& band = pile.bands[k];
            for (std::uint32_t p = band.first; p < band.first + band.count && p < pile.parts.size(); ++p)
                laid = laid.Joined(Touched(place.Place(pile.parts[p]), kMargin));
        } else if (!block && k < pile.cells_end.size()) {
            for (std::uint32_t c = pile.cells_end[k - 1]; c < pile.cells_end[k] && c < pile.cells.size(); ++c)
                laid = laid.Joined(Touched(place.Place(pile.cells[c]), kMargin));
        }
    }
    damage.Add(laid);
    // Pixel mode's newest cells pulse: those of both steps, where the pulse differs.
    if (!block && (from != to || from_options.pulse_time != to_options.pulse_time)) {
        for (int s : {from, to}) {
            const std::size_t k = static_cast<std::size_t>(s - 1);
            if (s < 2 || k >= pile.cells_end.size()) continue;
            PixelBox pulse;
            for (std::uint32_t c = pile.cells_end[k - 1]; c < pile.cells_end[k] && c < pile.cells.size(); ++c)
                pulse = pulse.Joined(Touched(place.Place(pile.cells[c]), kMargin));
            damage.Add(pulse);
        }
    }
}
