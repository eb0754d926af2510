/*
 * Draws a plot in immediate mode and keeps, per GUI context, what has to outlive a frame. SetNext
 * calls fill a request that BeginPlot takes; it then settles the ranges, lays out the data area,
 * draws the axes and opens a clip. Drawing calls in between read the shared Current, map data to
 * pixels through FrameOf and draw at once, while PlotLine also records its series. EndPlot closes
 * the clip and runs legend, mouse, menu, fit and hover over those records. The Take functions then
 * read what the user chose from the plot that ended last.
 */
#include "plot_widget.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <imgui_internal.h>

#include "plot_look.h"
#include "plot_math.h"
#include "plot_widget_state.h"


namespace Plot::detail {

std::unordered_map<const ImGuiContext*, std::unique_ptr<Context>> g_contexts;

// The map holds pointers, so the Context itself stays put when the map rehashes. BeginPlot relies
// on this: Current::draw may point at Current::own inside the same Context.
Context& Ctx() {
    std::unique_ptr<Context>& context = g_contexts[ImGui::GetCurrentContext()];
    if (!context) context = std::make_unique<Context>();
    return *context;
}

// Works on the current context, so the one to forget has to be current at the call. An entry left
// behind would be picked up by a later ImGui context allocated at the same address.
void ForgetCtx() { g_contexts.erase(ImGui::GetCurrentContext()); }

// The default palette of common plotting tools ("deep").
const ImU32 kPalette[10] = {IM_COL32(76, 114, 176, 255),  IM_COL32(221, 132, 82, 255),  IM_COL32(85, 168, 104, 255),
                            IM_COL32(196, 78, 82, 255),   IM_COL32(129, 114, 179, 255), IM_COL32(147, 120, 96, 255),
                            IM_COL32(218, 139, 195, 255), IM_COL32(140, 140, 140, 255), IM_COL32(204, 185, 116, 255),
                            IM_COL32(100, 181, 205, 255)};

// Reads c.state without a test, so a plot must be open. ToX and ToY come through here on each
// call, which is why the drawing functions check c.state before they convert anything.
PlotFrame FrameOf(const Current& c) {
    PlotFrame frame;
    frame.x = c.state->x;
    frame.y = c.state->y;
    frame.left = c.area.Min.x;
    frame.top = c.area.Min.y;
    frame.right = c.area.Max.x;
    frame.bottom = c.area.Max.y;
    frame.invert_x = c.x_flags & AxisInvert;
    frame.invert_y = c.y_flags & AxisInvert;
    return frame;
}

// A log axis ignores `step`. On a linear axis a typed step is kept up to 200 intervals: 0 to 1000
// in steps of 1 would need 1000, so PlotTicks picks the spacing instead.
std::vector<double> Ticks(const PlotRange& r, int flags, double pixels, double label_pixels, double step) {
    if (flags & AxisLog) return PlotLogTicks(r, pixels, label_pixels);
    // A typed spacing, unless it would crowd the axis past reading: then one that fits.
    if (step > 0 && std::isfinite(step) && (r.max - r.min) / step <= 200) {
        std::vector<double> ticks;
        // Multiplying a whole k avoids the drift of adding `step` repeatedly, and the 1e-9 slack
        // keeps an end tick that rounding pushed just outside the range. With r.min = 0,
        // ceil(-1e-9) gives negative zero; the fabs test turns it into a plain 0, so no label can
        // read "-0". A range of 0 to 1 with step 0.25 gives 0, 0.25, 0.5, 0.75 and 1.
        for (double k = std::ceil(r.min / step - 1e-9); k * step <= r.max + step * 1e-9; k += 1)
            ticks.push_back(std::fabs(k) < 0.5 ? 0.0 : k * step);
        return ticks;
    }
    return PlotTicks(r, pixels, label_pixels);
}
// On a linear axis the label depends on the spacing of the whole tick list, so pass the list that
// `v` came from, not a part of it.
std::string TickLabel(double v, int flags, const std::vector<double>& ticks) {
    return flags & AxisLog ? PlotLogTickLabel(v) : PlotTickLabel(v, PlotTickStep(ticks));
}
// A position on an axis as the data has it, to the precision `span` calls for.
std::string ValueText(double v, int flags, double span) {
    if (!(flags & AxisLog)) return PlotTickLabel(v, span);
    char buffer[48];
    // On a log axis `v` is the exponent: -3 prints as 0.001. Four significant digits are used
    // whatever `span` is.
    std::snprintf(buffer, sizeof buffer, "%.4g", std::pow(10.0, v));
    return buffer;
}

}  // namespace Plot::detail

