#pragma once
// The chamber's geometry for every step of a loaded model, as plain arrays: block mode
// (mass-proportional rectangles) and pixel mode (unit-mass cells settling column by
// column). Built once per load; the renderer uploads it and each frame only picks the
// index ranges of the step shown. Model space: x -500..500 spans the chamber, y = 0 is
// its floor and heights grow towards negative y, 1000 units for the drawing total.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

class XLSXReader;

// Vertices (x, y, z, u, v), 32-bit indices and, where a mesh has them, one colour per vertex.
struct Mesh {
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<glm::vec4> colors;

    std::uint32_t VertexCount() const { return static_cast<std::uint32_t>(vertices.size() / 5); }
    // Appends the quad x0..x1, y_top..y_bottom as top-left, bottom-left, bottom-right,
    // top-right with the indices b, b+1, b+2, b+2, b+3, b; with a colour, four of it.
    void AddQuad(float x0, float x1, float y_top, float y_bottom, const glm::vec4* color);
    // A disc for a triangle fan: the centre (cx, -cy), then 48 rim vertices at angles
    // 2*pi*k/47, the last equal to the first; 49 indices from the current vertex count.
    void AddCircle(float radius, float cx, float cy, float z = 0.5f);
    void Append(const Mesh& other);  // indices offset by this mesh's vertex count
};

// Where one step's block geometry lies. Quad numbers are global in BlockGeometry::blocks;
// the cumulate layers of all steps come first, in step order, so that the layers of
// steps 1..s are the single range of quads 0 .. cumulate_first + cumulate_quads - 1.
struct BlockStep {
    std::uint32_t cumulate_first = 0, cumulate_quads = 0;
    std::uint32_t wallrock_first = 0, wallrock_quads = 0;
    std::uint32_t magma_quad = 0;
    std::uint32_t fluid_first = 0, fluid_count = 0;  // indices in BlockGeometry::fluid
};

struct BlockGeometry {
    Mesh blocks;   // coloured quads
    Mesh fluid;    // every step's fluid body: a 49-index fan or one quad
    Mesh outline;  // one box per step (quad s-1), black
    bool fluid_as_circle = true;
    double total = 0;                // drawing total in grams
    std::vector<BlockStep> steps;    // steps[s - 1]
};

BlockGeometry BuildBlockGeometry(const XLSXReader& reader);

// Height in model units of a mass, for a drawing total.
float MassHeight(double mass, double total);

// Wallrock colour by temperature before its composition is known.
glm::vec4 WallrockTemperatureColor(double t_wallrock);

struct Column {
    float pixel_free = 25;
    float cumulate_height = 0;
    float magma_height = 0;
};

// The pixels of one cumulate phase (or the melt) over all steps.
struct PixelBuffer {
    std::string name;
    glm::vec4 color{1, 1, 1, 1};
    Mesh mesh;  // no per-vertex colours: every pixel of a buffer has its colour
    // Per step s at [s - 1]: indices of all pixels placed up to and including s, and
    // the index where the pixels of step s + 1 begin (for the melt: 300 per step and
    // the first index of step s).
    std::vector<std::uint32_t> index_count_by_step, index_start_by_step;
};

struct PixelGeometry {
    float unit_mass = 0;
    std::vector<Column> columns;
    std::vector<PixelBuffer> cumulate;  // in the iteration order of step 1's cumulate phases
    PixelBuffer melt;                   // "generic melt"
    Mesh grid;                          // lines, half-transparent grey
};

constexpr int kPixelColumns = 50;
constexpr float kColumnWidth = 20;
constexpr float kCellHeight = 25;

PixelGeometry BuildPixelGeometry(const XLSXReader& reader);
