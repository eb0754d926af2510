#pragma once
// The labels over the chamber (subsystem names with their shares and temperatures, the
// recharge marker, the melt's oxide, the phase name tags): their texts, and places where
// none overlaps another, the fluid disc or the controls above the chamber. Plain
// functions: the caller measures the texts in its font and draws the boxes.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "chamber_frame.h"
#include "run.h"

// The choices that shape the labels (the view settings' share of them).
struct ChamberLabelOptions {
    bool subsystem = true;       // subsystem labels
    bool shares = false;         // their wt% ...
    bool melt_share = true, wallrock_share = true, cumulate_share = true, fluid_share = true;
    bool temperatures = true;    // their temperatures ...
    bool melt_temperature = true, wallrock_temperature = true;
    std::string oxide;           // the melt oxide to show ("" none), and its value
    double oxide_value = 0;
    bool cumulate_tags = false;  // phase names over the newest cumulate layer (block mode)
    bool wallrock_tags = false;  // phase names over the wallrock
};

enum class LabelFont { Large, Small };
enum class LabelColour { White, WarmRecharge, CoolRecharge };

struct ChamberLabel {
    std::string text;
    LabelFont font = LabelFont::Large;
    LabelColour colour = LabelColour::White;
    float x = 0, y = 0, width = 0, height = 0;  // window pixels, y down
};

// A text's width and height in a font, in pixels.
using MeasureText = std::function<std::pair<float, float>(const std::string& text, LabelFont font)>;

// The labels of step `step`, placed: none overlaps another or the fluid disc, and all
// stay between the chamber's top (the controls stand above it) and the window's bottom.
// A label that has no such place is left out (tags first: they come last).
std::vector<ChamberLabel> LayoutChamberLabels(const Run& run, int step, const ChamberLabelOptions& options,
                                              const ChamberFrame& frame, const MeasureText& measure);

struct LabelBox {
    float x, y, width, height;
};
// Moves each box in turn, up or down as little as it takes, so that it overlaps neither
// the boxes placed before it nor `obstacles`, within [top, bottom]. Returns which boxes
// found a place (the others keep where they asked to be).
std::vector<bool> SeparateLabels(std::vector<LabelBox>& boxes, const std::vector<LabelBox>& obstacles, float top,
                                 float bottom);
