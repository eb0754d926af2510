/*
 * Draws rectangles, discs and images as instanced four-vertex strips with one shader program,
 * whose mode uniform picks how far each strip reaches and how its pixels are coloured. A drawing
 * method fills a list of instances, calls Use to bind the program and buffers, changes the
 * blending where it needs to, and has Draw upload and issue the list. Initialize must have run
 * before any of them. Use sets the blend function but does not enable blending, so the caller has
 * it on for shares of a pixel to work. Tiles also clears whole pixels directly, through the
 * scissor box.
 */
#include "rect_painter.h"

#include <glad/gl.h>

#include <algorithm>
#include <cmath>

#include "shader.h"

namespace {
// mode 0: the rectangle as a quad; 1: its share of each pixel; 2: a disc (rect = centre, radius);
// 3: an image's texels (rect = its pixels); 4 and 5: a tile's share of each pixel as what it
// adds to and takes from the background there.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 corner;
layout(location = 1) in vec4 rect;
layout(location = 2) in vec4 colour;
layout(location = 3) in vec4 area;
uniform vec4 viewport;
uniform int mode;
flat out vec4 v_rect;
flat out vec4 v_colour;
void main() {
    vec2 lo = rect.xy, hi = rect.zw;
    if (mode == 2) { lo = rect.xy - rect.z; hi = rect.xy + rect.z; }
    // Every pixel the shape touches, whole.
    if (mode == 1 || mode == 2 || mode >= 4) { lo = floor(lo); hi = ceil(hi); }
    if (area.z > area.x) { lo = area.xy; hi = area.zw; }
    vec2 p = mix(lo, hi, corner);
    v_rect = rect;
    v_colour = colour;
    gl_Position = vec4((p - viewport.xy) / viewport.zw * 2.0 - 1.0, 0.0, 1.0);
})";
// gl_FragCoord is a pixel's centre, so f - 0.5 to f + 0.5 is its square and d the width and height
// of the overlap: a rectangle starting at x = 2.25 covers 0.75 of the width of the pixel centred
// at 2.5. For a disc, half a pixel's diagonal is about 0.71, so a centre more than 0.75 from the
// edge means a pixel wholly inside or outside, and only the ring between needs its 64 points
// counted.
const char* kFragment = R"(#version 330 core
flat in vec4 v_rect;
flat in vec4 v_colour;
uniform int mode;
uniform sampler2D image;
uniform vec3 background;
out vec4 colour;
void main() {
    vec2 f = gl_FragCoord.xy;
    if (mode == 0) {
        colour = v_colour;
    } else if (mode == 1) {
        vec2 d = max(min(v_rect.zw, f + 0.5) - max(v_rect.xy, f - 0.5), 0.0);
        colour = vec4(v_colour.rgb, v_colour.a * d.x * d.y);
    } else if (mode >= 4) {
        vec2 d = max(min(v_rect.zw, f + 0.5) - max(v_rect.xy, f - 0.5), 0.0);
        vec3 change = v_colour.rgb - background;
        colour = vec4(mode == 4 ? max(change, 0.0) : max(-change, 0.0), d.x * d.y);
    } else if (mode == 2) {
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
    } else {
        colour = texelFetch(image, ivec2(f - v_rect.xy), 0);
    }
})";
}  // namespace

std::uint64_t RectPainter::draw_calls = 0;

RectPainter::~RectPainter() {
    // The names stay 0 until Initialize, so a painter that was never set up makes no GL calls
    // here.
    if (program) glDeleteProgram(program);
    if (vao) glDeleteVertexArrays(1, &vao);
    for (GLuint* b : {&corners, &instance_buffer})
        if (*b) glDeleteBuffers(1, b);
}