namespace Plot {

using namespace detail;

void SetNextAxesLimits(double x_min, double x_max, double y_min, double y_max, ImGuiCond cond,
                       unsigned long long generation) {
    NextPlot& next = Ctx().next;
    next.limits = true;
    next.cond = cond;
    next.generation = generation;
    next.x = {x_min, x_max};
    next.y = {y_min, y_max};
}

void SetNextPlotBackground(const ImVec4& colour) { Ctx().next.background = colour; }

void SetNextNoLegend() { Ctx().next.no_legend = true; }

void SetNextLayout(const Layout& layout) { Ctx().next.layout = layout; }

// Measures with the font in use at the call, so the font must already be the one the plot will be
// drawn in. Just the widths are kept, and a second call replaces those of the first.
void SetNextLegendEntries(const std::vector<std::string>& names) {
    std::vector<float>& widths = Ctx().next.legend_widths;
    widths.clear();
    for (const std::string& name : names) widths.push_back(ImGui::CalcTextSize(name.c_str()).x);
}

void SetNextPictureChoice(PictureChoice* choice) { Ctx().next.picture = choice; }

void SetNextCanvas(Canvas* canvas) { Ctx().next.canvas = canvas; }

// Looks without taking. BeginPlot resets the request, so a grid has to read the canvas before its
// first panel begins and set it again for each panel.
Canvas* NextCanvas() { return Ctx().next.canvas; }

// An empty list leaves the legend's automatic place over the data, and also clears widths given
// earlier.
void SetNextLegendOutside(const std::vector<std::string>& names) {
    SetNextLegendEntries(names);
    Ctx().next.legend_outside = !names.empty();
}

void SetNextView(const View& view) {
    NextPlot& next = Ctx().next;
    next.has_view = true;
    next.view = view;
}

// `plot_id` is the id BeginPlot derives from the title in its window. The assignment copies the
// View part alone, so interaction in progress stays behind; `view` is left untouched when the plot
// is unknown.
bool ViewOf(unsigned int plot_id, View& view) {
    const Context& context = Ctx();
    const auto found = context.states.find(plot_id);
    if (found == context.states.end()) return false;
    view = found->second;
    return true;
}

void DestroyContext() { ForgetCtx(); }

// Returns true with the clip pushed, and only then may EndPlot follow, since it pops that clip. It
// returns false when the window skips its items, when the plot's rectangle is clipped away, or
// when the area left for data is under 10 pixels either way.
bool BeginPlot(const char* title, const char* x_label, const char* y_label, const ImVec2& size_arg, int x_flags,
               int y_flags) {
    Context& context = Ctx();
    // Taken before the first return: otherwise the limits or canvas meant for a plot in a
    // collapsed window would land on whichever plot begins next.
    const NextPlot next = std::move(context.next);
    context.next = NextPlot();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return false;
    const ImGuiID id = window->GetID(title);
    // The id comes from the title and the window's id stack, so two plots with the same title in
    // the same scope share one state. References into an unordered_map survive the insertion of
    // other plots, which lets Current::state and Context::last hold plain pointers to it.
    PlotState& state = context.states[id];
    if (next.has_view) {
        // A copy of another plot (a picture of it): its view, none of its interaction.
        static_cast<View&>(state) = next.view;
        state.box_active = false;
        state.fit_requested = false;
        state.hovered_legend.clear();
    }
    // The initial ranges follow each request that has limits, even when the test below leaves the
    // present ranges alone.
    if (next.limits) {
        state.initial_x = next.x;
        state.initial_y = next.y;
    }
    // With ImGuiCond_Once a pan or zoom survives until the generation changes; any other condition
    // sets the ranges again on each call. A view copied above brings its own `initialised` and
    // `generation`, so Once limits of that same generation do not override the copied ranges.
    if (next.limits && (!state.initialised || next.cond != ImGuiCond_Once || state.generation != next.generation)) {
        state.generation = next.generation;
        state.x = next.x;
        state.y = next.y;
    }
    state.initialised = true;
    // Written as !(max > min) so that NaN fails too. An empty, reversed or infinite range, such as
    // 5 to 5, becomes 0 to 1, because the scale computations below divide by or depend on a
    // positive, finite span.
    if (!(state.x.max > state.x.min) || !std::isfinite(state.x.max - state.x.min)) state.x = {0, 1};
    if (!(state.y.max > state.y.min) || !std::isfinite(state.y.max - state.y.min)) state.y = {0, 1};

    ImVec2 size = size_arg;
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    if (size.x <= 0) size.x = avail.x;
    if (size.y <= 0) size.y = avail.y;
    size.x = std::max(size.x, 120.0f);
    size.y = std::max(size.y, 100.0f);
    const ImVec2 pos = window->DC.CursorPos;
    Current& c = context.current;
    c = Current();
    c.id = id;
    c.state = &state;
    c.frame = ImRect(pos, ImVec2(pos.x + size.x, pos.y + size.y));
    c.picture = next.picture;
    // Auto: over the data, or right of it where the caller asks (a picture for print).
    c.legend = next.layout.legend > 0 ? next.layout.legend
               : next.legend_outside  ? kLegendRight
                                      : kLegendInsideUpperRight;
    if (next.no_legend || !state.show_legend) c.legend = kLegendNone;
    c.frame_only = next.layout.frame_only;
    c.x_tick = next.layout.x_tick;
    c.y_tick = next.layout.y_tick;
    // XOR lets the user's choice flip the caller's: an axis the caller inverts and the user
    // inverts again runs the normal way.
    c.x_flags = x_flags ^ (state.invert_x ? AxisInvert : 0);
    c.y_flags = y_flags ^ (state.invert_y ? AxisInvert : 0);
    // These report one frame's choices, so whatever the caller did not take after the last EndPlot
    // is dropped here.
    state.clicked = -1;
    state.csv_requested = false;
    state.image_scale = 0;
    state.image_file = PictureFile::Png;
    state.size = size;
    // Must come after `c` is reset above, which would wipe it; `draw` then points at this member
    // unless the caller supplied a canvas.
    c.own = DrawListCanvas(window->DrawList);
    c.draw = next.canvas ? next.canvas : &c.own;
    ImGui::ItemSize(c.frame);
    if (!ImGui::ItemAdd(c.frame, id)) return false;

    const float line = ImGui::GetTextLineHeight();
    const float pad = 6;
    Canvas* draw = c.draw;
    const ImU32 text = ImGui::GetColorU32(ImGuiCol_Text);
    const ImU32 grid = ImGui::GetColorU32(ImGuiCol_Text, 0.15f);
    // The `true` leaves out anything after "##" in the title, matching FindRenderedTextEnd where
    // it is drawn. A title of only "##id" measures 0 wide, and a frame-only plot then keeps just
    // the padding above its area.
    const ImVec2 title_size = ImGui::CalcTextSize(title, nullptr, true);
    const float title_room = title_size.x > 0 ? line + pad : pad;
    // The legend's room: right of the area as wide as its widest entry, or below it in
    // as many rows as its entries need across the plot's width.
    float widest = 0;
    for (float w : next.legend_widths) widest = std::max(widest, w);
    const bool has_entries = !next.legend_widths.empty();
    const float legend_room = c.legend == kLegendRight && has_entries ? widest + line + 14 + pad : 0;
    if (c.legend == kLegendBelow && has_entries) {
        const float across = std::max(1.0f, size.x - 2 * pad);
        float x = 0;
        int rows = 1;
        for (float w : next.legend_widths) {
            const float entry = w + line + 18;
            // The x > 0 test keeps an entry wider than the whole row from opening an empty row
            // before it. With 300 pixels across and three entries of 131, the third would reach
            // 393, so two rows are needed; at a line height of 13 that reserves 2 * 13 + 8 = 34
            // pixels.
            if (x > 0 && x + entry > across) {
                ++rows;
                x = 0;
            }
            x += entry;
        }
        c.legend_below = static_cast<float>(rows) * line + 8;
    }
    if (c.frame_only) {
        // A ternary diagram: the area is the frame less the title and the legend, and one
        // unit is as long on both axes (the wider range grows about its middle).
        c.area = ImRect(ImVec2(c.frame.Min.x + pad, c.frame.Min.y + title_room),
                        ImVec2(c.frame.Max.x - pad - legend_room, c.frame.Max.y - pad - c.legend_below));
        if (c.area.GetWidth() < 10 || c.area.GetHeight() < 10) return false;
        // Data units per pixel on each axis; the smaller one is raised to the larger, so nothing
        // in view is lost. In an area of 400 by 200 with both ranges 0 to 1, x has 0.0025 and y
        // 0.005, so x grows to -0.5 to 1.5. The result is stored in the state, and the next frame
        // starts from it.
        const double per_x = (state.x.max - state.x.min) / c.area.GetWidth();
        const double per_y = (state.y.max - state.y.min) / c.area.GetHeight();
        if (per_x > per_y) {
            const double half = per_x * c.area.GetHeight() / 2, mid = (state.y.min + state.y.max) / 2;
            state.y = {mid - half, mid + half};
        } else {
            const double half = per_y * c.area.GetWidth() / 2, mid = (state.x.min + state.x.max) / 2;
            state.x = {mid - half, mid + half};
        }
        draw->FilledRect(c.area.Min, c.area.Max, ImGui::ColorConvertFloat4ToU32(next.background));
        draw->Text(ImVec2(c.area.GetCenter().x - title_size.x / 2, c.frame.Min.y), text, title,
                   ImGui::FindRenderedTextEnd(title));
        draw->PushClip(c.area.Min, c.area.Max);
        return true;
    }
    // The y tick labels' width, measured on the labels of the current range.
    const std::vector<double> probe = Ticks(state.y, c.y_flags, size.y, line, c.y_tick);
    float label_w = ImGui::CalcTextSize("0").x;
    for (double v : probe) label_w = std::max(label_w, ImGui::CalcTextSize(TickLabel(v, c.y_flags, probe).c_str()).x);
    // The left margin holds the vertical axis title and the tick labels, the bottom one a line of
    // tick labels and a line for the axis title. With a line height of 14 the bottom takes 2 * 14
    // + 2 * 6 = 40 pixels before any legend.
    c.area = ImRect(ImVec2(c.frame.Min.x + line + pad + label_w + pad, c.frame.Min.y + line + pad),
                    ImVec2(c.frame.Max.x - pad - legend_room, c.frame.Max.y - 2 * line - 2 * pad - c.legend_below));
    if (c.area.GetWidth() < 10 || c.area.GetHeight() < 10) return false;

    draw->FilledRect(c.area.Min, c.area.Max, ImGui::ColorConvertFloat4ToU32(next.background));

    // Title, axis labels.
    draw->Text(ImVec2(c.area.GetCenter().x - title_size.x / 2, c.frame.Min.y), text, title,
               ImGui::FindRenderedTextEnd(title));
    const ImVec2 x_label_size = ImGui::CalcTextSize(x_label);
    draw->Text(ImVec2(c.area.GetCenter().x - x_label_size.x / 2, c.area.Max.y + line + pad * 1.5f),
               text, x_label);
    draw->VerticalText(ImVec2(c.frame.Min.x + line / 2 + 1, c.area.GetCenter().y), text, y_label);

    // Ticks and grid. X labels need their own width; y labels only their height.
    const std::string wide = c.x_flags & AxisLog ? "0.0001e-100"
                                                 : PlotTickLabel(-std::max(std::fabs(state.x.min), std::fabs(state.x.max)),
                                                                 (state.x.max - state.x.min) / 10);
    // Spacing needs a label width before the ticks are known, so a wide sample is used: for a
    // range of 0 to 50, the label of -50 at a spacing of 5. The minus sign leaves room for
    // negative values.
    const std::vector<double> x_ticks =
        Ticks(state.x, c.x_flags, c.area.GetWidth(), ImGui::CalcTextSize(wide.c_str()).x, c.x_tick);
    for (double v : x_ticks) {
        const float px = ToX(v);
        draw->Line(ImVec2(px, c.area.Min.y), ImVec2(px, c.area.Max.y), grid);
        const std::string label = TickLabel(v, c.x_flags, x_ticks);
        const ImVec2 ls = ImGui::CalcTextSize(label.c_str());
        draw->Text(ImVec2(px - ls.x / 2, c.area.Max.y + pad / 2), text, label.c_str());
    }
    const std::vector<double> y_ticks = Ticks(state.y, c.y_flags, c.area.GetHeight(), line, c.y_tick);
    for (double v : y_ticks) {
        const float py = ToY(v);
        draw->Line(ImVec2(c.area.Min.x, py), ImVec2(c.area.Max.x, py), grid);
        const std::string label = TickLabel(v, c.y_flags, y_ticks);
        const ImVec2 ls = ImGui::CalcTextSize(label.c_str());
        draw->Text(ImVec2(c.area.Min.x - pad - ls.x, py - ls.y / 2), text, label.c_str());
    }
    draw->Rect(c.area.Min, c.area.Max, ImGui::GetColorU32(ImGuiCol_Border));
    // Pushed last because tick labels and titles lie outside the area and would be cut. EndPlot
    // pops it.
    draw->PushClip(c.area.Min, c.area.Max);
    return true;
}

namespace {
// A line of `dash` pattern from a to b; `travelled` carries the pattern's phase from one
// segment to the next.
void DashedLine(Canvas* draw, ImVec2 a, ImVec2 b, ImU32 colour, float thickness, int dash, float& travelled) {
    // Lengths alternate drawn and skipped, before scaling by Px. Row 3 is 8 on, 4 off, 2 on, 4
    // off, a period of 18. Row 0 only fills the index, as dash 0 takes the solid path below.
    static constexpr float kPatterns[4][4] = {{1, 0, 1, 0}, {8, 5, 8, 5}, {2, 4, 2, 4}, {8, 4, 2, 4}};
    if (dash <= 0 || dash > 3) {
        draw->Line(a, b, colour, thickness);
        return;
    }
    const float* pattern = kPatterns[dash];
    const float scale = Px(), period = (pattern[0] + pattern[1] + pattern[2] + pattern[3]) * scale;
    const float dx = b.x - a.x, dy = b.y - a.y, length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0) || !std::isfinite(length)) return;
    // Long segments off screen are not walked dash by dash.
    float at = 0;
    while (at < length && at < 1e5f) {
        // Finds which stretch of the pattern the current point falls in. For dash 1 at scale 1, a
        // phase of 10 lies in the gap from 8 to 13, so 3 pixels are skipped before the next dash
        // of 8.
        const float phase = std::fmod(travelled + at, period);
        float edge = 0;
        bool on = false;
        for (int k = 0; k < 4; ++k) {
            edge += pattern[k] * scale;
            if (phase < edge) {
                on = k % 2 == 0;
                break;
            }
        }
        // The half-pixel minimum guarantees progress: when rounding leaves edge - phase near zero,
        // adding it to a large `at` might change nothing and the loop would not end.
        const float next = std::min(length, at + std::max(0.5f, edge - phase));
        if (on)
            draw->Line(ImVec2(a.x + dx * at / length, a.y + dy * at / length),
                          ImVec2(a.x + dx * next / length, a.y + dy * next / length), colour, thickness);
        at = next;
    }
    travelled = std::fmod(travelled + length, period);
}
}  // namespace

