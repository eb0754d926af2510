#pragma once
// The plot widget's state, shared by its drawing (plot_widget.cpp) and its interaction
// (plot_interaction.cpp): what a plot remembers between frames, the plot being drawn, the
// next plot's requests, and the widget's context in each GUI context. Internal: callers
// use plot_widget.h.

#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "canvas.h"
#include "gui_backend.h"
#include "plot_math.h"
#include "plot_view.h"
#include "plot_widget.h"

namespace Plot::detail {

struct Series {
    std::string name;
    ImU32 colour;
    int style;
    const float* xs;
    const float* ys;
    int count;
    const std::vector<std::string>* labels = nullptr;  // each point's name (analysed samples)
};

// What a plot remembers between frames: its view, and the interaction in progress.
struct PlotState : View {
    std::string hovered_legend;  // from the previous frame, for highlighting
    bool box_active = false;
    ImVec2 box_start;
    // Fit requests are carried out at EndPlot, when the series are known.
    bool fit_requested = false;
    bool csv_requested = false;
    int image_scale = 0;  // a picture at this scale, chosen in this frame (0: none)
    PictureFile image_file = PictureFile::Png;
    int clicked = -1;  // index of the point clicked in this frame, or -1
    int clicked_series = -1;
    ImVec2 size;  // the plot's size as last drawn
};

struct Current {
    ImGuiID id = 0;
    PlotState* state = nullptr;
    ImRect frame, area;
    int x_flags = 0, y_flags = 0;
    std::vector<Series> series;
    int palette_index = 0;
    DrawListCanvas own{nullptr};  // the window's draw list
    Canvas* draw = nullptr;       // where the plot is drawn: `own`, or a figure's canvas
    PictureChoice* picture = nullptr;  // the picture choices its menu offers
    int legend = 0;             // where the legend goes (a LegendPlace, never auto)
    float legend_below = 0;     // the height kept below the area for it
    bool frame_only = false;
    double x_tick = 0, y_tick = 0;
};

// What the next BeginPlot is asked for; taken, and reset as a whole, by that BeginPlot
// whatever it returns.
struct NextPlot {
    bool limits = false;
    ImGuiCond cond = 0;
    unsigned long long generation = 0;
    PlotRange x, y;
    ImVec4 background{0, 0, 0, 0};
    bool has_view = false;
    View view;  // start from this view (a picture of another plot)
    PictureChoice* picture = nullptr;
    Canvas* canvas = nullptr;  // draw there rather than into the window
    bool legend_outside = false;       // auto places the legend right of the area
    std::vector<float> legend_widths;  // of the entries' texts, to make room for them
    bool no_legend = false;            // a panel of a grid whose legend another shows
    Layout layout;
};

// The widget's state in one GUI context: plots of another context (an off-screen
// picture) never touch it.
struct Context {
    std::unordered_map<ImGuiID, PlotState> states;
    Current current;
    PlotState* last = nullptr;  // the plot ended last, for what its caller may take
    NextPlot next;
};

// The widget's context of the current GUI context (made when first asked for).
Context& Ctx();
// Forgets the current GUI context's widget context.
void ForgetCtx();

// The default palette of common plotting tools ("deep").
extern const ImU32 kPalette[10];

// Line widths and marker sizes grow with the font (a 2x picture, a high-density screen).
inline float Px() { return std::max(1.0f, ImGui::GetFontSize() / kFontPixels); }

// The current plot's data area and ranges as the plot math takes them.
PlotFrame FrameOf(const Current& c);
inline float ToX(double v) { return static_cast<float>(FrameOf(Ctx().current).ToX(v)); }
inline float ToY(double v) { return static_cast<float>(FrameOf(Ctx().current).ToY(v)); }

// Tick positions and labels of an axis with these AxisFlags.
// `step` > 0: at its multiples (not on log axes, nor so many that they cannot be read).
std::vector<double> Ticks(const PlotRange& r, int flags, double pixels, double label_pixels, double step = 0);
std::string TickLabel(double v, int flags, const std::vector<double>& ticks);
// A position on an axis as the data has it, to the precision `span` calls for.
std::string ValueText(double v, int flags, double span);

// The interaction at EndPlot, over what the plot drew (plot_interaction.cpp).
// The legend: entries hide or show their series; returns the entry under the mouse.
std::string Legend(Current& c, PlotState& s);
// What the mouse does over the area in this frame.
struct MouseOver {
    bool active = false;          // the area holds the mouse (a drag)
    bool released_click = false;  // a left click without a drag, released now
    bool hovering = false;        // over the area, not over the legend
};
// Double-click fits, left drag pans, the wheel zooms, a right drag zooms to its box and a
// right click opens the menu.
MouseOver Mouse(Current& c, PlotState& s, bool over_legend);
void Menu(const Current& c, PlotState& s);
// The ranges that hold every shown series.
void Fit(const Current& c, PlotState& s);
// The mouse position in plot coordinates, and the nearest point within reach in a
// tooltip; a click (no drag) on it picks it.
void Hover(const Current& c, PlotState& s, bool released_click);

}  // namespace Plot::detail
