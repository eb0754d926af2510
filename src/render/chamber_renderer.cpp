// The chamber renderer: the shapes of every step made once, and each step drawn from
// them at exact coverage (or as sampled quads, the reference).

#include "chamber_renderer.h"

#include <new>

#include <glad/gl.h>

#include <algorithm>
#include <cmath>
#include <future>

#include "block_geometry.h"
#include "phase_colors.h"
#include "pixel_geometry.h"
#include "run.h"

// Turns a run into drawing data for its steps, then draws one step from that data inside a
// scissored part of the viewport. Prepare computes the geometry, Upload flattens it into a
// RunDrawing, and Build chains the two. Draw picks a step's shapes, places them in pixels through
// Placing, drops those outside the drawn box and hands the rest to the painter. The helpers share
// placed_rects as scratch space, so each refills it and nothing in it outlives a call to another.
// Draw reads the viewport and the clear colour from GL, so both must be set before it is called.
double PulseClock(double seconds) { return std::floor(seconds * kPulseRate) / kPulseRate; }

void ChamberRenderer::Initialize() { painter.Initialize(); }

std::shared_ptr<RunDrawing> ChamberRenderer::Build(const Run& run, const PhaseColors& colors, std::size_t budget) {
    return Upload(Prepare(run, colors, budget), run, colors);
}

ChamberRenderer::Geometry ChamberRenderer::Prepare(const Run& run, const PhaseColors& colors, std::size_t budget) {
    // The two modes are built side by side: a long run's take seconds each.
    std::future<PixelGeometry> pixels = std::async(std::launch::async, [&] { return BuildPixelGeometry(run, colors); });
    BlockGeometry blocks;
    try {
        blocks = BuildBlockGeometry(run, colors, budget);
    } catch (...) {
        // The task holds run and colors by reference, so it must have ended before the error
        // reaches the caller, who may then release them.
        pixels.wait();
        throw;
    }
    // get() waits for the pixel task and rethrows what it threw. The pile starts empty because it
    // is made from both geometries, which must be in place first.
    Geometry geometry{std::move(blocks), pixels.get(), {}};
    geometry.pile = TakePileShapes(geometry.blocks, geometry.pixels);
    return geometry;
}

std::shared_ptr<RunDrawing> ChamberRenderer::Upload(Geometry geometry, const Run&, const PhaseColors& colors) {
    BlockGeometry& blocks = geometry.blocks;
    PixelGeometry& pixels = geometry.pixels;
    auto d = std::make_shared<RunDrawing>();
    d->pile_shapes = std::move(geometry.pile);
    d->fluid_as_circle = blocks.fluid_as_circle;
    d->fluid_colour = colors.Get("fluid");
    d->block_steps = std::move(blocks.steps);
    d->rest = RectsOfQuads(blocks.rest);
    d->outline = RectsOfQuads(blocks.outline);
    const Mesh& grid = pixels.grid;
    // Each grid line is two vertices of five floats, of which the first two are its position. The
    // bound drops an unpaired last vertex: with 5 vertices, i takes 0 and 2 and the fifth is
    // ignored.
    for (std::size_t i = 0; i + 1 < grid.VertexCount(); i += 2) {
        const float* a = &grid.vertices[i * 5];
        const float* b = &grid.vertices[(i + 1) * 5];
        d->grid.push_back({std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[0], b[0]), std::max(a[1], b[1]),
                           i < grid.colors.size() ? grid.colors[i] : glm::vec4(0.5f, 0.5f, 0.5f, 0.5f)});
    }
    d->unit_mass = pixels.unit_mass;
    d->melt = std::move(pixels.melt);
    d->melt_color = pixels.melt_color;
    // Summed last, since it reads the lists moved into the drawing above. It counts elements in
    // use, not spare capacity.
    d->bytes = d->pile_shapes.Bytes() + (d->rest.size() + d->outline.size() + d->grid.size()) * sizeof(CoverRect) +
               d->melt.size() * sizeof(MeltColumn) + d->block_steps.size() * sizeof(BlockStep);
    return d;
}