namespace {
// A solid mark of radius r and stroke w: 0 square, 1 ring, 2 triangle, 3 diamond, 4 cross, 5 plus.
void Shape(Canvas* draw, float x, float y, float r, float w, int shape, ImU32 col) {
    // The second modulo brings negative numbers into range as well: 7 becomes 1 and -1 becomes 5.
    switch (((shape % kSampleShapes) + kSampleShapes) % kSampleShapes) {
    case 0: draw->FilledRect(ImVec2(x - r * 0.8f, y - r * 0.8f), ImVec2(x + r * 0.8f, y + r * 0.8f), col); break;
    case 1: draw->Circle(ImVec2(x, y), r, col, 12, w); break;
    case 2:
        draw->Line(ImVec2(x, y - r), ImVec2(x + r, y + r * 0.8f), col, w);
        draw->Line(ImVec2(x + r, y + r * 0.8f), ImVec2(x - r, y + r * 0.8f), col, w);
        draw->Line(ImVec2(x - r, y + r * 0.8f), ImVec2(x, y - r), col, w);
        break;
    case 3:
        draw->Line(ImVec2(x, y - r), ImVec2(x + r, y), col, w);
        draw->Line(ImVec2(x + r, y), ImVec2(x, y + r), col, w);
        draw->Line(ImVec2(x, y + r), ImVec2(x - r, y), col, w);
        draw->Line(ImVec2(x - r, y), ImVec2(x, y - r), col, w);
        break;
    case 4:
        draw->Line(ImVec2(x - r, y - r), ImVec2(x + r, y + r), col, w);
        draw->Line(ImVec2(x - r, y + r), ImVec2(x + r, y - r), col, w);
        break;
    default:
        draw->Line(ImVec2(x - r, y), ImVec2(x + r, y), col, w);
        draw->Line(ImVec2(x, y - r), ImVec2(x, y + r), col, w);
    }
}
}  // namespace

