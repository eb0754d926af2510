#pragma once
// The chamber renderer: draws the chamber of one step into the chamber frame, in block
// mode (mass-proportional rectangles) or pixel mode (unit-mass cells). The geometry of
// every step is built once per load; a frame only picks index ranges, so its cost does
// not grow with the step shown.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "block_geometry.h"
#include "chamber_frame.h"
#include "pile_depths.h"
#include "pixel_geometry.h"
#include "vertex_array_object.h"

struct Run;
class PhaseColors;

// The pixels of one cumulate phase over all steps.
struct MineralBuffer {
    VertexArrayObject vao;
    std::vector<glm::vec4> vertex_colors;  // the buffer's colour (every pixel has it)
    std::vector<std::uint32_t> index_count_by_step, index_start_by_step;  // step s at [s - 1]
};

struct VerticalBuffers {
    std::unordered_map<std::string, MineralBuffer> cumulate_pixels;
    // The melt's columns of every step, compactly, and the quads of the step last drawn
    // (a cache that drawing refreshes).
    std::vector<MeltColumn> melt;
    glm::vec4 melt_color{1, 1, 1, 1};
    mutable VertexArrayObject melt_vao;
    mutable int melt_step = 0;  // whose quads melt_vao holds; 0: none
};

// The cumulate pile of steps 1..step of a run, kept drawn in a buffer like the frame's
// own (see ChamberRenderer::use_pile_cache). Each run's drawing keeps its own, so that runs
// drawn in turn (side by side) each extend theirs instead of drawing it anew.
struct PileCache {
    unsigned int framebuffer = 0, color = 0, depth = 0;
    unsigned long long used = 0;  // when it was last drawn from (the renderer's count)
    int width = 0, height = 0, samples = 0;
    int step = 0;  // steps 1..step are drawn in it; 0: empty
    bool block = true;
    float background[4] = {0, 0, 0, 0};  // the frame's, which it was cleared to
    glm::mat4 placed{1.0f};              // the frame's model-to-clip transform it was drawn with
    bool copied = false;                 // this frame holds its depth: shapes under it need the depth test

    PileCache() = default;
    ~PileCache() { Release(); }
    PileCache(const PileCache&) = delete;
    PileCache& operator=(const PileCache&) = delete;
    void Release();  // the context it was made in must be current
};

// One run's geometry of every step in both modes, uploaded: what the renderer draws a
// run from. Built once per run; several runs may each keep theirs and be shown in turn.
struct RunDrawing {
    float unit_mass = 0;          // grams per pixel-mode cell
    bool fluid_as_circle = true;  // the fluid is a disc, else a full-width layer
    VertexArrayObject outline_vao;
    // All steps' block geometry in two objects; block_steps[s - 1] says where step s lies.
    VertexArrayObject block_vao;  // the cumulate layers of every step
    VertexArrayObject rest_vao;   // every step's magma and wallrock
    std::vector<BlockStep> block_steps;
    // The fluid's shared shapes (a disc and a layer), placed per step from block_steps.
    VertexArrayObject fluid_vao;
    VertexArrayObject grid_vao;
    VerticalBuffers vertical_buffers;
    // The pile's heights per step and mode, and the pile drawn so far (a cache that
    // drawing extends): one per target it is drawn into, so that the window's frame and
    // an exported figure drawn in turn each extend their own.
    PileDepths depths;
    static constexpr std::size_t kPileCaches = 2;
    mutable PileCache piles[kPileCaches];
    mutable PileCache* pile = nullptr;  // the one the last frame copied; null: none
    // The steps held by the cache drawn from last (0: none).
    int PileStep() const {
        const PileCache* last = nullptr;
        for (const PileCache& p : piles)
            if (p.framebuffer && (!last || p.used > last->used)) last = &p;
        return last ? last->step : 0;
    }
    // Bytes of vertex and index data held in GL buffers.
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
    ~ChamberRenderer();
    ChamberRenderer(const ChamberRenderer&) = delete;
    ChamberRenderer& operator=(const ChamberRenderer&) = delete;

