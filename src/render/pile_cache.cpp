// The chamber renderer's cumulate pile: drawing its layers, and the cache that holds the
// pile of steps 1..s in a buffer like the frame's own (made to the frame's size), extended
// step by step and copied into each frame.

#include <glad/gl.h>

#include <algorithm>

#include "chamber_renderer.h"
#include "pile_rect.h"

void ChamberRenderer::DrawPileSteps(const RunDrawing& d, bool block, int after, int upto) {
    if (upto <= after) return;
    if (block) {
        const BlockStep& last = d.block_steps[static_cast<std::size_t>(upto - 1)];
        const std::uint32_t end = last.cumulate_first + last.cumulate_quads;
        std::uint32_t first = 0;
        if (after > 0) {
            const BlockStep& before = d.block_steps[static_cast<std::size_t>(after - 1)];
            first = before.cumulate_first + before.cumulate_quads;
        }
        if (end > first) d.block_vao.Render(6 * (end - first), 6 * first);
        return;
    }
    for (const auto& [name, b] : d.vertical_buffers.cumulate_pixels) {
        if (static_cast<std::size_t>(upto) > b.index_count_by_step.size()) continue;
        const std::uint32_t end = b.index_count_by_step[static_cast<std::size_t>(upto - 1)];
        const std::uint32_t first = after > 0 ? b.index_count_by_step[static_cast<std::size_t>(after - 1)] : 0;
        if (end > first) b.vao.Render(end - first, first);
    }
}

// The band's scissor: the pile is copied, and the rest drawn, only there.
void ChamberRenderer::ApplyBand() const {
    glScissor(band_scissor[0], band_scissor[1], band_scissor[2], band_scissor[3]);
}

void PileCache::Release() {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    framebuffer = color = depth = 0;
    width = height = step = samples = 0;
}

PileCache* ChamberRenderer::PileFor(const RunDrawing& d, int width, int height, int samples, const glm::mat4& placed,
                                    unsigned int target) {
    PileCache* found = nullptr;
    for (PileCache& p : d.piles)
        if (p.framebuffer && p.width == width && p.height == height && p.samples == samples && p.placed == placed)
            found = &p;
    if (!found) {
        found = &d.piles[0];
        for (PileCache& p : d.piles)
            if (p.used < found->used) found = &p;
    }
    found->used = ++piles_used;
    PileCache& pile = *found;
    if (pile.framebuffer && pile.width == width && pile.height == height && pile.samples == samples) return found;
    pile.Release();
    pile.width = width;
    pile.height = height;
    pile.samples = samples;
    glGenRenderbuffers(1, &pile.color);
    glBindRenderbuffer(GL_RENDERBUFFER, pile.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, pile.width, pile.height);
    glGenRenderbuffers(1, &pile.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, pile.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, pile.width, pile.height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &pile.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, pile.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, pile.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, pile.depth);
    GLint pile_samples = -1;
    glGetIntegerv(GL_SAMPLES, &pile_samples);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && pile_samples == samples;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    if (!complete) pile.Release();
    return complete ? found : nullptr;
}

void ChamberRenderer::ExtendPile(const RunDrawing& d, PileCache& pile, bool block, int s, unsigned int target) {
    // The pile is kept over the frame's background: copied first, it is then exactly
    // what the frame holds there before anything else is drawn.
    GLfloat background[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, background);
    if (pile.block != block || s < pile.step || !std::equal(background, background + 4, pile.background)) pile.step = 0;
    if (s == pile.step) return;
    const GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, pile.framebuffer);
    if (pile.step == 0) {
        glDisable(GL_SCISSOR_TEST);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (scissored) glEnable(GL_SCISSOR_TEST);
        std::copy(background, background + 4, pile.background);
    }
    // Every pile sample takes the depth of the chamber's shapes, so that shapes the
    // pile covers stay under it, drawn after it with the depth test.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    DrawPileSteps(d, block, pile.step, s);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    pile.step = s;
    pile.block = block;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
}

void ChamberRenderer::CopyPile(const RunDrawing& d, PileCache& pile, bool block, int s, const ChamberFrame& frame,
                               unsigned int target) {
    const int mode = block ? 0 : 1;
    const PileDepths& depths = d.depths;
    // The pile of this step, in the framebuffer's pixels, with a pixel to spare: the rest
    // of the cache holds the background, which the frame holds already.
    const std::size_t at = static_cast<std::size_t>(s - 1);
    const float pile_top = at < depths.top[mode].size() ? depths.top[mode][at] : depths.y_min[mode];
    // A shape that only stands on the pile (the melt on its top edge) shares no sample
    // with it. Depth is needed only where a shape under the pile reaches into it, and
    // only in those rows: elsewhere the frame's cleared depth lets everything through,
    // and nothing is drawn there that the pile would cover.
    const float under = at < depths.under[mode].size() ? depths.under[mode][at] : depths.y_max[mode];
    const PileRect r = PileBlitRect(frame, pile.width, pile.height, pile_top, depths.y_max[mode], under);
    pile.copied = !r.empty && r.depth;
    if (r.empty) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, pile.framebuffer);
    glBlitFramebuffer(r.col0, r.row0, r.col1, r.row1, r.col0, r.row0, r.col1, r.row1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (r.depth)
        glBlitFramebuffer(r.col0, r.depth_row0, r.col1, r.row1, r.col0, r.depth_row0, r.col1, r.row1,
                          GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
}

bool ChamberRenderer::BlitPile(const RunDrawing& d, bool block, int s, const ChamberFrame& frame) {
    GLint target = 0, samples = 0, viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    glGetIntegerv(GL_SAMPLES, &samples);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int mode = block ? 0 : 1;
    const PileDepths& depths = d.depths;
    d.pile = nullptr;
    // Only into a frame target of ours: a window's buffer may differ in format and
    // sample layout, and a copy must give exactly what drawing gives.
    if (!use_pile_cache || target == 0 || viewport[0] != 0 || viewport[1] != 0 || viewport[2] <= 0 ||
        viewport[3] <= 0 || frame.ShownWidth() <= 0 || frame.height <= 0 || !(depths.y_max[mode] > depths.y_min[mode]))
        return false;
    // A target without depth (a poster's) keeps no pile. Asking a missing attachment's
    // depth size would leave an error for the next buffers made to find.
    GLint depth_type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depth_type);
    if (depth_type == GL_NONE) return false;
    GLint depth_bits = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth_bits);
    if (depth_bits != 24) return false;
    const unsigned int frame_target = static_cast<unsigned int>(target);
    const glm::mat4 placed = frame.ProjectionMatrix() * frame.ModelMatrix();
    PileCache* found = PileFor(d, viewport[2], viewport[3], samples, placed, frame_target);
    if (!found) return false;
    PileCache& pile = *found;
    pile.copied = false;
    // A target of the same size may hold the chamber placed otherwise (a picture beside
    // its key, a smaller top margin): the pile is then drawn anew.
    if (placed != pile.placed) pile.step = 0;
    pile.placed = placed;
    // The cache is extended over the whole area; only the band is copied into the frame.
    ExtendPile(d, pile, block, s, frame_target);
    ApplyBand();
    CopyPile(d, pile, block, s, frame, frame_target);
    d.pile = found;
    return true;
}

void ChamberRenderer::UnderPile(bool on) {
    if (on) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
    }
}
