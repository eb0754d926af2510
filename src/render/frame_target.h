#pragma once
// The frame drawn off screen. The chamber is drawn into a buffer as wide as the part of
// the frame that holds it, which keeps it (at more than one sample a pixel, a multisampled
// buffer resolved into it); the frame itself is a plain buffer of the whole size: the kept
// chamber copied in, the GUI drawn over it at one sample (the GUI smooths its own edges). The window shows the frame and exports read it back. Drawing
// into buffers of our own gives every part of the chamber the same sample layout (a
// window's buffer may number or mirror its samples otherwise), and lets an export draw
// its pictures without the window's progress display.

#include <vector>

#include "damage.h"
#include "gl_window.h"

// The sampled width of a frame with no chamber of its own (a plot's picture, a comparison
// whose chambers are drawn apart): one column, so that no multisampled buffer of the
// frame's size is made for nothing (over 500 MB at 4096 x 4096).
constexpr int kNoChamberPart = 1;

// The most pixels of a picture whose chamber keeps its pile between frames (a 3840 x 2160
// screen's). A larger one is a poster drawn once: a kept pile (its composited image, some
// 20 bytes a pixel) would hold hundreds of MB to save nothing.
constexpr long long kMostPixelsWithPile = 3840LL * 2160;

class FrameTarget {
public:
    // `in_window`: the frame is the window's own back buffer (the viewer's window: no copy
    // to show it); else a buffer of its own (pictures, figures, varnok-render).
    explicit FrameTarget(int samples = kViewerSamples, bool in_window = false)
        : wanted_samples(samples), window_frame(in_window) {}
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    // Binds the chamber's buffer for a frame of this size whose chamber lies in its
    // left `sampled_width` columns (0: all of them), sets the viewport to that part and
    // clears it to the background. The buffers are made anew when a size changes. When
    // they cannot be made, the window's framebuffer is bound and cleared instead, and
    // false is returned.
    bool Begin(int width, int height, const float background[3], int sampled_width = 0);
    // Resolves the samples into the kept chamber, then composes the frame (Compose).
    void Resolve();
    // Resolves the samples into the kept chamber without composing the frame. False when
    // the target has no buffers (the chamber went straight into the window's).
    bool Keep();
    // Whether a chamber of these sizes is kept.
    bool KeepsChamber(int width, int height, int sampled_width) const;
    // For drawing the kept chamber anew in one box only (pixels, rows from the bottom):
    // binds the chamber's buffer as Begin does and clears the box. False when no chamber
    // of these sizes is kept (then Begin must draw it whole).
    bool BeginPart(int width, int height, int sampled_width, const PixelBox& box);
    // Resolves that box into the kept chamber.
    void KeepPart(const PixelBox& box);
    // Binds the frame, cleared to the background, with the kept chamber copied into its
    // left part (unless `with_chamber` is false); drawing goes on over it at one sample.
    // False when no chamber of these sizes is kept (then none is copied).
    bool Compose(int width, int height, const float background[3], int sampled_width = 0, bool with_chamber = true);
    // The same within these boxes only: the rest of the frame keeps what it holds.
    bool ComposeParts(int width, int height, const float background[3], int sampled_width, bool with_chamber,
                      const std::vector<PixelBox>& boxes);
    // Copies the frame into the window's framebuffer and binds that; drawing may go on
    // there (over the frame).
    void Present();
    // Copies another target's frame (a picture) into this frame with its top left corner
    // at (x, y) (pixels, y down), and binds this frame again.
    void Place(const FrameTarget& picture, int x, int y);

    // The frame, for reading it back (0: the window's own).
    unsigned int ResolvedFramebuffer() const { return ok && !window_frame ? frame_fbo : 0; }
    int Width() const { return width; }
    int Height() const { return height; }
    int SampledWidth() const { return sampled_width; }
    int Samples() const { return ok ? samples : 0; }
    // Whether its buffers were made (else everything goes straight into the window's).
    bool Ready() const { return ok; }

private:
    bool Make(int width, int height, int sampled_width);
    void Release();
    void KeepBackground(const float colour[3]);
    // Draws the kept chamber's pixels in `box` at the same place of the frame bound. A
    // draw, not a blit: on a software GL a blit first finishes everything drawn so far.
    void CopyChamber(const PixelBox& box);

    int wanted_samples;
    bool window_frame;
    int width = 0, height = 0, sampled_width = 0, samples = 0;
    float background[3] = {0, 0, 0};
    bool ok = false;
    bool chamber_kept = false;  // the chamber buffer holds a resolved chamber of these sizes
    unsigned int multisample_fbo = 0, multisample_color = 0;  // none at one sample
    unsigned int DrawnFbo() const { return multisample_fbo ? multisample_fbo : chamber_fbo; }
    unsigned int chamber_fbo = 0, chamber_color = 0;  // the resolved chamber, kept (a texture)
    unsigned int copy_program = 0, copy_vao = 0;      // CopyChamber's
    int copy_box = -1, copy_size = -1;                // its uniforms' locations
    unsigned int frame_fbo = 0, frame_color = 0;
};
