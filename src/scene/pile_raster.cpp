/*
 * Takes the pile's quads out of the drawing geometry as plain rectangles and sums them, by the
 * area of each pixel they cover, into a float image. TakePileShapes builds the rectangles, a
 * PixelPlacement maps them to viewport pixels, and PileRaster adds them up. A raster needs Reset
 * first, then AddBand or AddCells as steps arrive; TakeChanged and Bytes then hand over just the
 * rows that differ. Since the image holds sums, a covered layer has to be subtracted again rather
 * than painted over.
 */
#include "pile_raster.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "block_geometry.h"
#include "mesh.h"
#include "pixel_geometry.h"

std::vector<CoverRect> RectsOfQuads(const Mesh& mesh, const glm::vec4& colour) {
    // Four vertices of five floats make a quad, so v[0], v[1] belong to its first vertex and
    // v[10], v[11] to its third.
    const std::size_t quads = mesh.vertices.size() / 20;
    std::vector<CoverRect> rects;
    rects.reserve(quads);
    for (std::size_t q = 0; q < quads; ++q) {
        // Top left first, bottom right third (Mesh::AddQuad).
        const float* v = &mesh.vertices[q * 20];
        CoverRect r;
        r.x0 = std::min(v[0], v[10]);
        r.x1 = std::max(v[0], v[10]);
        r.y0 = std::min(v[1], v[11]);
        r.y1 = std::max(v[1], v[11]);
        // Colours are per vertex; the quad takes its first vertex's.
        r.colour = q * 4 < mesh.colors.size() ? mesh.colors[q * 4] : colour;
        rects.push_back(r);
    }
    return rects;
}

// Counts capacity, not size: the memory held rather than the part in use.
std::size_t PileShapes::Bytes() const {
    return bands.capacity() * sizeof(PileBand) + (parts.capacity() + cells.capacity()) * sizeof(CoverRect) +
           cells_end.capacity() * sizeof(std::uint32_t);
}

PileShapes TakePileShapes(BlockGeometry& blocks, PixelGeometry& pixels) {
    PileShapes p;
    p.parts = RectsOfQuads(blocks.blocks);
    blocks.blocks = Mesh();
    p.bands.reserve(blocks.steps.size());
    for (const BlockStep& s : blocks.steps) {
        // A step without parts still gets a band, so that bands[s - 1] stays step s's. Its count
        // of 0 makes AddBand pass over it.
        PileBand band;
        band.first = s.cumulate_first;
        band.count = s.cumulate_quads;
        // A layer's parts share its heights, as laid down (bottom to top of the step).
        if (s.cumulate_quads > 0 && s.cumulate_first < p.parts.size()) {
            const CoverRect& r = p.parts[s.cumulate_first];
            band.y0 = r.y0;
            band.y1 = r.y1;
        }
        p.bands.push_back(band);
    }
    // The cells of each step from every phase's buffer, in step order.
    const std::size_t steps = pixels.StepCount();
    std::vector<std::vector<CoverRect>> phase_cells;
    for (PixelBuffer& b : pixels.cumulate) {
        phase_cells.push_back(RectsOfQuads(b.mesh, b.color));
        // Only the mesh goes; the index counts beside it are still needed below to share the cells
        // out by step.
        b.mesh = Mesh();
    }
    std::size_t total = 0;
    for (const auto& c : phase_cells) total += c.size();
    p.cells.reserve(total);
    p.cells_end.reserve(steps);
    for (std::size_t s = 0; s < steps; ++s) {
        for (std::size_t k = 0; k < pixels.cumulate.size(); ++k) {
            const PixelBuffer& b = pixels.cumulate[k];
            if (s >= b.index_count_by_step.size()) continue;
            const std::size_t from = s > 0 ? b.index_count_by_step[s - 1] / 6 : 0;
            const std::size_t to = std::min<std::size_t>(b.index_count_by_step[s] / 6, phase_cells[k].size());
            for (std::size_t q = from; q < to; ++q) p.cells.push_back(phase_cells[k][q]);
        }
        // Written for a step without cells too: steps adding 3, 0 and 2 cells give 3, 3, 5, and
        // step s's own cells lie between two neighbouring ends.
        p.cells_end.push_back(static_cast<std::uint32_t>(p.cells.size()));
    }
    return p;
}

PixelPlacement PixelPlacement::Of(const ChamberFrame& frame, const int viewport[4]) {
    const double sx = frame.ShownWidth() > 0 ? viewport[2] / static_cast<double>(frame.ShownWidth()) : 1.0;
    const double sy = frame.height > 0 ? viewport[3] / static_cast<double>(frame.height) : 1.0;
    // Window x = model x * ScaleX + OriginX; GL rows count up from the viewport's bottom.
    PixelPlacement p;
    p.ax = sx * frame.ScaleX();
    p.bx = viewport[0] + sx * frame.OriginX();
    // Model y grows downwards and GL rows upwards, hence the minus sign. With a frame 600 high in
    // a viewport 1200 high at 0, ScaleY 1 and OriginY 10, ay is -2 and by 1180, so model y 100
    // lands on row 980.
    p.ay = -sy * frame.ScaleY();
    p.by = viewport[1] + sy * (frame.height - frame.OriginY());
    return p;
}

