#include "rect_painter.h"

#include <glad/gl.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "shader.h"

namespace {
// One vertex shader for every kind of shape: its quad, in the viewport's pixels. `area`, where
// given, is the part drawn.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 corner;
layout(location = 1) in vec4 rect;
layout(location = 2) in vec4 colour;
layout(location = 3) in vec4 area;
uniform vec4 viewport;
uniform int kind;
flat out vec4 v_rect;
flat out vec4 v_colour;
out vec2 v_texel;  // an image's: where in it, 0 to 1
void main() {
    vec2 lo = rect.xy, hi = rect.zw;
    if (kind == 2) { lo = rect.xy - rect.z; hi = rect.xy + rect.z; }  // a disc: centre, radius
    // Every pixel the shape touches, whole (a quad and an image lie as given).
    if (kind != 0 && kind != 3) { lo = floor(lo); hi = ceil(hi); }
    if (area.z > area.x) { lo = area.xy; hi = area.zw; }
    vec2 p = mix(lo, hi, corner);
    v_rect = rect;
    v_colour = colour;
    v_texel = kind == 3 ? (p - rect.xy) / (rect.zw - rect.xy) : vec2(0.0);
    gl_Position = vec4((p - viewport.xy) / viewport.zw * 2.0 - 1.0, 0.0, 1.0);
})";
// A fragment shader for each kind, none branching on the kind: a software GL would test
// every branch at every pixel. Each is the head below and a body of its own.
const char* kFragmentHead = R"(#version 330 core
flat in vec4 v_rect;
flat in vec4 v_colour;
out vec4 colour;
// The share of this pixel that the rectangle v_rect covers.
float Share() {
    vec2 f = gl_FragCoord.xy;
    vec2 d = max(min(v_rect.zw, f + 0.5) - max(v_rect.xy, f - 0.5), 0.0);
    return d.x * d.y;
}
)";
// 0: the rectangle as a quad of its colour.
const char* kFlat = R"(
void main() { colour = v_colour; })";
// 1: the rectangle's share of each pixel.
const char* kShare = R"(
void main() { colour = vec4(v_colour.rgb, v_colour.a * Share()); })";
// 2: a disc (rect: centre, radius). Along its edge, each pixel takes the share of it on
// the inner side of the edge's tangent there: exact for a straight edge, and within a hair
// of it for the radii drawn (a supersampled edge cost a software GL more than the rest of
// the chamber).
const char* kDisc = R"(
void main() {
    vec2 f = gl_FragCoord.xy - v_rect.xy;
    float d = length(f);
    float s = v_rect.z - d;  // from the pixel's centre to the edge, inwards
    vec2 n = d > 0.0 ? abs(f) / d : vec2(1.0, 0.0);
    float a = max(n.x, n.y), b = min(n.x, n.y);
    float t = 0.5 * (a + b), u = 0.5 * (a - b), ab2 = max(2.0 * a * b, 1e-6);
    float share = abs(s) <= u ? 0.5 + s / a
                : s > 0.0 ? 1.0 - (max(t - s, 0.0) * max(t - s, 0.0)) / ab2
                          : (max(t + s, 0.0) * max(t + s, 0.0)) / ab2;
    colour = vec4(v_colour.rgb, v_colour.a * clamp(share, 0.0, 1.0));
})";
// 3: an image's texels (rect: where the whole image lies, whatever part is drawn),
// sampled at the pixel's centre, the nearest texel is the pixel's own. (A software GL
// samples an interpolated place cheaper than it fetches a texel at a computed one.)
const char* kImage = R"(
in vec2 v_texel;
uniform sampler2D image;
void main() { colour = texture(image, v_texel); })";
const char* const kFragments[] = {kFlat, kShare, kDisc, kImage};

