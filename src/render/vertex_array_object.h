#pragma once
// One OpenGL vertex array with its vertex, index and optional colour buffers, and the
// CPU-side vertices and indices they are filled from. Indices are 32-bit, so one object
// can hold a whole run's geometry. Move-only: exactly one object owns its GL names.

#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

class VertexArrayObject {
public:
    VertexArrayObject() = default;
    virtual ~VertexArrayObject();
    VertexArrayObject(const VertexArrayObject&) = delete;
    VertexArrayObject& operator=(const VertexArrayObject&) = delete;
    VertexArrayObject(VertexArrayObject&& other) noexcept;
    VertexArrayObject& operator=(VertexArrayObject&& other) noexcept;

    // CPU side (no GL calls).
    // Appends vertices and indices as given: indices are absolute, not offset.
    void AddVertices(std::vector<float> new_vertices, std::vector<std::uint32_t> new_indices);

    // GL side.
    void CreateBuffers();
    void CreateColorBuffer(const std::vector<glm::vec4>& colors, bool per_instance);
    void CreateColorBuffer(glm::vec4 color, int count);

    void Render(std::uint32_t count, std::uint32_t first) const;
    void RenderLineLoop(std::uint32_t count, std::uint32_t first) const;
    void RenderTriangleFan(std::uint32_t count, std::uint32_t first) const;
    void Render() const;
    void RenderLines() const;

    unsigned int vertex_array = 0;
    unsigned int vertex_buffer = 0;
    unsigned int index_buffer = 0;
    unsigned int color_buffer = 0;
    std::int32_t index_count = 0;
    std::int32_t color_count = 0;
    std::int32_t vertex_count = 0;
    // Until CreateBuffers: then they are in the buffers, and these are emptied (a run's
    // geometry would otherwise be held twice).
    std::vector<float> vertices;
    std::vector<std::uint32_t> indices;

    // Draw calls issued by all objects, for measuring a frame's cost.
    static std::uint64_t draw_calls;

private:
    void Release();
    void Draw(unsigned int mode, std::uint32_t count, std::uint32_t first) const;
    void UploadColors(const glm::vec4* colors, std::size_t count, bool per_instance);
};
