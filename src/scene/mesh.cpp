/*
 * Builds flat arrays of quads and lines whose indices refer to vertices by position. The builders
 * read the vertex count before they append, since it is the index of the first new vertex. Colours
 * match vertices by position too, so they stay in step only when everything put in a mesh brings
 * its colours.
 */
#include "mesh.h"

#include <cmath>

namespace {
constexpr float kZ = 0.5f;
constexpr double kPi = 3.14159265358979323846;
}  // namespace

// The division is in double and its result clamped, so a zero total causes no undefined cast. Mass
// 25 of total 100 gives 25000 / 100 = 250 units.
float MassHeight(double mass, double total) {
    const float scaled = ToFloat(mass) * 1000.0f;
    return ToFloat(static_cast<double>(scaled) / total);
}

void Mesh::AddQuad(float x0, float x1, float y_top, float y_bottom, const glm::vec4* color) {
    const std::uint32_t b = VertexCount();
    const float v[20] = {x0, y_top, kZ, 0, 0, x0, y_bottom, kZ, 0, 1, x1, y_bottom, kZ, 1, 1, x1, y_top, kZ, 1, 0};
    vertices.insert(vertices.end(), v, v + 20);
    const std::uint32_t i[6] = {b, b + 1, b + 2, b + 2, b + 3, b};
    indices.insert(indices.end(), i, i + 6);
    if (color) colors.insert(colors.end(), 4, *color);
}

void Mesh::AddLine(float x0, float y0, float x1, float y1, const glm::vec4& color) {
    const std::uint32_t b = VertexCount();
    const float v[10] = {x0, y0, kZ, 0, 1, x1, y1, kZ, 1, 0};
    vertices.insert(vertices.end(), v, v + 10);
    indices.push_back(b);
    indices.push_back(b + 1);
    colors.insert(colors.end(), 2, color);
}

void Mesh::ReserveQuads(std::size_t quads, bool colored) {
    vertices.reserve(vertices.size() + quads * 20);
    indices.reserve(indices.size() + quads * 6);
    if (colored) colors.reserve(colors.size() + quads * 4);
}

void Mesh::Append(const Mesh& other) {
    const std::uint32_t b = VertexCount();
    vertices.reserve(vertices.size() + other.vertices.size());
    indices.reserve(indices.size() + other.indices.size());
    colors.reserve(colors.size() + other.colors.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    // With four vertices here already, the other mesh's index 2 becomes 6.
    for (std::uint32_t i : other.indices) indices.push_back(b + i);
    colors.insert(colors.end(), other.colors.begin(), other.colors.end());
}