// Must run between BeginPlot and EndPlot; with no plot open it does nothing. `xs` and `ys` are
// kept as pointers in the series list, so they have to stay valid until EndPlot, whereas the name
// is copied.
void PlotLine(const char* name, const float* xs, const float* ys, int count, const ImVec4* colour, int style, int dash,
              float width, int marker) {
    Current& c = Ctx().current;
    if (!c.state) return;
    const ImU32 col = colour ? ImGui::ColorConvertFloat4ToU32(*colour) : kPalette[c.palette_index % 10];
    // Advanced, and the series recorded, before the hidden test below. A hidden series therefore
    // stays available to the legend, and hiding it does not shift the palette colours of those
    // after it.
    if (!colour) ++c.palette_index;
    c.series.push_back({name, col, style, xs, ys, count});
    // A run's own marker shows its points whatever the style; "none" hides them.
    const bool lines = style != MarkersOnly && style != SampleMarkers;
    const bool markers = marker == kMarkerNone ? false : marker > kMarkerNone || style != LinesOnly;
    float travelled = 0;
    if (c.state->hidden[name]) return;

    const float line_width = std::clamp(width, kLineWidthMin, kLineWidthMax);
    // The highlight uses the legend entry found at the previous EndPlot, since this frame's legend
    // is handled after the lines are drawn.
    const float thickness = (c.state->hovered_legend == name ? 2.5f : 1.0f) * Px() * line_width;
    // Segments and markers come back already in pixels, so drawing cost follows the thinned result
    // rather than `count`. `travelled` runs on across the segments, keeping dashes even over short
    // ones.
    const ThinnedSeries thinned = ThinSeries({xs, ys, count, false}, FrameOf(c), lines, markers);
    for (const auto& [from, to] : thinned.segments)
        DashedLine(c.draw, ImVec2(from.x, from.y), ImVec2(to.x, to.y), col, thickness, dash, travelled);
    if (style == SampleMarkers) {
        // Analysed samples: a shape per group, larger and bolder than a run's points.
        for (const PlotPixel& p : thinned.markers) Shape(c.draw, p.x, p.y, 5.0f * Px(), 2.0f * Px(), dash, col);
        return;
    }
    // A run's shape (square .. plus, as the samples' shapes), smaller than a sample's.
    static constexpr int kShapeOf[kMarkerShapes] = {1, 1, 1, 0, 2, 3, 4, 5};
    // Markers outside this span, the plain circle among them, fall through to the hollow circles.
    // Size and stroke follow the square root of the line width, so marks grow more slowly than the
    // line they sit on.
    if (marker > kMarkerCircle && marker < kMarkerShapes) {
        for (const PlotPixel& p : thinned.markers)
            Shape(c.draw, p.x, p.y, 3.5f * Px() * std::sqrt(line_width), Px() * std::sqrt(line_width), kShapeOf[marker], col);
        return;
    }
    // Markers: hollow circles of 3 px.
    for (const PlotPixel& p : thinned.markers) c.draw->Circle(ImVec2(p.x, p.y), 3.0f * Px(), col, 8, Px());
}

