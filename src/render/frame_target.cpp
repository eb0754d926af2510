/*
 * Keeps the drawn chamber in a texture, so that a frame can be put together again without drawing
 * the chamber anew. Begin binds the buffer for a whole drawing, and Resolve then keeps the result
 * and composes the frame; BeginPart and KeepPart do the same for one box of a chamber already
 * kept. Compose and ComposeParts lay the copy over the left sampled_width pixels and the
 * background elsewhere, and Present brings the frame to the window. While `ok` is false,
 * framebuffer 0 takes the drawing instead and no chamber is kept.
 */
#include "frame_target.h"

#include <glad/gl.h>

#include <algorithm>
#include <cmath>

#include "shader.h"

namespace {
// A box of the kept chamber drawn at its own place: the quad from the box (pixels), each
// pixel its texel.
const char* kCopyVertex = R"(#version 330 core
uniform vec4 box;
uniform vec2 size;
void main() {
    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    gl_Position = vec4(mix(box.xy, box.zw, corner) / size * 2.0 - 1.0, 0.0, 1.0);
})";
// The frame's pixel coordinates serve directly as texel coordinates, so the copy is unscaled and
// unfiltered, and the chamber must start at the frame's lower left corner.
const char* kCopyFragment = R"(#version 330 core
uniform sampler2D chamber;
out vec4 colour;
void main() { colour = texelFetch(chamber, ivec2(gl_FragCoord.xy), 0); })";
}  // namespace

// The context the buffers were made in must be current, unless Release has already run and left
// nothing to delete.
FrameTarget::~FrameTarget() { Release(); }

// Rounds each channel to the nearest of 256 levels: 0.5 becomes 127.5, then 128, and is kept as
// 128/255. A colour already rounded stays the same, so Resolve can pass `background` back in
// through Compose.
void FrameTarget::KeepBackground(const float colour[3]) {
    // As the buffers hold it. A colour between two of theirs would be rounded one way by a
    // clear and the other by a drawing (llvmpipe clears by either, as the frame goes), and
    // a frame drawn in parts would differ from one drawn whole.
    for (int c = 0; c < 3; ++c) background[c] = std::round(std::clamp(colour[c], 0.0f, 1.0f) * 255.0f) / 255.0f;
}

// Zeroing the names makes a second call harmless and lets Make clean up after a partial failure.
// With the width at 0, the next Begin or Compose of a real size makes the buffers again.
void FrameTarget::Release() {
    for (GLuint* fbo : {&multisample_fbo, &chamber_fbo, &frame_fbo})
        if (*fbo) glDeleteFramebuffers(1, fbo);
    for (GLuint* rb : {&multisample_color, &frame_color})
        if (*rb) glDeleteRenderbuffers(1, rb);
    if (chamber_color) glDeleteTextures(1, &chamber_color);
    if (copy_program) glDeleteProgram(copy_program);
    if (copy_vao) glDeleteVertexArrays(1, &copy_vao);
    multisample_fbo = chamber_fbo = frame_fbo = multisample_color = chamber_color = frame_color = 0;
    copy_program = copy_vao = 0;
    ok = false;
    chamber_kept = false;
    width = height = sampled_width = samples = 0;
}

bool FrameTarget::Make(int w, int h, int sw) {
    Release();
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // The driver's limit caps the wish: 8 wanted where 4 are possible gives 4. At 0 no multisample
    // buffer is made.
    samples = std::max(0, std::min(wanted_samples, static_cast<int>(most)));
    // The names are written straight into the members, so that Release finds them even when the
    // framebuffer turns out incomplete.
    auto colour = [&](GLuint& fbo, GLuint& rb, int n, int cw) {
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        if (n > 0) glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, cw, h);
        else glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, cw, h);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };
    // The kept chamber is a texture, drawn into the frame (CopyChamber).
    auto texture = [&](GLuint& fbo, GLuint& tex, int cw) {
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        // The default minifying filter expects mipmaps; with only level 0 present the texture
        // would be incomplete and could not be read.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, cw, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };
    // At one sample the chamber is drawn straight into the buffer that keeps it.
    ok = (samples == 0 || colour(multisample_fbo, multisample_color, samples, sw)) && texture(chamber_fbo, chamber_color, sw) &&
         (window_frame || colour(frame_fbo, frame_color, 0, w));
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Out of memory or no such buffers: the window's framebuffer serves.
    while (glGetError() != GL_NO_ERROR) ok = false;
    if (!ok) Release();
    // The size is recorded after a failure too, since Release has just zeroed it. Otherwise Begin
    // and Compose would try the same failing allocation at every frame; as it is, they try again
    // once the size changes.
    width = w;
    height = h;
    sampled_width = sw;
    return ok;
}