// Tiles' bands (CoverBand): whole pixels, the bottom row, the rows between and the top row
// each in a colour of its own, and so again in the last column where it has its own.
const char* kBandVertex = R"(#version 330 core
layout(location = 0) in vec2 corner;
layout(location = 1) in vec4 rect;
layout(location = 2) in vec4 low;
layout(location = 3) in vec4 mid;
layout(location = 4) in vec4 high;
layout(location = 5) in float right_x;
layout(location = 6) in vec4 right_low;
layout(location = 7) in vec4 right_mid;
layout(location = 8) in vec4 right_high;
uniform vec4 viewport;
flat out vec3 v_rows;  // where the rows between begin and end, where the last column begins
flat out vec4 v_low, v_mid, v_high, v_rlow, v_rmid, v_rhigh;
void main() {
    v_rows = vec3(rect.y + 1.0, rect.w - 1.0, right_x);
    v_low = low;
    v_mid = mid;
    v_high = high;
    v_rlow = right_low;
    v_rmid = right_mid;
    v_rhigh = right_high;
    gl_Position = vec4((mix(rect.xy, rect.zw, corner) - viewport.xy) / viewport.zw * 2.0 - 1.0, 0.0, 1.0);
})";
const char* kBandFragment = R"(#version 330 core
flat in vec3 v_rows;
flat in vec4 v_low, v_mid, v_high, v_rlow, v_rmid, v_rhigh;
out vec4 colour;
void main() {
    float y = gl_FragCoord.y;
    bool right = gl_FragCoord.x > v_rows.z;
    vec4 low = right ? v_rlow : v_low, mid = right ? v_rmid : v_mid, high = right ? v_rhigh : v_high;
    colour = y < v_rows.x ? low : (y > v_rows.y ? high : mid);
})";
}  // namespace

std::uint64_t RectPainter::draw_calls = 0;

RectPainter::~RectPainter() {
    for (Program& p : programs)
        if (p.id) glDeleteProgram(p.id);
    for (GLuint* a : {&vao, &band_vao})
        if (*a) glDeleteVertexArrays(1, a);
    for (GLuint* b : {&corners, &instance_buffer, &band_buffer})
        if (*b) glDeleteBuffers(1, b);
}

void RectPainter::Initialize() {
    for (int k = 0; k < kKinds; ++k) {
        Program& p = programs[k];
        if (k == kBandKind) {
            p.id = BuildProgram(kBandVertex, kBandFragment,
                                {{0, "corner"}, {1, "rect"}, {2, "low"}, {3, "mid"}, {4, "high"}, {5, "right_x"},
                                 {6, "right_low"}, {7, "right_mid"}, {8, "right_high"}});
        } else {
            const std::string fragment = std::string(kFragmentHead) + kFragments[k];
            p.id = BuildProgram(kVertex, fragment.c_str(), {{0, "corner"}, {1, "rect"}, {2, "colour"}, {3, "area"}});
        }
        p.viewport = glGetUniformLocation(p.id, "viewport");
        if (k == kBandKind) continue;
        glUseProgram(p.id);
        glUniform1i(glGetUniformLocation(p.id, "kind"), k);
        glUniform1i(glGetUniformLocation(p.id, "image"), 0);
    }
    glUseProgram(0);
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    const float unit[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    glGenBuffers(1, &corners);
    glBindBuffer(GL_ARRAY_BUFFER, corners);
    glBufferData(GL_ARRAY_BUFFER, sizeof(unit), unit, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    glGenBuffers(1, &instance_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer);
    const GLsizei stride = sizeof(Instance);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(CoverRect, colour)));
    glVertexAttribDivisor(2, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Instance, area)));
    glVertexAttribDivisor(3, 1);
    glEnableVertexAttribArray(3);
    // The bands' own: a rectangle, its colours and where its last column begins.
    glGenVertexArrays(1, &band_vao);
    glBindVertexArray(band_vao);
    glBindBuffer(GL_ARRAY_BUFFER, corners);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    glGenBuffers(1, &band_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, band_buffer);
    const std::size_t fields[8] = {0, offsetof(CoverBand, low), offsetof(CoverBand, mid), offsetof(CoverBand, high),
                                   offsetof(CoverBand, right_x), offsetof(CoverBand, right_low),
                                   offsetof(CoverBand, right_mid), offsetof(CoverBand, right_high)};
    for (GLuint i = 0; i < 8; ++i) {
        glVertexAttribPointer(i + 1, i == 4 ? 1 : 4, GL_FLOAT, GL_FALSE, sizeof(CoverBand), reinterpret_cast<void*>(fields[i]));
        glVertexAttribDivisor(i + 1, 1);
        glEnableVertexAttribArray(i + 1);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}