// Adds nothing to c.series, which keeps the line out of whatever works on the recorded series.
// GetColorU32 also applies the style's alpha, unlike the conversion PlotLine uses for a given
// colour.
void GuideLine(const float* xs, const float* ys, int count, const ImVec4& colour, int dash) {
    const Current& c = Ctx().current;
    if (!c.state || !c.draw) return;
    const ThinnedSeries thinned = ThinSeries({xs, ys, count, false}, FrameOf(c), true, false);
    float travelled = 0;
    const ImU32 col = ImGui::GetColorU32(colour);
    for (const auto& [from, to] : thinned.segments)
        DashedLine(c.draw, ImVec2(from.x, from.y), ImVec2(to.x, to.y), col, Px(), dash, travelled);
}

namespace {
bool InArea(const Current& c, float px, float py) {
    return std::isfinite(px) && std::isfinite(py) && px >= c.area.Min.x && px <= c.area.Max.x && py >= c.area.Min.y &&
           py <= c.area.Max.y;
}
}  // namespace

void GuideText(double x, double y, const char* text, const ImVec4& colour, bool beside) {
    const Current& c = Ctx().current;
    if (!c.state || !c.draw || !text) return;
    const float px = ToX(x), py = ToY(y);
    if (!InArea(c, px, py)) return;
    // The text is measured at full size and scaled by the same 0.8. A label of 100 by 20 becomes
    // 80 by 16 and, when centred, starts 40 left of and 8 above the point.
    const float font_size = ImGui::GetFontSize() * 0.8f;
    const ImVec2 full = ImGui::CalcTextSize(text);
    const ImVec2 size(full.x * 0.8f, full.y * 0.8f);
    const ImVec2 at = beside ? ImVec2(px + 5 * Px(), py - size.y / 2) : ImVec2(px - size.x / 2, py - size.y / 2);
    // A name cut by the area's edge reads as another word: it is left out instead.
    if (!beside && (!InArea(c, at.x, at.y) || !InArea(c, at.x + size.x, at.y + size.y))) return;
    c.draw->Text(nullptr, font_size, at, ImGui::GetColorU32(colour), text);
}