// A bad_alloc's own text varies between standard libraries, so it gets plain words; other
// exceptions keep their message.
std::string DrawingFailure(const std::exception& e) {
    return std::string("the chamber cannot be drawn (") +
           (dynamic_cast<const std::bad_alloc*>(&e) ? "not enough memory" : e.what()) + ")";
}

void ChamberRenderer::KeepDrawn(std::vector<CoverRect>& rects, const Placing& at) {
    // A pixel to spare: a shape's share reaches the pixels its edges pass through.
    const PixelBox& b = at.drawn;
    rects.erase(std::remove_if(rects.begin(), rects.end(),
                               [&](const CoverRect& r) {
                                   // Corners are compared through min and max because a placed
                                   // rectangle may be flipped. With b.x0 at 100, a rectangle
                                   // ending at 98.5 goes and one ending at 99 stays. The order of
                                   // those kept does not change, so later shapes still cover
                                   // earlier ones.
                                   return std::max(r.x0, r.x1) < static_cast<float>(b.x0) - 1 ||
                                          std::min(r.x0, r.x1) > static_cast<float>(b.x1) + 1 ||
                                          std::max(r.y0, r.y1) < static_cast<float>(b.y0) - 1 ||
                                          std::min(r.y0, r.y1) > static_cast<float>(b.y1) + 1;
                               }),
                rects.end());
}

// Takes rectangles in model units. Do not pass placed_rects itself, which is emptied before the
// argument is read.
void ChamberRenderer::Shapes(const std::vector<CoverRect>& model_rects, const Placing& at) {
    placed_rects.clear();
    for (const CoverRect& r : model_rects) placed_rects.push_back(at.place.Place(r));
    KeepDrawn(placed_rects, at);
    painter.Rects(placed_rects, at.viewport, exact_coverage);
}

