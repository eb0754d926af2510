#pragma once
// Plain geometry arrays as the renderer uploads them. Model space: x -500..500 spans the
// chamber, y = 0 is its floor and heights grow towards negative y, 1000 units for the
// drawing total.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

// Vertices (x, y, z, u, v), 32-bit indices and, where a mesh has them, one colour per vertex.
struct Mesh {
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<glm::vec4> colors;

    std::uint32_t VertexCount() const { return static_cast<std::uint32_t>(vertices.size() / 5); }
    // Appends the quad x0..x1, y_top..y_bottom as top-left, bottom-left, bottom-right,
    // top-right with the indices b, b+1, b+2, b+2, b+3, b; with a colour, four of it.
    void AddQuad(float x0, float x1, float y_top, float y_bottom, const glm::vec4* color);
    // A line segment (two vertices, two indices) in one colour.
    void AddLine(float x0, float y0, float x1, float y1, const glm::vec4& color);
    void Append(const Mesh& other);  // indices offset by this mesh's vertex count
    // Room for `quads` more quads (with colours when `colored`): a long run's geometry is
    // then written once, not copied as it grows.
    void ReserveQuads(std::size_t quads, bool colored);
};

// A double as a float, clamped to the float range (NaN stays NaN): casting a value
// beyond it is undefined.
inline float ToFloat(double v) {
    return std::isnan(v) ? static_cast<float>(v) : static_cast<float>(std::clamp(v, -double(FLT_MAX), double(FLT_MAX)));
}

// Height in model units of a mass, for a drawing total.
float MassHeight(double mass, double total);