void GuideTextFitting(double x, double y, const char* text, const char* fallback, double x_from, double x_to,
                      const ImVec4& colour) {
    if (!Ctx().current.state || !text) return;
    // The absolute value covers an inverted x axis, where x_to lies left of x_from. A field 60
    // pixels wide at Px() = 1 leaves 56, so a text of 75, drawn 60 wide, gives way to `fallback`.
    // The fallback's own width is not tested against the room, and a null one draws nothing.
    const float room = std::fabs(ToX(x_to) - ToX(x_from)) - 4 * Px();
    GuideText(x, y, ImGui::CalcTextSize(text).x * 0.8f <= room ? text : fallback, colour);
}

void GuideDots(const float* xs, const float* ys, int count, const ImVec4& colour) {
    const Current& c = Ctx().current;
    if (!c.state || !c.draw) return;
    for (int i = 0; i < count; ++i) {
        const float px = ToX(xs[i]), py = ToY(ys[i]);
        // A stroke of 3 centred on a radius of 1.5 covers everything from the centre out to 3,
        // which makes a filled dot out of an outline call.
        if (InArea(c, px, py)) c.draw->Circle(ImVec2(px, py), 1.5f * Px(), ImGui::GetColorU32(colour), 8, 3.0f * Px());
    }
}

