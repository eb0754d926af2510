/*
 * Holds the texts for legend places, markers and dashes, compares looks, and forces a look into
 * values that can be drawn. The tables are indexed by the header's enum values and dash numbers,
 * so a new entry must take the same position in both. HoldLook keeps the legend and marker within
 * those tables; a dash may also stay -1, which must not be used as an index.
 */
#include "plot_look.h"

#include <algorithm>
#include <cmath>

const char* const kLegendNames[kLegendPlaces] = {"auto",       "right",       "inside", "upper-left",
                                                 "lower-left", "lower-right", "below",  "none"};
const char* const kLegendLabels[kLegendPlaces] = {"Auto",
                                                  "Right of the plot",
                                                  "Inside, upper right",
                                                  "Inside, upper left",
                                                  "Inside, lower left",
                                                  "Inside, lower right",
                                                  "Below the plot",
                                                  "None"};
const char* const kMarkerNames[kMarkerShapes] = {"own", "none", "circle", "square", "triangle", "diamond", "cross", "plus"};
const char* const kDashNames[kDashes] = {"solid", "dashed", "dotted", "dash-dot"};

// The match is exact and case-sensitive: "below" gives 6, "Below" gives -1.
int LegendPlaceNamed(const std::string& name) {
    for (int i = 0; i < kLegendPlaces; ++i)
        if (name == kLegendNames[i]) return i;
    return -1;
}

// Series are compared by length too, so an empty list differs from one default entry although
// Series() answers alike for both. A NaN tick or text size makes a look unequal to itself;
// HoldLook removes these.
bool PlotLook::operator==(const PlotLook& o) const {
    // Ranges not in use do not tell two looks apart.
    return show_title == o.show_title && title == o.title && x_title == o.x_title && y_title == o.y_title &&
           x_typed == o.x_typed && y_typed == o.y_typed && (!x_typed || (x_from == o.x_from && x_to == o.x_to)) &&
           (!y_typed || (y_from == o.y_from && y_to == o.y_to)) && x_tick == o.x_tick && y_tick == o.y_tick &&
           log_y == o.log_y && legend == o.legend && text_pt == o.text_pt && series == o.series;
}

void HoldLook(PlotLook& look) {
    // Flag and bounds are reset together, even for a range not in use: 5 to 5 becomes fitted, with
    // 0 to 1 stored.
    auto range = [](bool& on, double& from, double& to) {
        if (!(std::isfinite(from) && std::isfinite(to) && from < to)) {
            on = false;
            from = 0;
            to = 1;
        }
    };
    range(look.x_typed, look.x_from, look.x_to);
    range(look.y_typed, look.y_from, look.y_to);
    for (double* tick : {&look.x_tick, &look.y_tick})
        if (!(std::isfinite(*tick) && *tick > 0)) *tick = 0;
    if (look.legend < 0 || look.legend >= kLegendPlaces) look.legend = kLegendAuto;
    // Written as a negated in-range test so that NaN, which fails every comparison, is reset too.
    if (!(look.text_pt >= kTextPtMin && look.text_pt <= kTextPtMax)) look.text_pt = 0;
    for (std::string* text : {&look.title, &look.x_title, &look.y_title})
        if (text->size() >= 256) text->clear();
    if (look.series.size() > 64) look.series.resize(64);
    for (SeriesLook& s : look.series) {
        if (s.dash < -1 || s.dash >= kDashes) s.dash = -1;
        if (!(s.width >= kLineWidthMin && s.width <= kLineWidthMax)) s.width = 1;
        if (s.marker < 0 || s.marker >= kMarkerShapes) s.marker = kMarkerOwn;
        // Each channel is mended alone: a bad red becomes 0, a bad alpha 1, so the line stays
        // opaque.
        for (int k = 0; k < 4; ++k)
            if (!(s.colour[k] >= 0 && s.colour[k] <= 1)) s.colour[k] = k == 3 ? 1.0f : 0.0f;
    }
}