void ChamberRenderer::Draw(const RunDrawing& d, const Run& run, int step, const ChamberFrame& frame,
                           const ChamberDrawOptions& options, const PixelBox* only) {
    // Steps count from 1 while the lists count from 0: with 10 steps, 0 and 11 draw nothing.
    if (step < 1 || static_cast<std::size_t>(step) > d.block_steps.size()) return;
    Placing at;
    glGetIntegerv(GL_VIEWPORT, at.viewport);
    at.place = PixelPlacement::Of(frame, at.viewport);
    at.placed = frame.ProjectionMatrix() * frame.ModelMatrix();
    // The chamber's area, in the viewport's pixels (the framebuffer may be scaled).
    const float sx = frame.ShownWidth() > 0 ? at.viewport[2] / frame.ShownWidth() : 1.0f;
    const float sy = frame.height > 0 ? at.viewport[3] / frame.height : 1.0f;
    const ChamberFrame::Rect area = frame.Area();
    const GLint x0 = at.viewport[0] + static_cast<GLint>(std::floor(area.left * sx));
    // GL counts rows from the bottom, the frame from the top, so the area's bottom edge gives the
    // lowest row. With height 600, top 50, bottom 550 and scale 2, y0 is 100 above the viewport's
    // origin and y1 is 1000 above y0.
    const GLint y0 = at.viewport[1] + static_cast<GLint>(std::floor((frame.height - area.bottom) * sy));
    const GLint y1 = y0 + static_cast<GLsizei>(std::ceil((area.bottom - area.top) * sy));
    const GLsizei w = static_cast<GLsizei>(std::ceil((area.right - area.left) * sx));
    at.area[0] = x0;
    at.area[1] = y0;
    at.area[2] = w;
    at.area[3] = y1 - y0;
    PixelBox& drawn = at.drawn;
    drawn = {x0, y0, x0 + w, y1};
    if (only) drawn = drawn.Crossed(*only);
    // Leaving before the scissor test is enabled keeps the GL state as it was.
    if (drawn.Empty()) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(drawn.x0, drawn.y0, drawn.x1 - drawn.x0, drawn.y1 - drawn.y0);

    const std::size_t s = static_cast<std::size_t>(step - 1);
    const BlockStep& v = d.block_steps[s];
    // The shapes that tile the chamber under the pile (they meet, never overlap), laid
    // over the background the target was cleared to.
    // The magma reaches two pixels down under the pile's layers, which cover it whole
    // there: where the pile's top covers part of a pixel, the magma shows in the rest.
    // (Pixel mode's cells leave gaps, where the background shows: its melt stays as it is.)
    std::vector<CoverRect> tiles;
    if (options.block) {
        if (v.magma_quad < d.rest.size()) tiles.push_back(MagmaAsDrawn(d, v, at.place));
    } else {
        tiles = RectsOfQuads(MeltColumns(d.melt, step), d.melt_color);
    }
    for (std::uint32_t q = v.wallrock_first; q < v.wallrock_first + v.wallrock_quads && q < d.rest.size(); ++q)
        tiles.push_back(d.rest[q]);
    GLfloat background[4];
    // The clear colour stands for what the target already holds, so it must not have changed since
    // the target was cleared.
    glGetFloatv(GL_COLOR_CLEAR_VALUE, background);
    placed_rects.clear();
    for (const CoverRect& r : tiles) placed_rects.push_back(at.place.Place(r));
    KeepDrawn(placed_rects, at);
    if (exact_coverage) painter.Tiles(placed_rects, background, at.viewport);
    else painter.Rects(placed_rects, at.viewport, false);
    // The fluid over them, the pile over all.
    Fluid(d, v, at);
    // In block mode the outline lies under the pile; in pixel mode it is drawn after the pile and
    // its pulse, over both.
    if (options.block) Outline(d, run, options.wallrock_outline, step, at);
    DrawPile(d, options.block, step, frame, at);
    if (!options.block) {
        // The cells added in this step pulse, brightened by up to 0.1.
        const std::vector<std::uint32_t>& ends = d.pile_shapes.cells_end;
        // A step's new cells run from the previous step's end to its own: with ends 10 and 14,
        // step 2 pulses cells 10 to 13. Step 1 has no previous end, and s - 1 would wrap.
        if (step >= 2 && s < ends.size()) {
            const float k = static_cast<float>(std::fabs(std::sin(2.0 * options.pulse_time)) * 0.1);
            placed_rects.clear();
            for (std::uint32_t c = ends[s - 1]; c < ends[s]; ++c) {
                CoverRect cell = at.place.Place(d.pile_shapes.cells[c]);
                // In exact mode only the brightening is added to the cells already drawn; in
                // sampled mode each cell is drawn again in its brightened colour, alpha unchanged.
                if (exact_coverage) cell.colour = glm::vec4(k, k, k, 1);
                else cell.colour += glm::vec4(k, k, k, 0);
                placed_rects.push_back(cell);
            }
            KeepDrawn(placed_rects, at);
            if (exact_coverage) {
                if (k > 0) painter.Adds(placed_rects, at.viewport);
            } else {
                painter.Rects(placed_rects, at.viewport, false);
            }
        }
        Outline(d, run, options.wallrock_outline, step, at);
    }
    Grid(d, options.grid, at);
    glDisable(GL_SCISSOR_TEST);
}

CoverRect ChamberRenderer::MagmaAsDrawn(const RunDrawing& d, const BlockStep& v, const PixelPlacement& place) {
    CoverRect magma = d.rest[v.magma_quad];
    // Dividing by the scale turns pixels into model units. With kUnderPile at 2 and a scale of 4,
    // the reach is 0.5: a y1 of -10 becomes -9.5, and -0.2 stops at 0. The outer max leaves a y1
    // already above 0 alone. Callers check magma_quad against d.rest first.
    magma.y1 = std::max(magma.y1, std::min(0.0f, magma.y1 + static_cast<float>(kUnderPile / std::fabs(place.ay))));
    return magma;
}

// The result is in pixels, and one radius serves both directions, so the disc stays round where ax
// and ay differ: a fluid_size of 10 with ay -3 gives a radius of 30.
ChamberRenderer::PlacedDisc ChamberRenderer::FluidDisc(const BlockStep& v, const PixelPlacement& place) {
    // Its radius follows the height's scale.
    return {place.ax * kFluidDiscX + place.bx, place.ay * v.fluid_y + place.by, v.fluid_size * std::fabs(place.ay)};
}

// Here fluid_y is an edge of the layer, whereas the disc takes it as its centre.
CoverRect ChamberRenderer::FluidLayer(const RunDrawing& d, const BlockStep& v) {
    return {-500, v.fluid_y, 500, v.fluid_y + v.fluid_size, d.fluid_colour};
}