CoverRect PixelPlacement::Place(const CoverRect& r) const {
    CoverRect p = r;
    // The flip of y swaps the lower and upper edge, so the corners are put in order again below.
    const double xa = ax * r.x0 + bx, xb = ax * r.x1 + bx, ya = ay * r.y0 + by, yb = ay * r.y1 + by;
    p.x0 = static_cast<float>(std::min(xa, xb));
    p.x1 = static_cast<float>(std::max(xa, xb));
    p.y0 = static_cast<float>(std::min(ya, yb));
    p.y1 = static_cast<float>(std::max(ya, yb));
    return p;
}

void PileRaster::Reset(int px, int py, int w, int h) {
    x = px;
    y = py;
    width = std::max(0, w);
    height = std::max(0, h);
    sum.assign(static_cast<std::size_t>(width) * height * 4, 0.0f);
    shown.clear();
    changed0 = 0;
    // The whole window counts as changed, so the first TakeChanged hands over the blank rows too.
    changed1 = height;
    rows_used = 0;
}

void PileRaster::Changed(int row0, int row1) {
    if (row1 <= row0) return;
    // Only grows until the next Reset, even when rows are subtracted from.
    rows_used = std::max(rows_used, std::min(row1, height));
    if (changed1 <= changed0) {
        changed0 = row0;
        changed1 = row1;
    } else {
        // One interval holds all changes, along with any untouched rows between them: 2..4 and
        // 10..12 become 2..12.
        changed0 = std::min(changed0, row0);
        changed1 = std::max(changed1, row1);
    }
}

void PileRaster::TakeChanged(int& row0, int& row1) {
    row0 = std::clamp(changed0, 0, height);
    row1 = std::clamp(changed1, row0, height);
    changed0 = changed1 = 0;
}

namespace {
// How much of pixel span [i, i + 1] lies in [a, b].
inline double Overlap(double a, double b, int i) { return std::max(0.0, std::min(b, i + 1.0) - std::max(a, double(i))); }
}  // namespace

void PileRaster::AddBandRows(const PileShapes& shapes, std::size_t index, const PixelPlacement& place, double y0,
                             double y1, float sign) {
    const PileBand& band = shapes.bands[index];
    // From here y0 and y1 are cut to the window; the members `x` and `y` are its corner and turn
    // viewport pixels into window ones. The negated test below also turns away values that are not
    // numbers.
    y0 = std::max(y0, double(y));
    y1 = std::min(y1, double(y + height));
    if (!(y1 > y0) || width == 0) return;
    const int j0 = std::max(0, static_cast<int>(std::floor(y0 - y)));
    const int j1 = std::min(height, static_cast<int>(std::ceil(y1 - y)));
    // Each part by the share of each pixel it covers: its height's share of the row times
    // its width's share of the column.
    for (int j = j0; j < j1; ++j) {
        // For a band from 3.25 to 5.5 the rows 3, 4 and 5 get 0.75, 1 and 0.5. The sign goes into
        // this share, so the same code takes a band out again.
        const float h = sign * static_cast<float>(Overlap(y0 - y, y1 - y, j));
        float* line = &sum[static_cast<std::size_t>(j) * width * 4];
        for (std::uint32_t k = 0; k < band.count && band.first + k < shapes.parts.size(); ++k) {
            const CoverRect& part = shapes.parts[band.first + k];
            const double a = place.ax * part.x0 + place.bx - x, b = place.ax * part.x1 + place.bx - x;
            const double lo = std::max(0.0, std::min(a, b)), hi = std::min(double(width), std::max(a, b));
            if (!(hi > lo)) continue;
            const int i0 = static_cast<int>(std::floor(lo)), i1 = std::min(width, static_cast<int>(std::ceil(hi)));
            // Colour times coverage, which makes the sums premultiplied. The part's own alpha is
            // not read: it counts as opaque.
            const float r = h * part.colour.r, g = h * part.colour.g, bl = h * part.colour.b;
            for (int i = i0; i < i1; ++i) {
                float* c = line + static_cast<std::size_t>(i) * 4;
                // Only the first and last columns can be partly covered: from 2.5 to 6.25, column
                // 2 gets 0.5, column 6 gets 0.25, and 3 to 5 need no overlap worked out.
                if (i > i0 && i + 1 < i1) {  // a whole column
                    c[0] += r;
                    c[1] += g;
                    c[2] += bl;
                    c[3] += h;
                    continue;
                }
                const float w = static_cast<float>(Overlap(lo, hi, i));
                c[0] += w * r;
                c[1] += w * g;
                c[2] += w * bl;
                c[3] += w * h;
            }
        }
    }
    Changed(j0, j1);
}

