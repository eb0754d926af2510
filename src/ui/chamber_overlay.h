#pragma once
// The text over the chamber in the GUI: the fonts the scene lays it out in, the overlay
// options the settings ask for, and the painter that draws a laid-out figure on a canvas
// (the screen's draw list, a picture, or a vector figure's record).

#include <vector>

#include "chamber_frame.h"
#include "figure.h"
#include "ink.h"
#include "picture_text.h"
#include "run.h"
#include "view_settings.h"

class Canvas;
struct ImFont;

// The GUI's fonts as the picture text takes them: `large` (null: the current font) for
// the labels and the caption, `small` (null: the current font) for the rest.
TextFonts GuiFonts(ImFont* large, ImFont* small = nullptr);
// The overlay the settings ask for over the chamber of `step`.
OverlayOptions OverlayOptionsOf(const ViewSettings& settings, const Run& run, int step);
// Draws a laid-out figure's shapes and text on `canvas`, its text in whichever of the
// two fonts has its size.
void PaintFigure(Canvas& canvas, const Figure& figure, ImFont* large, ImFont* small = nullptr);

// The labels and axes over the chamber, laid out and painted on `canvas` in the frame's
// window pixels.
void DrawChamberOverlay(Canvas& canvas, const Run& run, int step, const ViewSettings& settings,
                        const ChamberFrame& frame, ImFont* large_font);
