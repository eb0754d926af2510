#include "rect_painter.h"

#include <glad/gl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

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
void main() {
    vec2 lo = rect.xy, hi = rect.zw;
    if (kind == 2) { lo = rect.xy - rect.z; hi = rect.xy + rect.z; }  // a disc: centre, radius
    // Every pixel the shape touches, whole (a quad and an image lie as given).
    if (kind != 0 && kind != 3) { lo = floor(lo); hi = ceil(hi); }
    if (area.z > area.x) { lo = area.xy; hi = area.zw; }
    vec2 p = mix(lo, hi, corner);
    v_rect = rect;
    v_colour = colour;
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
// 2: a disc (rect: centre, radius).
const char* kDisc = R"(
void main() {
    vec2 f = gl_FragCoord.xy;
    float r = v_rect.z;
    float d = length(f - v_rect.xy);
    float share = d < r - 0.75 ? 1.0 : 0.0;
    if (d >= r - 0.75 && d <= r + 0.75) {
        // The edge's pixels: the share of 8 x 8 points inside.
        float inside = 0.0;
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j)
                if (length(f - 0.5 + (vec2(i, j) + 0.5) / 8.0 - v_rect.xy) <= r) inside += 1.0;
        share = inside / 64.0;
    }
    colour = vec4(v_colour.rgb, v_colour.a * share);
})";
// 3: an image's texels, relative to its corner (rect: its pixels) whatever part is drawn.
const char* kImage = R"(
uniform sampler2D image;
void main() { colour = texelFetch(image, ivec2(gl_FragCoord.xy - v_rect.xy), 0); })";
// 4: a tile's share of each pixel as what it adds to the background there (take 0), or
// takes from it (take 1).
const char* kTileEdge = R"(
uniform vec3 background;
uniform float take;
void main() {
    vec3 change = (v_colour.rgb - background) * (1.0 - 2.0 * take);
    colour = vec4(max(change, 0.0), Share());
})";
const char* const kFragments[] = {kFlat, kShare, kDisc, kImage, kTileEdge};
}  // namespace

std::uint64_t RectPainter::draw_calls = 0;

RectPainter::~RectPainter() {
    for (Program& p : programs)
        if (p.id) glDeleteProgram(p.id);
    if (vao) glDeleteVertexArrays(1, &vao);
    for (GLuint* b : {&corners, &instance_buffer})
        if (*b) glDeleteBuffers(1, b);
}

void RectPainter::Initialize() {
    for (int k = 0; k < kKinds; ++k) {
        Program& p = programs[k];
        const std::string fragment = std::string(kFragmentHead) + kFragments[k];
        p.id = BuildProgram(kVertex, fragment.c_str(), {{0, "corner"}, {1, "rect"}, {2, "colour"}, {3, "area"}});
        p.viewport = glGetUniformLocation(p.id, "viewport");
        p.background = glGetUniformLocation(p.id, "background");
        p.take = glGetUniformLocation(p.id, "take");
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
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}

const RectPainter::Program& RectPainter::Use(Kind kind, const int viewport[4]) {
    const Program& p = programs[kind];
    glUseProgram(p.id);
    glUniform4f(p.viewport, static_cast<float>(viewport[0]), static_cast<float>(viewport[1]),
                static_cast<float>(viewport[2]), static_cast<float>(viewport[3]));
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    return p;
}

void RectPainter::Draw(const std::vector<Instance>& list) {
    if (list.empty()) return;
    const std::size_t bytes = list.size() * sizeof(Instance);
    // Orphaned each time: the shapes of one draw do not wait for the last one's drawing.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max(bytes, instance_bytes)), nullptr, GL_STREAM_DRAW);
    instance_bytes = std::max(bytes, instance_bytes);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.data());
    ++draw_calls;
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(list.size()));
}

namespace {
std::vector<RectPainter::Instance>& Wrapped(const std::vector<CoverRect>& rects, std::vector<RectPainter::Instance>& out) {
    out.clear();
    for (const CoverRect& r : rects) out.push_back({r, {0, 0, 0, 0}});
    return out;
}
}  // namespace

