#pragma once
// The frame drawn off screen: a multisampled colour buffer with the viewer's samples,
// resolved into a plain one that the window shows and that exports read back. Drawing
// every frame into a buffer of our own gives every part of the chamber the same sample
// layout (a window's buffer may number or mirror its samples otherwise), and lets an
// export draw its pictures without the window's progress display.

#include "gl_window.h"

class FrameTarget {
public:
    explicit FrameTarget(int samples = kViewerSamples) : wanted_samples(samples) {}
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    // Binds the multisampled buffer of this size (made anew when the size changes), sets
    // the viewport and clears it to the background. When the buffers cannot be made, the
    // window's framebuffer is bound and cleared instead, and false is returned.
    bool Begin(int width, int height, const float background[3]);
    // Resolves the samples into the plain buffer.
    void Resolve();
    // Copies the resolved frame into the window's framebuffer and binds that; drawing
    // may go on there (over the frame).
    void Present();

    // The resolved buffer, for reading the frame back (0: the window's own).
    unsigned int ResolvedFramebuffer() const { return ok ? resolved_fbo : 0; }
    int Width() const { return width; }
    int Height() const { return height; }
    int Samples() const { return ok ? samples : 0; }

private:
    bool Make(int width, int height);
    void Release();

    int wanted_samples;
    int width = 0, height = 0, samples = 0;
    bool ok = false;
    unsigned int multisample_fbo = 0, multisample_color = 0, multisample_depth = 0, resolved_fbo = 0, resolved_color = 0;
};