void ChamberRenderer::Fluid(const RunDrawing& d, const BlockStep& step, const Placing& at) {
    // Written as a negation so that a NaN size is refused too.
    if (!(step.fluid_size > 0)) return;
    if (!d.fluid_as_circle) {
        Shapes({FluidLayer(d, step)}, at);
        return;
    }
    const auto [cx, cy, r] = FluidDisc(step, at.place);
    const PixelBox& b = at.drawn;
    if (cx + r < b.x0 - 1 || cx - r > b.x1 + 1 || cy + r < b.y0 - 1 || cy - r > b.y1 + 1) return;
    if (exact_coverage) {
        painter.Disc(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(r), d.fluid_colour, at.viewport);
        return;
    }
    // Sampled: slices a quarter of a pixel high.
    placed_rects.clear();
    for (double y = cy - r; y < cy + r; y += 0.25) {
        // A slice takes its width from whichever of its edges is nearer the centre. With r 5, the
        // slice from cy - 3.25 to cy - 3 has dy 3 and half 4. The max keeps the root's argument
        // from going below zero.
        const double dy = std::min(std::fabs(y - cy), std::fabs(y + 0.25 - cy));
        const double half = std::sqrt(std::max(0.0, r * r - dy * dy));
        placed_rects.push_back({static_cast<float>(cx - half), static_cast<float>(y), static_cast<float>(cx + half),
                                static_cast<float>(y + 0.25), d.fluid_colour});
    }
    painter.Rects(placed_rects, at.viewport, false);
}

namespace {
// A line of the model (a rectangle without width or height) `width` pixels wide once placed.
CoverRect Widened(const CoverRect& line, const PixelPlacement& place, float width) {
    // Widening after placing keeps the thickness in pixels at any scale: a level line placed at y
    // 40 with width 2 covers 39 to 41.
    CoverRect r = place.Place(line);
    const float half = 0.5f * width;
    r.x0 -= half;
    r.x1 += half;
    r.y0 -= half;
    r.y1 += half;
    return r;
}
}  // namespace

// Null means no outline is to be drawn. Otherwise the pointer leads into d.outline, so it is good
// only while that drawing lives and its list is unchanged. For step 0, q wraps, but the step test
// refuses it before any indexing.
const CoverRect* ChamberRenderer::OutlineBox(const RunDrawing& d, const Run& run, bool enabled, int step) {
    const std::size_t q = static_cast<std::size_t>(step - 1);
    if (!enabled || !run.initial_wallrock || run.wallrock_hidden || step < 1 || q >= d.outline.size()) return nullptr;
    return &d.outline[q];
}

// The sides come in a fixed order, both y edges and then both x edges, so the lists of two steps
// can be compared side by side by index.
std::array<CoverRect, 4> ChamberRenderer::Sides(const CoverRect& b) {
    return {CoverRect{b.x0, b.y0, b.x1, b.y0, b.colour}, CoverRect{b.x0, b.y1, b.x1, b.y1, b.colour},
            CoverRect{b.x0, b.y0, b.x0, b.y1, b.colour}, CoverRect{b.x1, b.y0, b.x1, b.y1, b.colour}};
}

void ChamberRenderer::Outline(const RunDrawing& d, const Run& run, bool enabled, int step, const Placing& at) {
    const CoverRect* box = OutlineBox(d, run, enabled, step);
    if (!box) return;
    placed_rects.clear();
    for (const CoverRect& side : Sides(*box)) placed_rects.push_back(Widened(side, at.place, 2));
    KeepDrawn(placed_rects, at);
    painter.Rects(placed_rects, at.viewport, exact_coverage);
}

// The lines are the same at every step; only the placing changes. Draw calls this last, so the
// grid lies over everything else.
void ChamberRenderer::Grid(const RunDrawing& d, bool enabled, const Placing& at) {
    if (!enabled) return;
    placed_rects.clear();
    for (const CoverRect& line : d.grid) placed_rects.push_back(Widened(line, at.place, 1));
    KeepDrawn(placed_rects, at);
    painter.Rects(placed_rects, at.viewport, exact_coverage);
}
