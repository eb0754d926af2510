// The frame keeper: the window's look compared with the last frame's, and the chamber
// drawn whole, in its pulsing band only, or not at all.

#include "frame_keeper.h"

#include <algorithm>
#include <cmath>

#include "chamber_frame.h"
#include "gui_look.h"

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
    if (!same) std::swap(shown_look, next_look);
    redraw_requested = !described;
    return same;
}

void FrameKeeper::Blank(int fb_width, int fb_height, const float background[3]) {
    target.Compose(fb_width, fb_height, background, 0, false);
}

void FrameKeeper::DrawChamber(ChamberRenderer& renderer, const OpenRun& shown, const KeptChamber& key, int width,
                              int height, int fb_width, int fb_height) {
    // Only the chamber's part of the window is multisampled: up to its area's right edge.
    const float scale = width > 0 ? static_cast<float>(fb_width) / static_cast<float>(width) : 1.0f;
    const ChamberFrame window_frame =
        ChamberFrame::InWindow(static_cast<float>(width), static_cast<float>(height), key.interface_scale);
    const int sampled = std::min(fb_width, static_cast<int>(std::ceil(window_frame.Area().right * scale)) + 2);
    if (key == kept_chamber && target.Compose(fb_width, fb_height, key.background, sampled)) return;
    const ChamberFrame frame = ChamberFrame::InWindow(static_cast<float>(width), static_cast<float>(height),
                                                      key.interface_scale, static_cast<float>(sampled) / scale);
    KeptChamber kept_but_pulse = kept_chamber;
    kept_but_pulse.options.pulse_time = key.options.pulse_time;
    ChamberRenderer::Rows band;
    if (shown.drawing && key == kept_but_pulse &&
        ChamberRenderer::PulseRows(*shown.drawing, shown.cursor.step, frame, band)) {
        // Only the pulse moved on: only the rows of the newest cells are drawn anew.
        const float sy = height > 0 ? static_cast<float>(fb_height) / static_cast<float>(height) : 1.0f;
        const int row0 = static_cast<int>(std::floor((static_cast<float>(height) - band.bottom) * sy));
        const int row1 = static_cast<int>(std::ceil((static_cast<float>(height) - band.top) * sy));
        if (target.BeginRows(fb_width, fb_height, sampled, row0, row1)) {
            renderer.Draw(*shown.drawing, shown.run, shown.cursor.step, frame, key.options, &band);
            target.ResolveRows(row0, row1);
            kept_chamber = key;
            return;
        }
    }
    target.Begin(fb_width, fb_height, key.background, sampled);
    if (shown.drawing) renderer.Draw(*shown.drawing, shown.run, shown.cursor.step, frame, key.options);
    target.Resolve();
    kept_chamber = key;
}
