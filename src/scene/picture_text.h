#pragma once
// The text over a chamber picture laid out as data: the labels and axes over the chamber,
// the colour key, the caption and the comparison titles, each added to a Figure as
// shapes and text with their places and colours. One painter a target draws the figure
// (the screen's draw list, a PNG, an SVG, a PDF), so they agree by construction, and a
// layout can be checked as rectangles without a window.

#include <string>
#include <utility>
#include <vector>

#include "chamber_frame.h"
#include "chamber_labels.h"
#include "comparison_layout.h"
#include "figure.h"
#include "ink.h"
#include "picture_layout.h"
#include "run.h"

// The two fonts text is set in, as the target measures them.
struct TextFonts {
    float size[2] = {26, 20};    // pixel height, by LabelFont (Large, Small)
    float ascent[2] = {21, 16};  // baseline below the line's top
    MeasureText measure;         // width and height of a text in a font
    float Size(LabelFont font) const { return size[font == LabelFont::Large ? 0 : 1]; }
    float Ascent(LabelFont font) const { return ascent[font == LabelFont::Large ? 0 : 1]; }
};

// Text of `font` with its line's top left at (x, y), a shape a line (lines one font size
// apart). Nothing where the place is not a number.
void AddText(Figure& figure, const std::string& text, LabelFont font, float x, float y, const glm::vec4& colour,
             const TextFonts& fonts);

// `text` as it fits `width` in `font`: whole, else shortened with "...". A title
// "<name><rest>" (the name `name_length` bytes long) loses its name's extension, then the
// middle of its name (its steps and temperature stay), then its end.
std::string FitText(const std::string& text, float width, LabelFont font, const TextFonts& fonts,
                    std::size_t name_length = 0);

// The choices that shape the text over a chamber (the view settings' share of them).
struct OverlayOptions {
    bool y_axis = true;
    int y_tick = 50;  // grams between the mass axis' ticks
    bool x_axis_bottom = false, x_axis_top = false;
    ChamberLabelOptions labels;
};
// The mass and fraction axes and the labels over the chamber of `step` (none when the
// run has no such step), in the ink of the background.
void AddChamberOverlay(Figure& figure, const Run& run, int step, const OverlayOptions& options,
                       const ChamberFrame& frame, const Ink& ink, const TextFonts& fonts);

// A comparison's title over the chamber whose place starts at `left`: its line, and its
// note (a step not reached) below it, in the small font.
// Each line fits `width` (FitText): titles side by side never run into each other.
void AddComparisonTitle(Figure& figure, const ComparisonTitle& title, std::size_t name_length, float left, float width,
                        const Ink& ink, const TextFonts& fonts);

// The key as columns of `per_column` lines show it: a group that goes on in the next column
// has its heading repeated at the top ("Wallrock (cont.)"), and a heading that would end a
// column starts the next instead (an empty heading keeps its line), so that no name
// stands under another group's heading.
std::vector<KeyEntry> ContinuedKey(const std::vector<KeyEntry>& key, std::size_t per_column);

// The colour key in the small font, columns as ContinuedKey makes them: its width placed from `top` to `bottom` (per column a
// swatch, a gap, the longest name and a margin), where each name stands, and the key
// itself from (left, top) down, in further columns past `bottom`.
float ColorKeyWidth(const std::vector<KeyEntry>& key, const TextFonts& fonts, float top, float bottom);
struct KeyLabelBox {
    float left, top, right, bottom;
};
// The boxes are those of the continued key's lines.
std::vector<KeyLabelBox> ColorKeyLabels(const std::vector<KeyEntry>& key, const TextFonts& fonts, float left, float top,
                                        float bottom);
void AddColorKey(Figure& figure, const std::vector<KeyEntry>& key, const TextFonts& fonts, float left, float top,
                 float bottom, const Ink& ink);
