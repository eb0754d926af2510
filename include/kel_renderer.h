#pragma once
// The chamber renderer: draws the chamber of one step into the left half of the window,
// in block mode (mass-proportional rectangles) or pixel mode (unit-mass cells). The
// geometry of every step is built once per load; a frame only picks index ranges, so
// its cost does not grow with the step shown.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "chamber_geometry.h"
#include "vertex_array_object.h"

struct GLFWwindow;
class XLSXReader;

// The pixels of one cumulate phase, or of the melt, over all steps.
struct MineralBuffer {
    std::uint32_t vertex_count = 0;
    VertexArrayObject vao;
    std::vector<glm::vec4> vertex_colors;  // the buffer's colour (every pixel has it)
    std::vector<std::uint32_t> index_count_by_step, index_start_by_step;  // step s at [s - 1]
};

struct VerticalBuffers {
    std::vector<Column> columns;
    std::unordered_map<std::string, MineralBuffer> cumulate_pixels;
    std::unordered_map<std::string, MineralBuffer> magma_pixels;  // "generic melt"
};

extern const char* common_shader_vert;
extern const char* common_shader_frag;

class KelRenderer {
public:
    KelRenderer() = default;
    virtual ~KelRenderer();
    KelRenderer(const KelRenderer&) = delete;
    KelRenderer& operator=(const KelRenderer&) = delete;

    void Initialize(GLFWwindow* window);
    unsigned int LoadShaders(const char* vertex_source, const char* fragment_source);
    void LoadDummyTexture();
    void SetProjection();
    void SetModel(bool simplified);

    void FillBuffersVertical(const XLSXReader& reader);
    void FillBuffers(const XLSXReader& reader);
    void RenderBlock(const XLSXReader& reader, bool simplified, bool grid, bool wallrock_outline);
    void Render(const XLSXReader& reader, bool simplified, bool grid, bool wallrock_outline);

    unsigned int dummy_texture = 0;
    unsigned int shader_program = 0;
    VertexArrayObject outline_vao;
    // All steps' block geometry in one object; block_steps[s - 1] says where step s lies.
    VertexArrayObject block_vao;
    std::vector<BlockStep> block_steps;
    // All steps' fluid bodies in one object (ranges in block_steps).
    VertexArrayObject fluid_vao;
    bool fluid_as_circle = true;
    VertexArrayObject grid_vao;
    float unit_mass = 0;
    VerticalBuffers vertical_buffers;
    int u_color_location = -1;
    int proj_matrix_location = -1;
    int model_matrix_location = -1;
    GLFWwindow* window = nullptr;
    bool buffers_ready = false;

    // The cumulate pile (block layers or pixel cells of steps 1..s) is opaque and only
    // grows from step to step, so on a single-sampled framebuffer it is kept drawn in an
    // offscreen texture and extended by the new steps only: a frame then costs the same
    // at every step, also on software renderers. Off: every frame draws the pile whole.
    bool use_pile_cache = true;
    // The time that sets the pulse of the newest pixels; negative: the clock's.
    double pulse_time = -1;

private:
    struct PileCache {
        unsigned int framebuffer = 0, texture = 0;
        int width = 0, height = 0;
        int step = 0;  // steps 1..step are drawn in it; 0: empty
        bool block = true;
        // Model-space y extent of each mode's pile (block, pixel): only that band of the
        // texture holds anything, so only that band is laid over the frame.
        float y_min[2] = {0, 0}, y_max[2] = {0, 0};
        VertexArrayObject quad;
        float quad_key[5] = {0, 0, 0, 0, 0};  // window size, mode and extent the quad was built for
        // Copies texels with something on them, pixel for pixel; leaves the others alone.
        unsigned int program = 0;
    };
    PileCache pile;
    void DrawPile(bool block, int step);
    void DrawPileSteps(bool block, int after, int upto);  // steps after+1 .. upto
    void ReleasePile();

    bool Prologue(const XLSXReader& reader, bool simplified, int& step);
    void DrawFluid(const BlockStep& step);
    void DrawWallrockOutline(const XLSXReader& reader, bool enabled, int step);
    void DrawGrid(bool enabled);
};
