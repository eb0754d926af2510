/*
 * Keeps a mesh in CPU vectors until it is uploaded, then draws it from GL buffers. AddVertices
 * gathers the data, CreateBuffers moves it to the GPU and empties the vectors, and the colour
 * calls then attach a colour buffer to the same vertex array, so they come after CreateBuffers.
 * The Render functions all go through Draw, which reads 32-bit indices. Everything but AddVertices
 * needs a current GL context once buffers exist.
 */
#include "vertex_array_object.h"

#include <glad/gl.h>

#include <cmath>
#include <utility>

namespace {
// Attribute locations: the shader's inputs must be bound to these same numbers.
constexpr GLuint kPosition = 4, kColor = 5, kTexCoord = 6;
}

VertexArrayObject::~VertexArrayObject() { Release(); }

// The members' zero defaults are set before this assignment, so its Release finds nothing to
// delete.
VertexArrayObject::VertexArrayObject(VertexArrayObject&& other) noexcept { *this = std::move(other); }

VertexArrayObject& VertexArrayObject::operator=(VertexArrayObject&& other) noexcept {
    if (this != &other) {
        // The names held so far are deleted first, as overwriting them would leak their buffers.
        // The source is left with zeros, so its destructor deletes nothing.
        Release();
        vertex_array = std::exchange(other.vertex_array, 0);
        vertex_buffer = std::exchange(other.vertex_buffer, 0);
        index_buffer = std::exchange(other.index_buffer, 0);
        color_buffer = std::exchange(other.color_buffer, 0);
        index_count = std::exchange(other.index_count, 0);
        color_count = std::exchange(other.color_count, 0);
        vertex_count = std::exchange(other.vertex_count, 0);
        vertices = std::move(other.vertices);
        indices = std::move(other.indices);
    }
    return *this;
}

// Zero means "no object": an instance that never got buffers makes no GL call here, and a second
// Release does nothing.
void VertexArrayObject::Release() {
    if (vertex_array) glDeleteVertexArrays(1, &vertex_array);
    if (vertex_buffer) glDeleteBuffers(1, &vertex_buffer);
    if (index_buffer) glDeleteBuffers(1, &index_buffer);
    if (color_buffer) glDeleteBuffers(1, &color_buffer);
    vertex_array = vertex_buffer = index_buffer = color_buffer = 0;
}

void VertexArrayObject::AddVertices(std::vector<float> new_vertices, std::vector<std::uint32_t> new_indices) {
    // The first mesh is taken as it is: a long run's geometry is not held twice.
    if (vertices.empty()) vertices = std::move(new_vertices);
    else vertices.insert(vertices.end(), new_vertices.begin(), new_vertices.end());
    // Appended indices are not shifted: a second mesh added after 4 vertices must already number
    // its own from 4.
    if (indices.empty()) indices = std::move(new_indices);
    else indices.insert(indices.end(), new_indices.begin(), new_indices.end());
    index_count = static_cast<std::int32_t>(indices.size());
}

void VertexArrayObject::CreateBuffers() {
    glGenVertexArrays(1, &vertex_array);
    glBindVertexArray(vertex_array);
    glGenBuffers(1, &vertex_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    // A vertex is five floats, x y z u v: the stride is 20 bytes and the texture coordinates start
    // at byte 12.
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(kTexCoord);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glGenBuffers(1, &index_buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    index_count = static_cast<std::int32_t>(indices.size());
    vertex_count = static_cast<std::int32_t>(vertices.size() / 5);
    // Assigning new vectors gives the memory back; clear() would keep the capacity.
    vertices = std::vector<float>();
    indices = std::vector<std::uint32_t>();
}

// Replaces any earlier colours. With per_instance the attribute advances once per instance, else
// once per vertex, and then there must be a colour for each vertex drawn.
void VertexArrayObject::UploadColors(const glm::vec4* colors, std::size_t count, bool per_instance) {
    if (color_buffer) {
        glBindVertexArray(vertex_array);
        glDeleteBuffers(1, &color_buffer);
        color_buffer = 0;
    }
    color_count = static_cast<std::int32_t>(count);
    glBindVertexArray(vertex_array);
    glGenBuffers(1, &color_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, color_buffer);
    // Four bytes a colour, as the framebuffer keeps them: a quarter of four floats, for
    // the millions of vertices of a long run.
    std::vector<std::uint8_t> bytes(count * 4);
    for (std::size_t i = 0; i < count; ++i)
        for (int k = 0; k < 4; ++k) {
            // Clamped to 0..1 before scaling, so the byte cannot wrap: 0.5 gives 128, 1.7 gives
            // 255, and a NaN fails both tests and gives 0.
            const float v = colors[i][k];
            bytes[i * 4 + static_cast<std::size_t>(k)] =
                static_cast<std::uint8_t>(std::lround(255.0f * (v > 1.0f ? 1.0f : v > 0.0f ? v : 0.0f)));
        }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes.size()), bytes.data(), GL_STATIC_DRAW);
    // GL_TRUE normalises the bytes, so the shader reads 255 as 1.0.
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, 4, nullptr);
    glEnableVertexAttribArray(kColor);
    glVertexAttribDivisor(kColor, per_instance ? 1 : 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}

void VertexArrayObject::CreateColorBuffer(const std::vector<glm::vec4>& colors, bool per_instance) {
    UploadColors(colors.data(), colors.size(), per_instance);
}

// One colour repeated for count vertices; a negative count gives an empty buffer.
void VertexArrayObject::CreateColorBuffer(glm::vec4 color, int count) {
    std::vector<glm::vec4> colors(count > 0 ? static_cast<std::size_t>(count) : 0, color);
    UploadColors(colors.data(), colors.size(), false);
}

std::uint64_t VertexArrayObject::draw_calls = 0;

void VertexArrayObject::Draw(unsigned int mode, std::uint32_t count, std::uint32_t first) const {
    ++draw_calls;
    glBindVertexArray(vertex_array);
    // Needed at each draw: CreateBuffers unbinds the index buffer while the vertex array is still
    // bound, so the array does not remember it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer);
    // first counts indices, while GL wants a byte offset: 6 becomes 24.
    glDrawElements(mode, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(first) * sizeof(std::uint32_t)));
}

void VertexArrayObject::Render(std::uint32_t count, std::uint32_t first) const { Draw(GL_TRIANGLES, count, first); }
void VertexArrayObject::RenderLineLoop(std::uint32_t count, std::uint32_t first) const { Draw(GL_LINE_LOOP, count, first); }
void VertexArrayObject::RenderTriangleFan(std::uint32_t count, std::uint32_t first) const {
    Draw(GL_TRIANGLE_FAN, count, first);
}
void VertexArrayObject::Render() const { Draw(GL_TRIANGLES, static_cast<std::uint32_t>(index_count), 0); }
void VertexArrayObject::RenderLines() const { Draw(GL_LINES, static_cast<std::uint32_t>(index_count), 0); }