RectPainter::Program& RectPainter::Use(Kind kind, const int viewport[4]) {
    Program& p = programs[kind];
    glUseProgram(p.id);
    // Set only when it changes: each change is new constants for a software GL to take in.
    if (!std::equal(viewport, viewport + 4, p.viewport_set)) {
        glUniform4f(p.viewport, static_cast<float>(viewport[0]), static_cast<float>(viewport[1]),
                    static_cast<float>(viewport[2]), static_cast<float>(viewport[3]));
        std::copy(viewport, viewport + 4, p.viewport_set);
    }
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    return p;
}

void RectPainter::Draw(const void* list, std::size_t count, std::size_t size) {
    if (count == 0) return;
    // Storage of its own each time: the shapes of one draw do not wait for the last one's drawing.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * size), list, GL_STREAM_DRAW);
    ++draw_calls;
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
}

void RectPainter::Draw(const std::vector<Instance>& list) { Draw(list.data(), list.size(), sizeof(Instance)); }

namespace {
// An all-zero area fails the vertex shader's test of area.z > area.x, so the shape's own bounds
// are drawn. `out` is handed back to be passed straight to Draw, and its capacity is reused from
// call to call.
std::vector<RectPainter::Instance>& Wrapped(const std::vector<CoverRect>& rects, std::vector<RectPainter::Instance>& out) {
    out.clear();
    for (const CoverRect& r : rects) out.push_back({r, {0, 0, 0, 0}});
    return out;
}
}  // namespace

void RectPainter::Tiles(const std::vector<CoverRect>& rects, const float background[3], const int viewport[4]) {
    if (rects.empty()) return;
    // Every pixel's colour worked out beforehand, drawn in one unblended draw.
    cover.Compose(rects, glm::vec3(background[0], background[1], background[2]), bands);
    Use(kBandKind, viewport);
    glBindVertexArray(band_vao);
    glBindBuffer(GL_ARRAY_BUFFER, band_buffer);
    glDisable(GL_BLEND);
    Draw(bands.data(), bands.size(), sizeof(CoverBand));
    glEnable(GL_BLEND);
    glBindVertexArray(0);
}

void RectPainter::Adds(const std::vector<CoverRect>& rects, const int viewport[4]) {
    if (rects.empty()) return;
    Use(kShareKind, viewport);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    Draw(Wrapped(rects, instances_made));
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(0);
}

void RectPainter::Rects(const std::vector<CoverRect>& rects, const int viewport[4], bool exact) {
    if (rects.empty()) return;
    Use(exact ? kShareKind : kFlatKind, viewport);
    Draw(Wrapped(rects, instances_made));
    glBindVertexArray(0);
}

void RectPainter::Disc(float cx, float cy, float r, const glm::vec4& colour, const int viewport[4]) {
    if (!(r > 0)) return;
    CoverRect disc{cx, cy, r, 0, colour};
    Use(kDiscKind, viewport);
    Draw(Wrapped({disc}, instances_made));
    glBindVertexArray(0);
}

void RectPainter::Image(unsigned int texture, int x, int y, int width, int height, int rows, int opaque_rows,
                        const int viewport[4]) {
    rows = std::clamp(rows, 0, height);
    if (width <= 0 || rows <= 0) return;
    opaque_rows = std::clamp(opaque_rows, 0, rows);
    Use(kImageKind, viewport);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The whole texture's place, whatever part of it is drawn.
    const CoverRect whole{static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + width),
                          static_cast<float>(y + height), glm::vec4(1)};
    if (opaque_rows > 0) {
        glDisable(GL_BLEND);
        instances_made.assign(1, {whole, {whole.x0, whole.y0, whole.x1, whole.y0 + opaque_rows}});
        Draw(instances_made);
        glEnable(GL_BLEND);
    }
    if (opaque_rows < rows) {
        // Premultiplied: the image's colour plus what its coverage leaves of the rest.
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        instances_made.assign(1, {whole, {whole.x0, whole.y0 + opaque_rows, whole.x1, whole.y0 + rows}});
        Draw(instances_made);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    glBindVertexArray(0);
}
