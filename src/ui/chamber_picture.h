#pragma once
// The chamber alone as a picture: the chamber of one step, its labels and axes when the
// settings show them, and optionally a colour key, at a chosen size, drawn as the viewer
// draws its model tab. The viewer's figures, its movies and the headless renderer all
// draw their pictures here.

#include "chamber_renderer.h"
#include "frame_target.h"
#include "offscreen_gui.h"
#include "chamber_overlay.h"
#include "chamber_shapes.h"
#include "figure.h"
#include "phase_colors.h"
#include "run.h"
#include "view_settings.h"

// How the settings ask the chamber to be drawn; `pulse_time` sets the pulse of the
// newest pixels in pixel mode (0: none).
ChamberDrawOptions ChamberOptionsOf(const ViewSettings& settings, double pulse_time);

struct PictureOptions {
    int width = 1366, height = 768;
    bool key = false;  // a colour key of what is drawn, right of the chamber
    bool caption = false;  // the run, step and magma temperature, top left (PictureCaption)
    float mass_scale = 1;  // the run's full mass as a share of the picture's full scale
    // Pixels of the whole picture this chamber is part of (a comparison's), 0: its own.
    // A large whole is drawn without kept piles (kMostPixelsWithPile).
    long long whole_pixels = 0;
};

// Step `step` of the run as figure shapes (for SVG and PDF): the picture DrawChamberPicture
// draws, the chamber from `shapes` (made for this run and colours).
// Why a picture of this size has no room for the chamber beside its key (the key of
// `step`), even with the key set small: "" when it has. A chamber narrower than
// kPictureChamberMin pixels is not drawn broken but said so, with the size that would
// hold both.
std::string ChamberRoomProblem(OffscreenGui& gui, const Run& run, const PhaseColors& colors, int step,
                               const PictureOptions& picture);

Figure ChamberFigureShapes(OffscreenGui& gui, ChamberShapes& shapes, const Run& run, const PhaseColors& colors, int step,
                           const ViewSettings& settings, const PictureOptions& picture);

// Draws step `step` of the run from its drawing into `target` and resolves it into
// target.ResolvedFramebuffer() (picture.width x picture.height pixels). False when the
// target cannot be made. `key_labels`, when given, receives where the key's names were
// written.
bool DrawChamberPicture(ChamberRenderer& renderer, OffscreenGui& gui, FrameTarget& target, const RunDrawing& drawing,
                        const Run& run, const PhaseColors& colors, int step, const ViewSettings& settings,
                        const PictureOptions& picture, std::vector<KeyLabelBox>* key_labels = nullptr);
