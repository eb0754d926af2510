#pragma once
// A compact line-plot widget drawn with the GUI's draw lists: lines with hollow circle
// markers, a legend whose entries hide or show their series, axis labels and ticks,
// inverted axes, fit on double-click, pan, wheel zoom, box zoom (right drag), a menu on
// right click (fit, reset, legend, axis inversion, CSV, PNG), the mouse position in
// plot coordinates and a tooltip with the nearest point. Long series are reduced to
// what the pixels can show, so a plot's cost does not grow with the run.
//
// Each GUI context has the widget's state of its own: its plots' views, and the requests
// for its next plot (taken by that plot's BeginPlot as a whole, whatever it returns).
//
// Use: if (Plot::BeginPlot(...)) { Plot::PlotLine(...); ... Plot::EndPlot(); }

#include <imgui.h>

#include <string>
#include <vector>

#include "canvas.h"
#include "plot_view.h"

namespace Plot {

// AxisLog: the values given for that axis are log10 of the data; ticks, the mouse position
// and the tooltip read as the data.
enum AxisFlags { AxisNone = 0, AxisInvert = 1, AxisLog = 2 };

// SampleMarkers: larger solid marks, of the shape PlotLine's `dash` names (SampleShape).
enum LineStyle { LinesAndMarkers = 0, LinesOnly = 1, MarkersOnly = 2, SampleMarkers = 3 };
constexpr int kSampleShapes = 6;  // square, ring, triangle, diamond, cross, plus

// Ranges for the next BeginPlot; with ImGuiCond_Once only the first time that plot is
// shown with data of this `generation` (a new run refits).
void SetNextAxesLimits(double x_min, double x_max, double y_min, double y_max, ImGuiCond cond,
                       unsigned long long generation = 0);
// Background of the plot area (default transparent).
void SetNextPlotBackground(const ImVec4& colour);
// The next plot shows no legend (a panel of a grid whose first panel shows it).
void SetNextNoLegend();
// How the next plot is laid out beyond its data: where its legend goes (a LegendPlace;
// auto: over the data, or right of it after SetNextLegendOutside), its ticks' spacing in
// the axes' units (0: chosen to fit; not on log axes), and whether it is a frame only (a
// ternary diagram drawing its own axes: no ticks, grid or axis titles, and one scale for
// both axes).
struct Layout {
    int legend = 0;
    double x_tick = 0, y_tick = 0;
    bool frame_only = false;
};
void SetNextLayout(const Layout& layout);
// The entries the next plot's legend will hold, so that room is made for it beside or
// below the data.
void SetNextLegendEntries(const std::vector<std::string>& names);

bool BeginPlot(const char* title, const char* x_label, const char* y_label, const ImVec2& size, int x_flags = 0,
               int y_flags = 0);
// A line series with markers; `colour` null takes the next palette colour. NaN values
// leave a gap.
// `dash`: 0 solid, 1 dashed, 2 dotted, 3 dash-dot (series told apart by their line
// when colours tell runs apart).
// `width`: times the plot's line; `marker`: a MarkerShape of the run's own (0: hollow
// circles, as the style has them).
void PlotLine(const char* name, const float* xs, const float* ys, int count, const ImVec4* colour = nullptr,
              int style = LinesAndMarkers, int dash = 0, float width = 1.0f, int marker = 0);
// Names the points of the series added last (they must last until EndPlot): the
// tooltip over a point says its name.
void LabelLastSeries(const std::vector<std::string>& labels);
// Error bars about points (x, y): half lengths `x_error`, `y_error` (NaN or 0: none), in
// the axes' units; points or bars outside the area are cut at its edge.
void ErrorBars(const float* xs, const float* ys, const float* x_error, const float* y_error, int count,
               const ImVec4& colour);
// A line of the diagram itself (a field's boundary) in the axes' units: behind what is
// added after it, in no legend, cut at the area's edge. `dash` as PlotLine's.
void GuideLine(const float* xs, const float* ys, int count, const ImVec4& colour, int dash = 0);
// Text of the diagram (a field's name) centred on (x, y) in the axes' units, or beside
// that point on its right; in a smaller size; left out when the point lies outside the area.
void GuideText(double x, double y, const char* text, const ImVec4& colour, bool beside = false);
// A field's name centred on (x, y): `text` where it fits between x_from and x_to (the
// field's width there, in the axes' units), else `fallback` (its short name).
void GuideTextFitting(double x, double y, const char* text, const char* fallback, double x_from, double x_to,
                      const ImVec4& colour);
// Dots of the diagram (temperatures along a path) at (xs, ys), in no legend.
void GuideDots(const float* xs, const float* ys, int count, const ImVec4& colour);
// A vertical line at x across the plot area: where the shown step lies, or an event.
void Marker(double x, const ImVec4& colour, float width = 1.5f);
// A short vertical tick at x on the area's bottom (or top) edge: events too many for
// whole lines.
void EdgeTick(double x, const ImVec4& colour, bool top);
void EndPlot();
// After EndPlot: the index of the point clicked (a left click without a drag, near a
// point), once; `series` (when given) is the index of its series in drawing order.
bool TakeClickedPoint(int& index, int* series = nullptr);
// After EndPlot: whether "Save series as CSV" was chosen in the plot's menu (right click).
bool TakeCsvRequest();
// The kinds of file a plot's menu saves it as.
enum class PictureFile { Png, Svg, Pdf };
// A picture of the plot chosen in its menu: the file, the scale (a PNG at 1 or 2 times
// its size), and the plot's view and size on screen.
struct ImageRequest {
    PictureFile file = PictureFile::Png;
    int scale = 1;
    View view;
    ImVec2 size;
};
// After EndPlot: whether a picture was chosen in the plot's menu.
bool TakeImageRequest(ImageRequest& request);
// The next BeginPlot draws onto this canvas (a figure's, for a vector file) rather than
// into the current window; it must last until EndPlot.
void SetNextCanvas(Canvas* canvas);
// The canvas SetNextCanvas gave for the next plot (null: the window's): a grid of plots
// hands it on to each of its panels.
Canvas* NextCanvas();
// The next BeginPlot's menu offers these picture choices (and changes them).
void SetNextPictureChoice(PictureChoice* choice);
// The next BeginPlot sets its legend, of these entries, right of the data area rather
// than over it (a picture for print), unless its layout places it elsewhere.
void SetNextLegendOutside(const std::vector<std::string>& names);
// The next BeginPlot starts from this view (ranges, hidden series, legend and axis
// choices): a picture of another plot, also one of another GUI context.
void SetNextView(const View& view);
// The view of the plot with this id in the current GUI context; false when it has none.
bool ViewOf(unsigned int plot_id, View& view);
// Forgets the current GUI context's plots: called before that context is destroyed.
void DestroyContext();

}  // namespace Plot