void RectPainter::Tiles(const std::vector<CoverRect>& rects, const float background[3], const int viewport[4]) {
    if (rects.empty()) return;
    // A tile's whole pixels take its colour as it is; only the pixels along its edges take
    // shares: the background plus each tile's share of (its colour - the background), what
    // it adds in one pass and what it takes in another, as blending cannot add a negative.
    interiors.clear();
    instances_made.clear();
    // Two tiles side by side (wallrock slices, melt columns) share the pixel column between
    // them: over the rows both fill, it is theirs alone and takes both their shares at once,
    // as a flat colour, instead of each tile's edge in both passes.
    auto whole = [](const CoverRect& r) {
        return std::ceil(r.x0) < std::floor(r.x1) && std::ceil(r.y0) < std::floor(r.y1);
    };
    std::unordered_map<float, std::vector<std::size_t>> by_left;  // tiles with a whole pixel, by a fractional left edge
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (whole(rects[i]) && rects[i].x0 != std::floor(rects[i].x0)) by_left[rects[i].x0].push_back(i);
    // The rows of each tile's left and right columns taken so (whole rows: y0, y1).
    shared_rows.assign(2 * rects.size(), {});
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const CoverRect& a = rects[i];
        if (!whole(a)) continue;
        const auto found = by_left.find(a.x1);
        if (found == by_left.end()) continue;
        for (std::size_t j : found->second) {
            const CoverRect& b = rects[j];
            const float y0 = std::max(std::ceil(a.y0), std::ceil(b.y0)), y1 = std::min(std::floor(a.y1), std::floor(b.y1));
            if (j == i || !(y1 > y0)) continue;
            const float column = std::floor(a.x1), share = a.x1 - column;  // a's share; the rest is b's
            const glm::vec3 mixed = glm::vec3(a.colour) * share + glm::vec3(b.colour) * (1.0f - share);
            interiors.push_back({{column, y0, column + 1, y1, glm::vec4(mixed, 1.0f)}, {0, 0, 0, 0}});
            shared_rows[2 * i + 1].push_back({y0, y1});
            shared_rows[2 * j].push_back({y0, y1});
        }
    }
    // A column's rows that no neighbour took, as edge pieces of the tile.
    auto column_edges = [&](const CoverRect& r, std::vector<std::pair<float, float>>& taken, float c0, float c1, float y0,
                            float y1) {
        std::sort(taken.begin(), taken.end());
        float from = y0;
        for (const auto& [t0, t1] : taken) {
            if (t0 > from) instances_made.push_back({r, {c0, from, c1, t0}});
            from = std::max(from, t1);
        }
        if (y1 > from) instances_made.push_back({r, {c0, from, c1, y1}});
    };
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const CoverRect& r = rects[i];
        const float x0 = std::floor(r.x0), x1 = std::ceil(r.x1), y0 = std::floor(r.y0), y1 = std::ceil(r.y1);
        const float ix0 = std::ceil(r.x0), ix1 = std::floor(r.x1), iy0 = std::ceil(r.y0), iy1 = std::floor(r.y1);
        if (!whole(r)) {
            instances_made.push_back({r, {x0, y0, x1, y1}});
            continue;
        }
        interiors.push_back({{ix0, iy0, ix1, iy1, glm::vec4(glm::vec3(r.colour), 1.0f)}, {0, 0, 0, 0}});
        const float strips[2][4] = {{x0, y0, x1, iy0}, {x0, iy1, x1, y1}};
        for (const auto& a : strips)
            if (a[2] > a[0] && a[3] > a[1]) instances_made.push_back({r, {a[0], a[1], a[2], a[3]}});
        if (ix0 > x0) column_edges(r, shared_rows[2 * i], x0, ix0, iy0, iy1);
        if (x1 > ix1) column_edges(r, shared_rows[2 * i + 1], ix1, x1, iy0, iy1);
    }
    // Whole pixels take the tile's colour as it is, every tile's in one draw (on a software
    // GL, cheaper than a scissored clear each: a draw of its own).
    Use(kFlatKind, viewport);
    glDisable(GL_BLEND);
    Draw(interiors);
    glEnable(GL_BLEND);
    // Each pass draws only the edges that add (or take) something: a tile brighter than
    // the background in every channel takes nothing from it.
    const glm::vec3 under(background[0], background[1], background[2]);
    takes.clear();
    for (const Instance& in : instances_made)
        if (glm::any(glm::lessThan(glm::vec3(in.shape.colour), under))) takes.push_back(in);
    instances_made.erase(std::remove_if(instances_made.begin(), instances_made.end(),
                                        [&](const Instance& in) {
                                            return !glm::any(glm::greaterThan(glm::vec3(in.shape.colour), under));
                                        }),
                         instances_made.end());
    const Program& edge = Use(kTileEdgeKind, viewport);
    glUniform3f(edge.background, background[0], background[1], background[2]);
    glUniform1f(edge.take, 0.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    Draw(instances_made);
    glUniform1f(edge.take, 1.0f);
    glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
    Draw(takes);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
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

void RectPainter::Image(unsigned int texture, int x, int y, int width, int height, int opaque_rows,
                        const int viewport[4]) {
    if (width <= 0 || height <= 0) return;
    opaque_rows = std::clamp(opaque_rows, 0, height);
    Use(kImageKind, viewport);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Texels are fetched relative to the image's corner, whatever part is drawn.
    const CoverRect corner{static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + width),
                           static_cast<float>(y + height), glm::vec4(1)};
    if (opaque_rows > 0) {
        glDisable(GL_BLEND);
        instances_made.assign(1, {corner, {corner.x0, corner.y0, corner.x1, corner.y0 + opaque_rows}});
        Draw(instances_made);
        glEnable(GL_BLEND);
    }
    if (opaque_rows < height) {
        // Premultiplied: the image's colour plus what its coverage leaves of the rest.
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        instances_made.assign(1, {corner, {corner.x0, corner.y0 + opaque_rows, corner.x1, corner.y1}});
        Draw(instances_made);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    glBindVertexArray(0);
}