// Starts a whole drawing of the chamber, `sw` pixels wide: 0 or less means the full width, and
// more than `w` is cut to `w`. False means that the drawing goes to framebuffer 0 at full width,
// or, for an empty size, that nothing was begun.
bool FrameTarget::Begin(int w, int h, const float colour[3], int sw) {
    if (w <= 0 || h <= 0) return false;
    sw = sw > 0 ? std::min(sw, w) : w;
    if (w != width || h != height || sw != sampled_width) Make(w, h, sw);
    KeepBackground(colour);
    glBindFramebuffer(GL_FRAMEBUFFER, ok ? DrawnFbo() : 0);
    if (ok) BeginFrame(sw, h, background);
    else BeginFrame(w, h, background);
    return ok;
}

void FrameTarget::Resolve() {
    // A scissor left on by the drawing would clip both the blit and the clearing that follow.
    glDisable(GL_SCISSOR_TEST);
    if (Keep()) Compose(width, height, background, sampled_width);
}

bool FrameTarget::KeepsChamber(int w, int h, int sw) const {
    sw = sw > 0 ? std::min(sw, w) : w;
    return ok && chamber_kept && w == width && h == height && sw == sampled_width;
}

// Marks the whole chamber as kept. Without a multisample buffer KeepPart has nothing to do,
// because the drawing already went into the texture.
bool FrameTarget::Keep() {
    if (!ok) return false;
    KeepPart({0, 0, sampled_width, height});
    chamber_kept = true;
    return true;
}

