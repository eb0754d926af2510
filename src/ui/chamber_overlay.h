#pragma once
// The labels and axes over the chamber, drawn into a GUI draw list: the mass axis, the
// mass-fraction axes, the subsystem labels, the recharge marker, the oxide label and
// the phase name tags, as the settings ask; and a colour key of what the chamber shows.

#include <vector>

#include "ink.h"
#include "chamber_frame.h"
#include "picture_layout.h"
#include "run.h"
#include "view_settings.h"

class Canvas;
struct ImFont;

// In the frame's window pixels; `large_font` (null: the current font) for the labels.
void DrawChamberOverlay(Canvas& canvas, const Run& run, int step, const ViewSettings& settings,
                        const ChamberFrame& frame, ImFont* large_font);

// The key's width in pixels in `font`, placed from `top` to `bottom`: per column a
// swatch, a gap, the longest name and a margin.
float ColorKeyWidth(const std::vector<KeyEntry>& key, ImFont* font, float top, float bottom);
// Where each entry's name is written (its text's box), as DrawColorKey places it.
struct KeyLabelBox {
    float left, top, right, bottom;
};
std::vector<KeyLabelBox> ColorKeyLabels(const std::vector<KeyEntry>& key, ImFont* font, float left, float top,
                                        float bottom);
// Draws the key from (left, top) down, in further columns past `bottom`, its names in the
// ink of the background it is drawn on.
void DrawColorKey(Canvas& canvas, const std::vector<KeyEntry>& key, ImFont* font, float left, float top,
                  float bottom, const Ink& ink);