// Call it straight after the PlotLine it belongs to. It works for a hidden series too, as PlotLine
// records those, and does nothing before the first series.
void LabelLastSeries(const std::vector<std::string>& labels) {
    Current& c = Ctx().current;
    if (!c.series.empty()) c.series.back().labels = &labels;
}

void ErrorBars(const float* xs, const float* ys, const float* x_error, const float* y_error, int count,
               const ImVec4& colour) {
    const Current& c = Ctx().current;
    if (!c.state || !c.draw) return;
    const ImU32 col = ImGui::GetColorU32(colour);
    const ImRect& a = c.area;
    auto clampx = [&](float v) { return std::clamp(v, a.Min.x, a.Max.x); };
    auto clampy = [&](float v) { return std::clamp(v, a.Min.y, a.Max.y); };
    for (int i = 0; i < count; ++i) {
        const float px = ToX(xs[i]), py = ToY(ys[i]);
        // A point outside the area loses its bars altogether, even one long enough to reach in.
        // For a point inside, the bar's ends are clamped: in an area from 100 to 500, a bar from
        // 480 to 530 is drawn from 480 to 500.
        if (!std::isfinite(px) || !std::isfinite(py) || px < a.Min.x || px > a.Max.x || py < a.Min.y || py > a.Max.y)
            continue;
        if (x_error && std::isfinite(x_error[i]) && x_error[i] > 0) {
            const float x0 = ToX(xs[i] - x_error[i]), x1 = ToX(xs[i] + x_error[i]);
            if (std::isfinite(x0) && std::isfinite(x1))
                c.draw->Line(ImVec2(clampx(x0), py), ImVec2(clampx(x1), py), col, Px());
        }
        if (y_error && std::isfinite(y_error[i]) && y_error[i] > 0) {
            const float y0 = ToY(ys[i] - y_error[i]), y1 = ToY(ys[i] + y_error[i]);
            if (std::isfinite(y0) && std::isfinite(y1))
                c.draw->Line(ImVec2(px, clampy(y0)), ImVec2(px, clampy(y1)), col, Px());
        }
    }
}