// Prepares one box of the kept chamber for redrawing; false means that it must be drawn whole. The
// viewport stays that of the whole chamber, so shapes land where a full drawing puts them. The
// scissor is off again on return, so the caller must confine its own drawing to the box.
bool FrameTarget::BeginPart(int w, int h, int sw, const PixelBox& box) {
    if (!KeepsChamber(w, h, sw)) return false;
    const PixelBox part = box.Crossed({0, 0, sampled_width, height});
    glBindFramebuffer(GL_FRAMEBUFFER, DrawnFbo());
    glViewport(0, 0, sampled_width, height);
    glEnable(GL_SCISSOR_TEST);
    // A negative size is a GL error, which would leave the previous scissor box in force; a size
    // of zero clears nothing.
    glScissor(part.x0, part.y0, std::max(0, part.x1 - part.x0), std::max(0, part.y1 - part.y0));
    glClearColor(background[0], background[1], background[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    return true;
}

// Resolves the samples of one box into the texture. Source and destination rectangles are the
// same, as a multisample blit may not scale.
void FrameTarget::KeepPart(const PixelBox& box) {
    if (!ok || !multisample_fbo) return;
    const PixelBox part = box.Crossed({0, 0, sampled_width, height});
    if (part.Empty()) return;
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisample_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, chamber_fbo);
    glBlitFramebuffer(part.x0, part.y0, part.x1, part.y1, part.x0, part.y0, part.x1, part.y1, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
}

// Renews only the given boxes and relies on the frame still holding its earlier picture elsewhere.
// Another frame size, or missing buffers, falls back to Compose. The result says whether a kept
// chamber of this width exists; if not, the boxes hold background only.
bool FrameTarget::ComposeParts(int w, int h, const float colour[3], int sw, bool with_chamber,
                               const std::vector<PixelBox>& boxes) {
    if (w <= 0 || h <= 0) return false;
    sw = sw > 0 ? std::min(sw, w) : w;
    if (w != width || h != height || !ok) return Compose(w, h, colour, sw, with_chamber);
    KeepBackground(colour);
    const unsigned int frame = window_frame ? 0 : frame_fbo;
    const bool fits = chamber_kept && sw == sampled_width;
    const bool copy = with_chamber && fits;
    glBindFramebuffer(GL_FRAMEBUFFER, frame);
    glViewport(0, 0, width, height);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(background[0], background[1], background[2], 1.0f);
    for (const PixelBox& box : boxes) {
        const PixelBox all = box.Crossed({0, 0, width, height});
        // Left of the chamber's edge its copy, right of it the background.
        const PixelBox chamber = copy ? all.Crossed({0, 0, sampled_width, height}) : PixelBox{};
        // With a chamber 700 wide in a frame of 1000, a box from 650 to 750 is copied up to 700
        // and cleared from there on.
        const PixelBox rest = copy ? all.Crossed({sampled_width, 0, width, height}) : all;
        if (!rest.Empty()) {
            glScissor(rest.x0, rest.y0, rest.x1 - rest.x0, rest.y1 - rest.y0);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        if (!chamber.Empty()) {
            glScissor(chamber.x0, chamber.y0, chamber.x1 - chamber.x0, chamber.y1 - chamber.y0);
            CopyChamber(chamber);
        }
    }
    glDisable(GL_SCISSOR_TEST);
    return fits;
}

// Builds the whole frame. True tells that the kept chamber fits `sw`, even when `with_chamber` is
// false and it was left out; on false the frame has only the background and the chamber is still
// to be drawn.
bool FrameTarget::Compose(int w, int h, const float colour[3], int sw, bool with_chamber) {
    if (w <= 0 || h <= 0) return false;
    sw = sw > 0 ? std::min(sw, w) : w;
    // A new size: the buffers are made anew, and the kept chamber is gone.
    if (w != width || h != height) Make(w, h, sw);
    KeepBackground(colour);
    if (!ok) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        BeginFrame(w, h, background);
        return false;
    }
    const unsigned int frame = window_frame ? 0 : frame_fbo;
    glBindFramebuffer(GL_FRAMEBUFFER, frame);
    const bool fits = chamber_kept && sw == sampled_width;
    if (!(with_chamber && fits)) {
        BeginFrame(width, height, background);
        return fits;
    }
    // The chamber's copy covers its part: only the rest is cleared.
    BeginFrame(width, height, background, sampled_width);
    CopyChamber({0, 0, sampled_width, height});
    return fits;
}

// Draws one box of the texture into the bound framebuffer, which the caller must have chosen. The
// caller's scissor stays in force; the viewport is set to the whole frame.
void FrameTarget::CopyChamber(const PixelBox& box) {
    if (box.Empty() || !chamber_color) return;
    // Made at the first copy and kept until Release. The sampler's unit is stored in the program,
    // so setting it once is enough.
    if (!copy_program) {
        copy_program = BuildProgram(kCopyVertex, kCopyFragment, {});
        copy_box = glGetUniformLocation(copy_program, "box");
        copy_size = glGetUniformLocation(copy_program, "size");
        glUseProgram(copy_program);
        glUniform1i(glGetUniformLocation(copy_program, "chamber"), 0);
        glGenVertexArrays(1, &copy_vao);
    }
    // The copy must replace what is there, not mix with it; the caller's blending is restored at
    // the end.
    const GLboolean blending = glIsEnabled(GL_BLEND);
    glDisable(GL_BLEND);
    glViewport(0, 0, width, height);
    glUseProgram(copy_program);
    glUniform4f(copy_box, static_cast<float>(box.x0), static_cast<float>(box.y0), static_cast<float>(box.x1),
                static_cast<float>(box.y1));
    glUniform2f(copy_size, static_cast<float>(width), static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, chamber_color);
    // The corners come from gl_VertexID, so the array has no attributes, but a core profile still
    // needs one bound to draw.
    glBindVertexArray(copy_vao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    if (blending) glEnable(GL_BLEND);
}

// With `window_frame` the frame was composed in framebuffer 0 already, so only the binding and
// viewport are set.
void FrameTarget::Present() {
    if (!ok || window_frame) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (ok) glViewport(0, 0, width, height);
        return;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
}

// Copies another target's finished frame into this one with its top left corner at (x, y), rows
// counted from the top. A picture without a frame buffer of its own is ignored.
void FrameTarget::Place(const FrameTarget& picture, int x, int y) {
    if (!picture.ok || picture.window_frame) return;
    const GLuint frame = ok && !window_frame ? frame_fbo : 0;
    const int w = picture.width, h = picture.height;
    // Rows count from the bottom in GL; the part outside the frame is cut off.
    const int x0 = std::max(0, x), x1 = std::min(width, x + w);
    const int top = std::max(0, y), bottom = std::min(height, y + h);
    if (x1 > x0 && bottom > top) {
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, picture.frame_fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frame);
        // Rows are flipped here: a picture 100 high at y = 550 in a frame of 600 shows its upper
        // half, source rows 50 to 100, in frame rows 0 to 50.
        glBlitFramebuffer(x0 - x, y + h - bottom, x1 - x, y + h - top, x0, height - bottom, x1, height - top,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, frame);
    glViewport(0, 0, width, height);
}
