#pragma once
// How a plot looks in a figure, apart from what it shows: its texts, ranges, ticks,
// legend, text size and each run's line. Kept per plot in the settings and in recipes;
// every field's default is the plot's own look, so an untouched look changes nothing.

#include <string>
#include <vector>

#include <glm/vec4.hpp>

// Where the legend goes. Auto: over the data on screen, right of it in pictures.
enum LegendPlace {
    kLegendAuto = 0,
    kLegendRight,
    kLegendInsideUpperRight,
    kLegendInsideUpperLeft,
    kLegendInsideLowerLeft,
    kLegendInsideLowerRight,
    kLegendBelow,
    kLegendNone
};
constexpr int kLegendPlaces = 8;
// "auto", "right", "inside", "upper-left", "lower-left", "lower-right", "below", "none":
// the names of varnok-plot's --legend and of recipes.
extern const char* const kLegendNames[kLegendPlaces];
// As the viewer's list shows them ("Auto", "Right of the plot", ...).
extern const char* const kLegendLabels[kLegendPlaces];
int LegendPlaceNamed(const std::string& name);  // -1 when it names none

// A run's marker: the plot's own (hollow circles where the style has points), none, or a shape.
enum MarkerShape { kMarkerOwn = 0, kMarkerNone, kMarkerCircle, kMarkerSquare, kMarkerTriangle, kMarkerDiamond,
                   kMarkerCross, kMarkerPlus };
constexpr int kMarkerShapes = 8;
extern const char* const kMarkerNames[kMarkerShapes];  // "own", "none", "circle", ...
constexpr int kDashes = 4;                             // solid, dashed, dotted, dash-dot
extern const char* const kDashNames[kDashes];          // "solid", "dashed", "dotted", "dash-dot"
constexpr float kLineWidthMin = 0.5f, kLineWidthMax = 6.0f;
constexpr float kTextPtMin = 4.0f, kTextPtMax = 36.0f;

// One run's line (by the run's place among those plotted).
struct SeriesLook {
    bool own_colour = false;       // else the plot's colour for it
    glm::vec4 colour{0, 0, 0, 1};
    int dash = -1;                 // -1: the plot's own; else 0 solid .. 3 dash-dot
    float width = 1.0f;            // times the plot's line
    int marker = kMarkerOwn;
    bool operator==(const SeriesLook& o) const {
        return own_colour == o.own_colour && (!own_colour || colour == o.colour) && dash == o.dash &&
               width == o.width && marker == o.marker;
    }
};

struct PlotLook {
    bool show_title = true;
    std::string title, x_title, y_title;  // "": the plot's own
    bool x_typed = false, y_typed = false;  // the ranges as typed, else fitted to the data
    double x_from = 0, x_to = 1, y_from = 0, y_to = 1;
    double x_tick = 0, y_tick = 0;          // spacing of the ticks; 0: chosen to fit
    bool log_y = false;                     // the fixed plots' Y (Explore's axes are its choice's)
    int legend = kLegendAuto;
    float text_pt = 0;                      // pictures' text in points; 0: as the picture's resolution gives
    std::vector<SeriesLook> series;         // by run; missing ones as the plot draws them
    // The look of the run at `index` (the plot's own when none is set).
    SeriesLook Series(std::size_t index) const { return index < series.size() ? series[index] : SeriesLook(); }
    bool operator==(const PlotLook& o) const;
    bool operator!=(const PlotLook& o) const { return !(*this == o); }
};

// A look held to what can be drawn: ranges with from below to (else fitted), ticks
// positive and finite (else chosen), the legend, dash, width, marker and text size within
// their choices, at most 64 series and texts shorter than 256 bytes.
void HoldLook(PlotLook& look);