void Marker(double x, const ImVec4& colour, float width) {
    const Current& c = Ctx().current;
    if (!c.state || !c.draw) return;
    const float px = ToX(x);
    if (!std::isfinite(px) || px < c.area.Min.x || px > c.area.Max.x) return;
    c.draw->Line(ImVec2(px, c.area.Min.y), ImVec2(px, c.area.Max.y), ImGui::GetColorU32(colour), width * Px());
}

void EdgeTick(double x, const ImVec4& colour, bool top) {
    const Current& c = Ctx().current;
    if (!c.state || !c.draw) return;
    const float px = ToX(x);
    if (!std::isfinite(px) || px < c.area.Min.x || px > c.area.Max.x) return;
    const float length = 10.0f * Px();
    const float y0 = top ? c.area.Min.y : c.area.Max.y - length;
    c.draw->Line(ImVec2(px, y0), ImVec2(px, y0 + length), ImGui::GetColorU32(colour), 1.5f * Px());
}

// The order matters. The clip goes first so that the legend can lie outside the area, and the
// legend runs before the mouse, which has to know whether it is over an entry. Fit waits until
// mouse and menu have run, so a request set by then is met in this call; the series are already
// drawn, so the new ranges show in the next frame.
void EndPlot() {
    Context& context = Ctx();
    Current& c = context.current;
    if (!c.state) return;
    PlotState& s = *c.state;
    c.draw->PopClip();
    const std::string over_legend = Legend(c, s);
    s.hovered_legend = over_legend;
    const MouseOver mouse = Mouse(c, s, !over_legend.empty());
    Menu(c, s);
    if (s.fit_requested) {
        s.fit_requested = false;
        Fit(c, s);
    }
    if (mouse.hovering && !mouse.active && !s.box_active) Hover(c, s, mouse.released_click);
    context.last = &s;
    // Closes the plot: drawing calls made after this find no state and return. `last` keeps
    // pointing at the state for the Take functions.
    c.state = nullptr;
}

// Hands a click out once by clearing it. Ask before another plot ends, because `last` then points
// to that one; `index` and `series` are unchanged when this returns false.
bool TakeClickedPoint(int& index, int* series) {
    PlotState* last = Ctx().last;
    if (!last || last->clicked < 0) return false;
    index = last->clicked;
    if (series) *series = last->clicked_series;
    last->clicked = -1;
    return true;
}

// A scale of 0 means no request, so clearing the scale alone marks it as taken. The view is a
// copy, so later panning or zooming of the plot does not alter the picture asked for.
bool TakeImageRequest(ImageRequest& request) {
    PlotState* last = Ctx().last;
    if (!last || last->image_scale == 0) return false;
    request.scale = last->image_scale;
    request.file = last->image_file;
    request.view = *last;
    request.size = last->size;
    last->image_scale = 0;
    return true;
}

bool TakeCsvRequest() {
    PlotState* last = Ctx().last;
    if (!last || !last->csv_requested) return false;
    last->csv_requested = false;
    return true;
}

}  // namespace Plot
