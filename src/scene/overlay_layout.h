#pragma once
// Layout of the labels and axes drawn over the chamber: the mass axis's ticks and tick
// labels, the number texts, and non-overlapping phase name tags. Plain functions of
// their inputs, in window pixels (y grows downwards).

#include <string>
#include <vector>

// Fixed notation with two decimals ("52.30"); "nan" for a value that is not set.
std::string FloatAsString2(float x);

struct AxisLine {
    float x0, y0, x1, y1;
};
struct AxisText {
    float x, y;
    std::string text;
};

// The vertical mass axis at x = cx, its full scale at y = top (the chamber frame's top):
// the axis line, major and minor ticks, the tick labels (multiples of the tick) and,
// when there is room, the label of the full scale `max_mass` above it. A scale that is not a positive number gives the line, the
// "mass" title and the top tick only.
struct MassAxis {
    std::vector<AxisLine> lines;
    std::vector<AxisText> texts;
    float last = 0;  // y of the last tick label
};
// `text_scale`: the text's size against the 20-pixel text the offsets are measured for.
MassAxis LayoutMassAxis(float max_mass, int tick, float window_height, float cx, float top = 150,
                        float text_scale = 1);

// The tick the axis uses: the chosen one in grams while there are no more ticks than
// pixels; beyond that the next 1-2-5 multiple of it whose ticks stand at least
// kMinTickSpacing pixels apart, so that the labels can be read.
constexpr double kMinTickSpacing = 20;
double MassAxisTick(double max_mass, int tick, float window_height, float top = 150);

// Eleven ticks of a mass-fraction axis along y: downward from 10 above the frame's top
// (`top_y`), upward from the baseline at the bottom.
std::vector<AxisLine> LayoutFractionAxis(float window_width, float window_height, bool top, float top_y = 150);

struct RectangleL {
    float left, right, top, bottom;
};

struct TagInput {
    float width, height;  // the name's text size
    double mass;          // the phase's mass; NaN entries are left out by the caller
};

// Places name tags above a layer: from the left, each over its phase's share of the
// layer, flush right once one would pass cx, and moved up while it overlaps an earlier
// tag. Cumulate tags start 0.001 below the base line and move up by their height plus
// 0.001; wallrock tags start on it and move up by 22 pixels.
std::vector<RectangleL> PlaceTags(const std::vector<TagInput>& tags, float cx, float xw, float base_line,
                                  double reference_mass, bool cumulate);
