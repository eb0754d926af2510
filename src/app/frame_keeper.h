#pragma once
// The frame keeper: the window's frame target with the chamber kept drawn in it, what it
// was drawn from, and what the window shows. A frame that would show what the window
// shows already is neither drawn nor swapped; the chamber is drawn anew only when what
// shows in it changes, and from one step (or pulse) to the next only where it changed.
// Where the window can show its frame a part at a time (software GL), a frame is drawn
// and shown only where it differs from the one before: its damage.

#include <cstdint>
#include <vector>

#include "chamber_picture.h"
#include "chamber_renderer.h"
#include "damage.h"
#include "frame_target.h"
#include "gui_look.h"
#include "open_run.h"
#include "view_settings.h"

struct ImDrawData;
struct GLFWwindow;

// What the kept chamber was drawn from: while it stays the same, frames reuse it.
struct KeptChamber {
    std::uint64_t run = 0, generation = 0;  // the shown run, and which read of it
    std::uint64_t colours = 0;              // which choice of phase colours
    int step = 0;
    ChamberDrawOptions options;
    float background[3] = {0, 0, 0};
    float interface_scale = 1;  // the room above the chamber follows it (ChamberFrame::InWindow)
    bool operator==(const KeptChamber& o) const {
        return run == o.run && generation == o.generation && colours == o.colours && step == o.step &&
               interface_scale == o.interface_scale &&
               options == o.options && background[0] == o.background[0] && background[1] == o.background[1] &&
               background[2] == o.background[2];
    }
};

// The shown run's chamber as a frame at time `pulse_seconds` would draw it.
KeptChamber KeptChamberOf(const OpenRun& shown, const ViewSettings& settings, std::uint64_t colours, double pulse_seconds,
                          float interface_scale = 1);

class FrameKeeper {
public:
    // Whether a frame of this GUI draw data, size and chamber (`chamber` shown, from `key`)
    // shows what the window shows already (and then need not be drawn). `must_draw`: it
    // is drawn whatever it shows (an export, pictures kept apart).
    bool ShowsTheSame(const ImDrawData& gui, int fb_width, int fb_height, const float background[3], bool chamber,
                      const KeptChamber& key, bool must_draw);
    // The window lost what it showed (uncovered, resized, drawn over): the next frame is
    // drawn whole.
    void RequestRedraw() { redraw_requested = true; }
    // Frames drawn and shown a part at a time, in the window's back buffer that is kept
    // (CanShowParts); else each is drawn whole and swapped.
    void ShowParts(bool on) { parts = on; }
    bool ShowsParts() const { return parts; }
    // Where the frame being drawn differs from the one before (once ShowsTheSame said
    // it does not show the same, and the chamber is drawn); the whole frame unless parts
    // are shown.
    const Damage& FrameDamage() const { return damage; }
    // The boxes the GUI is drawn in: null for the whole frame.
    const std::vector<PixelBox>* Within() const { return parts && !damage.Whole() ? &damage.Boxes() : nullptr; }
    // Shows the frame drawn in the window: its damage copied, or the buffers swapped.
    void Show(GLFWwindow* window);

    // The chamber of `key` into the target, unless the target keeps it drawn already
    // (only the GUI changed); `fb_*` in framebuffer pixels, the rest in window units.
    void DrawChamber(ChamberRenderer& renderer, const OpenRun& shown, const KeptChamber& key, int width, int height,
                     int fb_width, int fb_height);
    // A frame without the chamber: the target cleared to the background.
    void Blank(int fb_width, int fb_height, const float background[3]);

    FrameTarget& Target() { return target; }
    const FrameTarget& Target() const { return target; }

private:
    // What the window shows: the GUI's draw data, the frame's size and background, and
    // the chamber.
    struct WindowLook {
        std::vector<unsigned char> gui;
        int width = 0, height = 0;
        float background[3] = {0, 0, 0};
        bool chamber = false;
        KeptChamber key;
        bool operator==(const WindowLook& o) const {
            return gui == o.gui && width == o.width && height == o.height && background[0] == o.background[0] &&
                   background[1] == o.background[1] && background[2] == o.background[2] && chamber == o.chamber &&
                   key == o.key;
        }
    };
    // The frame composed where it changed (all of it unless parts are shown).
    void Compose(int fb_width, int fb_height, const float background[3], int sampled, bool with_chamber);
    // Every frame: the chamber kept in its buffers, the GUI drawn over it in the window.
    FrameTarget target{kViewerSamples, true};
    KeptChamber kept_chamber;
    WindowLook shown_look, next_look;
    GuiSnapshot shown_gui, next_gui;
    Damage damage;
    bool parts = false;
    bool redraw_requested = true;
    int shown_width = 0, shown_height = 0;  // the size of the frame shown last
};