    // Compiles the shaders; the context must be current.
    void Initialize();
    // Builds and uploads both modes' geometry of every step of a run. Nothing the renderer
    // shows changes: a build that throws leaves it as it was.
    // Throws std::length_error when the block geometry would take more than `budget` bytes.
    static std::shared_ptr<RunDrawing> Build(const Run& run, const PhaseColors& colors,
                                             std::size_t budget = kDrawingBudget);
    // Build in two halves: the geometry, made without GL (on a worker thread: a long run's
    // takes seconds), then its upload into GL buffers on the thread whose context is current.
    struct Geometry {
        BlockGeometry blocks;
        PixelGeometry pixels;
        PileDepths depths;
    };
    static Geometry Prepare(const Run& run, const PhaseColors& colors, std::size_t budget = kDrawingBudget);
    static std::shared_ptr<RunDrawing> Upload(Geometry geometry, const Run& run, const PhaseColors& colors);
    // Rows of the window (y down, in the frame's units), for drawing only a band.
    struct Rows {
        float top = 0, bottom = 0;
    };
    // Draws step `step` (1..N) of `run` from its drawing (built from that run); with
    // `only`, only the chamber's rows in that band are drawn (the rest of the target is
    // left as it is): exactly what a whole drawing gives there. The drawing's kept pile
    // follows the steps drawn from it.
    void Draw(const RunDrawing& drawing, const Run& run, int step, const ChamberFrame& frame,
              const ChamberDrawOptions& options, const Rows* only = nullptr);
    // The rows where pixel mode's newest cells of `step` lie (what pulses), with a pixel
    // to spare; false when the step added none.
    static bool PulseRows(const RunDrawing& drawing, int step, const ChamberFrame& frame, Rows& rows);

    unsigned int LoadShaders(const char* vertex_source, const char* fragment_source);

    // The cumulate pile (block layers or pixel cells of steps 1..s) only grows from step
    // to step, so it is kept drawn in a buffer like the frame's own (same samples, over
    // the frame's background, with depth) and extended by the new steps only. A frame
    // copies it in first and draws the shapes that lie under it with the depth test:
    // the same picture as drawing every layer, at the same cost at every step, also on
    // software renderers. Off: every frame draws the pile whole.
    bool use_pile_cache = true;

private:
    void LoadDummyTexture();
    void SetMatrices(const ChamberFrame& frame);
    void DrawBlocks(const RunDrawing& d, const Run& run, int step, const ChamberFrame& frame, const ChamberDrawOptions& options);
    void DrawPixels(const RunDrawing& d, const Run& run, int step, const ChamberFrame& frame, const ChamberDrawOptions& options);
    // Copies the pile of steps 1..step into the bound frame target; false when it cannot
    // (then the pile is drawn directly).
    bool BlitPile(const RunDrawing& d, bool block, int step, const ChamberFrame& frame);
    // The cache kept for a target of this size, samples and placing: the one that holds
    // it, else the one used longest ago (made anew); null when none can be made.
    PileCache* PileFor(const RunDrawing& d, int width, int height, int samples, const glm::mat4& placed,
                       unsigned int target);
    // Draws the steps after the cache's last up to `step` into it (all of them after a
    // change of mode, background or a step back).
    void ExtendPile(const RunDrawing& d, PileCache& pile, bool block, int step, unsigned int target);
    // Copies the rows of the pile of `step` (and their depth where shapes under it reach)
    // into the frame target.
    void CopyPile(const RunDrawing& d, PileCache& pile, bool block, int step, const ChamberFrame& frame,
                  unsigned int target);
    // Whether the shapes now drawn go under a copied pile.
    void UnderPile(bool on);
    void DrawPileSteps(const RunDrawing& d, bool block, int after, int upto);  // steps after+1 .. upto
    // Limits drawing to the band Draw was asked for (the chamber's area when none).
    void ApplyBand() const;
    int band_scissor[4] = {0, 0, 0, 0};
    unsigned long long piles_used = 0;
    void DrawFluid(const RunDrawing& d, const BlockStep& step, const ChamberFrame& frame);
    void DrawWallrockOutline(const RunDrawing& d, const Run& run, bool enabled, int step);
    void DrawGrid(const RunDrawing& d, bool enabled);

    unsigned int dummy_texture = 0;
    unsigned int shader_program = 0;
    int u_color_location = -1;
    int proj_matrix_location = -1;
    int model_matrix_location = -1;
};
