// The frame keeper: the window's look compared with the last frame's, and the chamber
// drawn whole, where it changed, or not at all.

#include "frame_keeper.h"

#include <algorithm>
#include <cmath>

#include <GLFW/glfw3.h>

#include "chamber_frame.h"
#include "gui_look.h"
#include "window_parts.h"

KeptChamber KeptChamberOf(const OpenRun& shown, const ViewSettings& settings, std::uint64_t colours, double pulse_seconds,
                          float interface_scale) {
    KeptChamber key;
    key.interface_scale = interface_scale;
    key.run = shown.id;
    key.generation = shown.plots.generation;
    key.colours = colours;
    key.step = shown.cursor.step;
    // Only pixel mode pulses: block mode's chamber does not change with the clock.
    key.options = ChamberOptionsOf(settings, settings.block_mode ? 0.0 : PulseClock(pulse_seconds));
    std::copy(settings.background, settings.background + 3, key.background);
    return key;
}

bool FrameKeeper::ShowsTheSame(const ImDrawData& gui, int fb_width, int fb_height, const float background[3],
                               bool chamber, const KeptChamber& key, bool must_draw) {
    WindowLook& look = next_look;
    const bool described = DescribeGui(gui, look.gui);
    look.width = fb_width;
    look.height = fb_height;
    std::copy(background, background + 3, look.background);
    look.chamber = chamber;
    look.key = chamber ? key : KeptChamber{};
    const bool same = described && !redraw_requested && !must_draw && look == shown_look;
    if (!same) {
        // What differs from the frame on screen: the GUI's changes here, the chamber's
        // where it is drawn. A frame of another size, background or kind is drawn whole.
        damage.Reset(fb_width, fb_height);
        bool whole = !parts || !described || redraw_requested || must_draw || look.width != shown_look.width ||
                     look.height != shown_look.height || look.chamber != shown_look.chamber ||
                     !std::equal(background, background + 3, shown_look.background);
        if (parts) {
            KeepGui(gui, next_gui);
            whole = whole || !AddGuiChanges(next_gui, shown_gui, fb_height, damage);
            std::swap(shown_gui, next_gui);
        }
        if (whole) damage.AddWhole();
        std::swap(shown_look, next_look);
    }
    redraw_requested = !described;
    return same;
}

void FrameKeeper::Compose(int fb_width, int fb_height, const float background[3], int sampled, bool with_chamber) {
    // Without buffers of its own (or at a new size) the frame is composed whole: so is its GUI.
    if (!target.Ready() || target.Width() != fb_width || target.Height() != fb_height) damage.AddWhole();
    if (parts && !damage.Whole()) {
        target.ComposeParts(fb_width, fb_height, background, sampled, with_chamber, damage.Boxes());
        return;
    }
    target.Compose(fb_width, fb_height, background, sampled, with_chamber);
}

void FrameKeeper::Blank(int fb_width, int fb_height, const float background[3]) {
    Compose(fb_width, fb_height, background, 0, false);
}

void FrameKeeper::Show(GLFWwindow* window) {
    const Damage& d = damage;
    const bool resized = d.Width() != shown_width || d.Height() != shown_height;
    shown_width = d.Width();
    shown_height = d.Height();
    if (!parts || resized) {
        // A window of a new size has its back buffer made anew at a swap only: this frame
        // is swapped, and the next, drawn in the new buffer, is drawn whole.
        glfwSwapBuffers(window);
        if (parts) redraw_requested = true;
        return;
    }
    ::ShowParts(window, d.Boxes());
}

void FrameKeeper::DrawChamber(ChamberRenderer& renderer, const OpenRun& shown, const KeptChamber& key, int width,
                              int height, int fb_width, int fb_height) {
    // Only the chamber's part of the window is multisampled: up to its area's right edge.
    const float scale = width > 0 ? static_cast<float>(fb_width) / static_cast<float>(width) : 1.0f;
    const ChamberFrame window_frame =
        ChamberFrame::InWindow(static_cast<float>(width), static_cast<float>(height), key.interface_scale);
    const int sampled = std::min(fb_width, static_cast<int>(std::ceil(window_frame.Area().right * scale)) + 2);
    if (key == kept_chamber && target.KeepsChamber(fb_width, fb_height, sampled)) {
        Compose(fb_width, fb_height, key.background, sampled, true);
        return;
    }
    const ChamberFrame frame = ChamberFrame::InWindow(static_cast<float>(width), static_cast<float>(height),
                                                      key.interface_scale, static_cast<float>(sampled) / scale);
    // Another step or pulse of the same chamber: drawn anew only where it changed.
    KeptChamber kept_but_step = kept_chamber;
    kept_but_step.step = key.step;
    kept_but_step.options.pulse_time = key.options.pulse_time;
    if (shown.drawing && kept_chamber.step > 0 && key == kept_but_step &&
        target.KeepsChamber(fb_width, fb_height, sampled)) {
        Damage changed;
        changed.Reset(sampled, fb_height);
        const int viewport[4] = {0, 0, sampled, fb_height};
        ChamberRenderer::Changes(*shown.drawing, shown.run, kept_chamber.step, key.step, kept_chamber.options, key.options,
                                 PixelPlacement::Of(frame, viewport), changed);
        for (const PixelBox& box : changed.Boxes()) {
            target.BeginPart(fb_width, fb_height, sampled, box);
            renderer.Draw(*shown.drawing, shown.run, key.step, frame, key.options, &box);
            target.KeepPart(box);
            damage.Add(box);
        }
        kept_chamber = key;
        Compose(fb_width, fb_height, key.background, sampled, true);
        return;
    }
    target.Begin(fb_width, fb_height, key.background, sampled);
    if (shown.drawing) renderer.Draw(*shown.drawing, shown.run, shown.cursor.step, frame, key.options);
    kept_chamber = key;
    if (!target.Keep()) {
        // No buffers of its own: the chamber is in the window, drawn whole.
        damage.AddWhole();
        return;
    }
    damage.Add({0, 0, sampled, fb_height});
    Compose(fb_width, fb_height, key.background, sampled, true);
}
