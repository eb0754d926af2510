#include "frame_target.h"

#include <glad/gl.h>

#include <algorithm>

FrameTarget::~FrameTarget() { Release(); }

void FrameTarget::Release() {
    if (multisample_fbo) glDeleteFramebuffers(1, &multisample_fbo);
    if (resolved_fbo) glDeleteFramebuffers(1, &resolved_fbo);
    if (multisample_color) glDeleteRenderbuffers(1, &multisample_color);
    if (multisample_depth) glDeleteRenderbuffers(1, &multisample_depth);
    if (resolved_color) glDeleteRenderbuffers(1, &resolved_color);
    multisample_fbo = resolved_fbo = multisample_color = resolved_color = multisample_depth = 0;
    ok = false;
    width = height = samples = 0;
}

bool FrameTarget::Make(int w, int h) {
    Release();
    width = w;
    height = h;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    samples = std::max(0, std::min(wanted_samples, static_cast<int>(most)));
    auto colour = [&](GLuint& fbo, GLuint& rb, int n) {
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        if (n > 0) glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, w, h);
        else glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };
    ok = colour(multisample_fbo, multisample_color, samples);
    if (ok) {
        // Depth lets the chamber keep its cached pile over the shapes under it.
        glGenRenderbuffers(1, &multisample_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, multisample_depth);
        if (samples > 0) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        else glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, multisample_depth);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    ok = ok && colour(resolved_fbo, resolved_color, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Out of memory or no such buffers: the window's framebuffer serves.
    while (glGetError() != GL_NO_ERROR) ok = false;
    if (!ok) {
        Release();
        width = w;
        height = h;
    }
    return ok;
}

bool FrameTarget::Begin(int w, int h, const float background[3]) {
    if (w <= 0 || h <= 0) return false;
    if (w != width || h != height) Make(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, ok ? multisample_fbo : 0);
    BeginFrame(w, h, background);
    return ok;
}

void FrameTarget::Resolve() {
    if (!ok) return;
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisample_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_fbo);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, multisample_fbo);
}

void FrameTarget::Present() {
    if (!ok) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
}
