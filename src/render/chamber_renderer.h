#pragma once
// The chamber renderer: draws the chamber of one step into the chamber frame, in block
// mode (mass-proportional rectangles) or pixel mode (unit-mass cells). The geometry of
// every step is built once per load; a frame only picks index ranges, so its cost does
// not grow with the step shown.

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "block_geometry.h"
#include "chamber_frame.h"
#include "damage.h"
#include "pile_raster.h"
#include "pixel_geometry.h"
#include "rect_painter.h"

struct Run;
class PhaseColors;

// The pile of steps 1..step of a run composited at exact coverage for one target (its
// viewport and the chamber's place in it) and kept as a texture; each frame extends it by
// the steps added and lays it over the shapes under it (see ChamberRenderer::use_pile_cache).
struct PileCache {
    unsigned int texture = 0;
    int texture_width = 0, texture_height = 0;
    PileRaster raster;
    std::vector<std::uint8_t> opaque;  // per row: whether the pile covers all of it
    int opaque_rows = 0;               // rows from the bottom that it covers all of
    int viewport_width = 0, viewport_height = 0;
    int area[4] = {0, 0, 0, 0};  // the chamber's area in the viewport's pixels: x, y, width, height
    glm::mat4 placed{1.0f};      // the frame's model-to-clip transform it was drawn with
    int step = 0;                // steps 1..step are in it; 0: empty
    bool block = true;
    unsigned long long used = 0;  // when it was last drawn from (the renderer's count)

    PileCache() = default;
    ~PileCache() { Release(); }
    PileCache(const PileCache&) = delete;
    PileCache& operator=(const PileCache&) = delete;
    void Release();  // the context it was made in must be current
};

// One run's shapes of every step in both modes: what the renderer draws a run from. Built
// once per run; several runs may each keep theirs and be shown in turn.
struct RunDrawing {
    float unit_mass = 0;          // grams per pixel-mode cell
    bool fluid_as_circle = true;  // the fluid is a disc, else a full-width layer
    glm::vec4 fluid_colour{1, 1, 1, 1};
    std::vector<BlockStep> block_steps;  // block_steps[s - 1] says where step s lies
    std::vector<CoverRect> rest;         // every step's magma and wallrock (BlockStep's quads)
    std::vector<CoverRect> outline;      // the initial wallrock's box of each step
    std::vector<CoverRect> grid;         // the pixel grid's lines (rectangles without width)
    PileShapes pile_shapes;              // the cumulate pile in both modes
    // Pixel mode's melt columns of every step, compactly.
    std::vector<MeltColumn> melt;
    glm::vec4 melt_color{1, 1, 1, 1};
    // The pile drawn so far: one per target it is drawn into, so that the window's frame
    // and an exported figure drawn in turn each extend their own.
    static constexpr std::size_t kPileCaches = 2;
    mutable PileCache piles[kPileCaches];
    // The steps held by the cache drawn from last (0: none).
    int PileStep() const {
        const PileCache* last = nullptr;
        for (const PileCache& p : piles)
            if (p.used > 0 && (!last || p.used > last->used)) last = &p;
        return last ? last->step : 0;
    }
    // Bytes of shapes held.
    std::size_t bytes = 0;
};

struct ChamberDrawOptions {
    bool block = true;              // block mode, else pixel mode
    bool grid = false;              // the pixel grid
    bool wallrock_outline = false;  // the initial wallrock's outline
    double pulse_time = 0;          // seconds: sets the pulse of the newest pixels
    bool operator==(const ChamberDrawOptions& o) const {
        return block == o.block && grid == o.grid && wallrock_outline == o.wallrock_outline && pulse_time == o.pulse_time;
    }
};

// The pulse's clock at time `seconds`: it moves on kPulseRate times a second, so that a
// pulsing chamber is drawn anew at most that often.
inline constexpr double kPulseRate = 15;
double PulseClock(double seconds);

// Why a run's drawing could not be built (Build threw `e`): "the chamber cannot be drawn
// (not enough memory)" or with the exception's own text.
std::string DrawingFailure(const std::exception& e);

class ChamberRenderer {
public:
    ChamberRenderer() = default;
    ChamberRenderer(const ChamberRenderer&) = delete;
    ChamberRenderer& operator=(const ChamberRenderer&) = delete;