// Paints a band over the older ones by first subtracting what they show beneath it. With band 0
// showing at 0..10 and band 1 arriving at 4..6, band 0 is taken out of 4..6 and goes on showing at
// 0..4 and 6..10. Subtracting repeats the older band's shares, so `shapes` and `place` must stay
// the same from one Reset to the next, or the older band would leave traces.
void PileRaster::AddBand(const PileShapes& shapes, std::size_t index, const PixelPlacement& place) {
    if (index >= shapes.bands.size()) return;
    const PileBand& band = shapes.bands[index];
    const double a = place.ay * band.y0 + place.by, b = place.ay * band.y1 + place.by;
    const double lo = std::min(a, b), hi = std::max(a, b);
    if (!(hi > lo) || band.count == 0) return;
    // What it covers of the bands shown before stops showing there.
    auto it = shown.upper_bound(lo);
    // The interval that starts at or before `lo` may reach into the new band, so the search begins
    // one back; if it ends by `lo`, the loop steps over it.
    if (it != shown.begin()) --it;
    std::vector<std::pair<double, Shown>> kept;
    while (it != shown.end() && it->first < hi) {
        const double s0 = it->first, s1 = it->second.y1;
        const std::size_t older = it->second.band;
        if (s1 <= lo) {
            ++it;
            continue;
        }
        const double c0 = std::max(s0, lo), c1 = std::min(s1, hi);
        AddBandRows(shapes, older, place, c0, c1, -1.0f);
        if (s0 < lo) kept.push_back({s0, {lo, older}});
        if (s1 > hi) kept.push_back({hi, {s1, older}});
        it = shown.erase(it);
    }
    for (const auto& k : kept) shown.emplace(k.first, k.second);
    // The key `lo` is free by now: an interval that began there overlapped the new band and was
    // erased.
    shown.emplace(lo, Shown{hi, index});
    AddBandRows(shapes, index, place, lo, hi, 1.0f);
}

// Sums straight in without consulting `shown`, so cells that overlapped would add up to more than
// full coverage instead of covering each other.
void PileRaster::AddCells(const CoverRect* first, const CoverRect* last, const PixelPlacement& place) {
    for (const CoverRect* c = first; c != last; ++c) {
        const CoverRect r = place.Place(*c);
        const double x0 = std::max(0.0, double(r.x0) - x), x1 = std::min(double(width), double(r.x1) - x);
        const double y0 = std::max(0.0, double(r.y0) - y), y1 = std::min(double(height), double(r.y1) - y);
        if (!(x1 > x0) || !(y1 > y0)) continue;
        const int i0 = static_cast<int>(std::floor(x0)), i1 = std::min(width, static_cast<int>(std::ceil(x1)));
        const int j0 = static_cast<int>(std::floor(y0)), j1 = std::min(height, static_cast<int>(std::ceil(y1)));
        for (int j = j0; j < j1; ++j) {
            const double h = Overlap(y0, y1, j);
            float* out = &sum[(static_cast<std::size_t>(j) * width + i0) * 4];
            for (int i = i0; i < i1; ++i, out += 4) {
                // Share of the row times share of the column: a cell from 1.5 to 2.5 across and 0
                // to 0.5 up gives pixel (1, 0) a quarter.
                const float w = static_cast<float>(h * Overlap(x0, x1, i));
                out[0] += w * c->colour.r;
                out[1] += w * c->colour.g;
                out[2] += w * c->colour.b;
                out[3] += w;
            }
        }
        Changed(j0, j1);
    }
}

glm::vec4 PileRaster::At(int i, int j) const {
    if (i < 0 || j < 0 || i >= width || j >= height) return glm::vec4(0);
    const float* s = &sum[(static_cast<std::size_t>(j) * width + i) * 4];
    return glm::vec4(s[0], s[1], s[2], s[3]);
}

void PileRaster::Bytes(int row0, int row1, std::vector<std::uint8_t>& out) const {
    row0 = std::clamp(row0, 0, height);
    row1 = std::clamp(row1, row0, height);
    // `out` holds only the rows asked for, cut to the image: rows 5 to 8 of an image 100 wide make
    // 1200 bytes, the first of them row 5's.
    const std::size_t n = static_cast<std::size_t>(row1 - row0) * width * 4;
    out.resize(n);
    const float* s = sum.data() + static_cast<std::size_t>(row0) * width * 4;
    for (std::size_t k = 0; k < n; ++k) {
        // Sums of shares may stray a little past 0 or 1.
        out[k] = static_cast<std::uint8_t>(std::lround(std::clamp(s[k], 0.0f, 1.0f) * 255.0f));
    }
}