void RectPainter::Initialize() {
    program = BuildProgram(kVertex, kFragment, {{0, "corner"}, {1, "rect"}, {2, "colour"}, {3, "area"}});
    mode_location = glGetUniformLocation(program, "mode");
    viewport_location = glGetUniformLocation(program, "viewport");
    texture_location = glGetUniformLocation(program, "image");
    background_location = glGetUniformLocation(program, "background");
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    // In strip order: two triangles that share the diagonal. The vertex shader uses each 0 or 1 to
    // choose between the low and high bound.
    const float unit[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    glGenBuffers(1, &corners);
    glBindBuffer(GL_ARRAY_BUFFER, corners);
    glBufferData(GL_ARRAY_BUFFER, sizeof(unit), unit, GL_STATIC_DRAW);
    // The attribute remembers the buffer bound at this moment, so binding the instance buffer next
    // does not disturb the corners.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);
    glGenBuffers(1, &instance_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer);
    const GLsizei stride = sizeof(Instance);
    // The shape comes first in Instance and its four coordinates first in the shape, so the
    // rectangle is at offset 0 and the colour's offset within CoverRect holds within Instance as
    // well.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    // A divisor of 1 moves on once per instance, while the corners, without one, move on at each
    // vertex.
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

void RectPainter::Use(int mode, const int viewport[4]) {
    glUseProgram(program);
    glUniform1i(mode_location, mode);
    glUniform4f(viewport_location, static_cast<float>(viewport[0]), static_cast<float>(viewport[1]),
                static_cast<float>(viewport[2]), static_cast<float>(viewport[3]));
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer);
    // Each use starts from ordinary alpha blending, so a method that wants another function sets
    // it after this call.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void RectPainter::Draw(const std::vector<Instance>& list) {
    if (list.empty()) return;
    const std::size_t bytes = list.size() * sizeof(Instance);
    // Orphaned each time: the shapes of one draw do not wait for the last one's drawing.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max(bytes, instance_bytes)), nullptr, GL_STREAM_DRAW);
    // The size only grows, so a short list after a long one still gets storage of the long one's
    // size.
    instance_bytes = std::max(bytes, instance_bytes);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.data());
    ++draw_calls;
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(list.size()));
}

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