    // Compiles the shaders; the context must be current.
    void Initialize();
    // Builds both modes' shapes of every step of a run. Nothing the renderer shows
    // changes: a build that throws leaves it as it was.
    // Throws std::length_error when the block geometry would take more than `budget` bytes.
    static std::shared_ptr<RunDrawing> Build(const Run& run, const PhaseColors& colors,
                                             std::size_t budget = kDrawingBudget);
    // Build in two halves: the shapes, made without GL (on a worker thread: a long run's
    // take seconds), then the drawing made of them on the thread whose context is current.
    struct Geometry {
        BlockGeometry blocks;
        PixelGeometry pixels;
        PileShapes pile;
    };
    static Geometry Prepare(const Run& run, const PhaseColors& colors, std::size_t budget = kDrawingBudget);
    static std::shared_ptr<RunDrawing> Upload(Geometry geometry, const Run& run, const PhaseColors& colors);
    // Draws step `step` (1..N) of `run` from its drawing (built from that run); with
    // `only`, only the chamber's pixels in that box (of the viewport's framebuffer) are
    // drawn (the rest of the target is left as it is): exactly what a whole drawing gives
    // there. The drawing's kept pile follows the steps drawn from it.
    void Draw(const RunDrawing& drawing, const Run& run, int step, const ChamberFrame& frame,
              const ChamberDrawOptions& options, const PixelBox* only = nullptr);
    // Adds to `damage` the pixels where step `to` drawn with `to_options` may differ from
    // step `from` drawn with `from_options` (options alike but for the pulse), both placed
    // by `place`: what moved of the magma, wallrock, fluid and outline, the pile's layers
    // laid down between them and, in pixel mode, the cells that pulse. No GL.
    static void Changes(const RunDrawing& drawing, const Run& run, int from, int to, const ChamberDrawOptions& from_options,
                        const ChamberDrawOptions& to_options, const PixelPlacement& place, Damage& damage);

    // The cumulate pile (block layers or pixel cells of steps 1..s) only grows from step
    // to step, so its composited image is kept for the target and extended by the new
    // steps only: the same picture as compositing every layer, at the same cost at every
    // step. Off: every frame composites the pile whole.
    bool use_pile_cache = true;
    // Each pixel shows the share of each shape that covers it. Off: the shapes are drawn
    // as quads that the target samples (a multisampled or enlarged target: the reference
    // the exact picture is measured against).
    bool exact_coverage = true;

private:
    // Where a frame's shapes go: the viewport, the model-to-pixel placing and the chamber's
    // area in the viewport's pixels (x, y, width, height).
    struct Placing {
        int viewport[4] = {0, 0, 0, 0};
        PixelPlacement place;
        glm::mat4 placed{1.0f};
        int area[4] = {0, 0, 0, 0};
        PixelBox drawn;  // the pixels drawn (the scissor box): shapes elsewhere are left out
    };
    // Leaves out of `rects` (placed) those that touch no pixel drawn.
    static void KeepDrawn(std::vector<CoverRect>& rects, const Placing& at);
    // Shapes drawn the same way wherever they are needed (drawing, and telling what changed):
    // step v's magma (quad v.magma_quad, which must exist) reaching two pixels under the
    // pile's top, in model space;
    static CoverRect MagmaAsDrawn(const RunDrawing& d, const BlockStep& v, const PixelPlacement& place);
    // the fluid disc's centre and radius in pixels (round in any picture's proportions);
    struct PlacedDisc {
        double cx = 0, cy = 0, r = 0;
    };
    static PlacedDisc FluidDisc(const BlockStep& v, const PixelPlacement& place);
    // the fluid as a full-width layer, in model space;
    static CoverRect FluidLayer(const RunDrawing& d, const BlockStep& v);
    // the initial wallrock's box at `step` where it is drawn (else null), and a box's sides.
    static const CoverRect* OutlineBox(const RunDrawing& d, const Run& run, bool enabled, int step);
    static std::array<CoverRect, 4> Sides(const CoverRect& b);
    // The shapes of a step that are not the pile, placed, in an order alike at every step
    // (the fluid as its square, the outline as its four sides; empty ones where absent).
    static std::vector<CoverRect> PlacedParts(const RunDrawing& d, const Run& run, int step,
                                              const ChamberDrawOptions& options, const PixelPlacement& place);
    void DrawPile(const RunDrawing& d, bool block, int step, const ChamberFrame& frame, const Placing& at);
    // The cache kept for this target (viewport size and placing): the one that holds it,
    // else the one used longest ago (drawn anew).
    PileCache& PileFor(const RunDrawing& d, const Placing& at);
    void ExtendPile(const RunDrawing& d, PileCache& pile, bool block, int step, const Placing& at);
    void Fluid(const RunDrawing& d, const BlockStep& step, const Placing& at);
    void Outline(const RunDrawing& d, const Run& run, bool enabled, int step, const Placing& at);
    void Grid(const RunDrawing& d, bool enabled, const Placing& at);
    void Shapes(const std::vector<CoverRect>& model_rects, const Placing& at);

    RectPainter painter;
    PileCache scratch;  // the pile composited whole, when the cache is off
    std::vector<CoverRect> placed_rects;
    std::vector<std::uint8_t> upload;
    unsigned long long piles_used = 0;
};
