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

private:
    bool Prologue(const XLSXReader& reader, bool simplified, int& step);
    void DrawFluid(const BlockStep& step);
    void DrawWallrockOutline(const XLSXReader& reader, bool enabled, int step);
    void DrawGrid(bool enabled);
};