// Where tiles A and C cover 0.25 and 0.75 of a pixel holding B, the result is B + 0.25 (A - B) +
// 0.75 (C - B) = 0.25 A + 0.75 C, so the background drops out. This holds only if the pixel really
// holds `background` beforehand. The alpha of a tile's colour plays no part.
void RectPainter::Tiles(const std::vector<CoverRect>& rects, const float background[3], const int viewport[4]) {
    if (rects.empty()) return;
    // A tile's whole pixels take its colour as it is; only the pixels along its edges take
    // shares: the background plus each tile's share of (its colour - the background), what
    // it adds in one pass and what it takes in another, as blending cannot add a negative.
    interiors.clear();
    instances_made.clear();
    for (const CoverRect& r : rects) {
        const float x0 = std::floor(r.x0), x1 = std::ceil(r.x1), y0 = std::floor(r.y0), y1 = std::ceil(r.y1);
        // The outer bounds take in each pixel touched, these only the pixels wholly covered: 2.25
        // to 5.5 gives 2 to 6 outside and 3 to 5 inside.
        const float ix0 = std::ceil(r.x0), ix1 = std::floor(r.x1), iy0 = std::ceil(r.y0), iy1 = std::floor(r.y1);
        // No pixel is wholly covered, as from 2.25 to 3.5, where both inner bounds are 3: the
        // whole tile is drawn by shares.
        if (!(ix1 > ix0 && iy1 > iy0)) {
            instances_made.push_back({r, {x0, y0, x1, y1}});
            continue;
        }
        interiors.push_back({{ix0, iy0, ix1, iy1, r.colour}, {0, 0, 0, 0}});
        // The bottom and top strips take the corners, and the left and right ones only the rows
        // between, so no pixel gets a tile's share twice. A side that lies on a pixel boundary
        // gives an empty strip, which is dropped.
        const float strips[4][4] = {{x0, y0, x1, iy0}, {x0, iy1, x1, y1}, {x0, iy0, ix0, iy1}, {ix1, iy0, x1, iy1}};
        for (const auto& a : strips)
            if (a[2] > a[0] && a[3] > a[1]) instances_made.push_back({r, {a[0], a[1], a[2], a[3]}});
    }
    // Whole pixels are cleared to the tile's colour, within the scissor box in force:
    // the cheapest fill there is.
    GLint box[4] = {0, 0, 0, 0};
    GLfloat clear[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    const bool scissored = glIsEnabled(GL_SCISSOR_TEST);
    // A clear is limited by the scissor box and not by any geometry, so the test must be on even
    // if the caller had it off.
    glEnable(GL_SCISSOR_TEST);
    for (const Instance& in : interiors) {
        const CoverRect& r = in.shape;
        int x0 = static_cast<int>(r.x0), y0 = static_cast<int>(r.y0), x1 = static_cast<int>(r.x1), y1 = static_cast<int>(r.y1);
        // The box holds a corner and a size, hence the sums: a tile from 10 to 50 in a box at 20
        // of width 20 is cleared from 20 to 40.
        if (scissored) {
            x0 = std::max(x0, box[0]);
            y0 = std::max(y0, box[1]);
            x1 = std::min(x1, box[0] + box[2]);
            y1 = std::min(y1, box[1] + box[3]);
        }
        // A tile outside the caller's box ends up with a negative size, which glScissor rejects as
        // an error, leaving the box of the tile before in force.
        if (x1 <= x0 || y1 <= y0) continue;
        glScissor(x0, y0, x1 - x0, y1 - y0);
        glClearColor(r.colour.r, r.colour.g, r.colour.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glScissor(box[0], box[1], box[2], box[3]);
    if (!scissored) glDisable(GL_SCISSOR_TEST);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    Use(4, viewport);
    glUniform3f(background_location, background[0], background[1], background[2]);
    // The shader puts the share in alpha, so this adds the share of the positive difference and
    // keeps what is there.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    Draw(instances_made);
    glUniform1i(mode_location, 5);
    // Now the destination minus the share of the negative difference: background 0.8, tile 0.2 and
    // share 0.5 give 0.8 - 0.5 * 0.6 = 0.5.
    glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
    // The same instances, still in the buffer.
    ++draw_calls;
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(instances_made.size()));
    // Use does not set the equation, so left as it was it would turn later drawing into
    // subtraction.
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(0);
}

void RectPainter::Adds(const std::vector<CoverRect>& rects, const int viewport[4]) {
    if (rects.empty()) return;
    Use(1, viewport);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    Draw(Wrapped(rects, instances_made));
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(0);
}

void RectPainter::Rects(const std::vector<CoverRect>& rects, const int viewport[4], bool exact) {
    if (rects.empty()) return;
    // Without `exact`, the quad's edges are left to the rasteriser: a pixel or sample is coloured
    // when its centre or sample point is inside.
    Use(exact ? 1 : 0, viewport);
    Draw(Wrapped(rects, instances_made));
    glBindVertexArray(0);
}

void RectPainter::Disc(float cx, float cy, float r, const glm::vec4& colour, const int viewport[4]) {
    if (!(r > 0)) return;
    // In mode 2 the shader reads the third value as the radius and ignores the fourth.
    CoverRect disc{cx, cy, r, 0, colour};
    Use(2, viewport);
    Draw(Wrapped({disc}, instances_made));
    glBindVertexArray(0);
}

void RectPainter::Image(unsigned int texture, int x, int y, int width, int height, int opaque_rows,
                        const int viewport[4], bool skip_opaque) {
    if (width <= 0 || height <= 0) return;
    // Kept within the image so that the two draws below split its rows without overlap: of 100
    // rows with 30 opaque, 0 to 29 replace what is there and 30 to 99 are blended.
    opaque_rows = std::clamp(opaque_rows, 0, height);
    Use(3, viewport);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(texture_location, 0);
    // Texels are fetched relative to the image's corner, whatever part is drawn.
    const CoverRect corner{static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + width),
                           static_cast<float>(y + height), glm::vec4(1)};
    if (opaque_rows > 0 && !skip_opaque) {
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
