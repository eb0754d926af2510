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

#include "plot_math.h"

namespace Plot {

namespace {

struct Series {
    std::string name;
    ImU32 colour;
    int style;
    const float* xs;
    const float* ys;
    int count;
};

// What a plot remembers between frames: its view, and the interaction in progress.
struct PlotState : View {
    std::string hovered_legend;  // from the previous frame, for highlighting
    bool box_active = false;
    ImVec2 box_start;
    // Fit requests are carried out at EndPlot, when the series are known.
    bool fit_requested = false;
    bool csv_requested = false;
    int image_scale = 0;  // "Save plot as PNG" at this scale, chosen in this frame
    int image_vector = 0;  // 1: as SVG, 2: as PDF instead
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
    bool legend_outside = false;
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
    float legend_outside_width = 0;  // > 0: the legend right of the area, this wide
};

// The widget's state in one GUI context: plots of another context (an off-screen
// picture) never touch it.
struct Context {
    std::unordered_map<ImGuiID, PlotState> states;
    Current current;
    PlotState* last = nullptr;  // the plot ended last, for what its caller may take
    NextPlot next;
};

std::unordered_map<const ImGuiContext*, std::unique_ptr<Context>> g_contexts;

Context& Ctx() {
    std::unique_ptr<Context>& context = g_contexts[ImGui::GetCurrentContext()];
    if (!context) context = std::make_unique<Context>();
    return *context;
}

// The default palette of common plotting tools ("deep").
const ImU32 kPalette[10] = {IM_COL32(76, 114, 176, 255),  IM_COL32(221, 132, 82, 255),  IM_COL32(85, 168, 104, 255),
                            IM_COL32(196, 78, 82, 255),   IM_COL32(129, 114, 179, 255), IM_COL32(147, 120, 96, 255),
                            IM_COL32(218, 139, 195, 255), IM_COL32(140, 140, 140, 255), IM_COL32(204, 185, 116, 255),
                            IM_COL32(100, 181, 205, 255)};

// Line widths and marker sizes grow with the font (a 2x picture, a high-density screen).
float Px() { return std::max(1.0f, ImGui::GetFontSize() / 20.0f); }

float ToX(double v) {
    const Current& c = Ctx().current;
    return static_cast<float>(PlotToPixel(v, c.state->x, c.area.Min.x, c.area.Max.x, c.x_flags & AxisInvert));
}
float ToY(double v) {
    const Current& c = Ctx().current;
    return static_cast<float>(PlotToPixel(v, c.state->y, c.area.Max.y, c.area.Min.y, c.y_flags & AxisInvert));
}
double FromX(float p) {
    const Current& c = Ctx().current;
    return PixelToPlot(p, c.state->x, c.area.Min.x, c.area.Max.x, c.x_flags & AxisInvert);
}
double FromY(float p) {
    const Current& c = Ctx().current;
    return PixelToPlot(p, c.state->y, c.area.Max.y, c.area.Min.y, c.y_flags & AxisInvert);
}

// Text rotated a quarter turn counter-clockwise, reading upwards, centred on `centre`.
// It is laid out level at `layout` (where the clip rectangle leaves all of it), then turned.
bool Finite(float v) { return std::isfinite(v); }

std::vector<double> Ticks(const PlotRange& r, int flags, double pixels, double label_pixels) {
    return flags & AxisLog ? PlotLogTicks(r, pixels, label_pixels) : PlotTicks(r, pixels, label_pixels);
}
std::string TickLabel(double v, int flags, const std::vector<double>& ticks) {
    return flags & AxisLog ? PlotLogTickLabel(v) : PlotTickLabel(v, PlotTickStep(ticks));
}
// A position on an axis as the data has it, to the precision `span` calls for.
std::string ValueText(double v, int flags, double span) {
    if (!(flags & AxisLog)) return PlotTickLabel(v, span);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.4g", std::pow(10.0, v));
    return buffer;
}

}  // namespace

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

void SetNextPictureChoice(PictureChoice* choice) { Ctx().next.picture = choice; }

void SetNextCanvas(Canvas* canvas) { Ctx().next.canvas = canvas; }

void SetNextLegendOutside(const std::vector<std::string>& names) {
    float widest = 0;
    for (const std::string& name : names) widest = std::max(widest, ImGui::CalcTextSize(name.c_str()).x);
    Ctx().next.legend_outside_width = names.empty() ? 0 : widest + ImGui::GetTextLineHeight() + 14;
}

void SetNextView(const View& view) {
    NextPlot& next = Ctx().next;
    next.has_view = true;
    next.view = view;
}

bool ViewOf(unsigned int plot_id, View& view) {
    const Context& context = Ctx();
    const auto found = context.states.find(plot_id);
    if (found == context.states.end()) return false;
    view = found->second;
    return true;
}

void DestroyContext() { g_contexts.erase(ImGui::GetCurrentContext()); }

bool BeginPlot(const char* title, const char* x_label, const char* y_label, const ImVec2& size_arg, int x_flags,
               int y_flags) {
    Context& context = Ctx();
    const NextPlot next = std::move(context.next);
    context.next = NextPlot();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return false;
    const ImGuiID id = window->GetID(title);
    PlotState& state = context.states[id];
    if (next.has_view) {
        // A copy of another plot (a picture of it): its view, none of its interaction.
        static_cast<View&>(state) = next.view;
        state.box_active = false;
        state.fit_requested = false;
        state.hovered_legend.clear();
    }
    if (next.limits) {
        state.initial_x = next.x;
        state.initial_y = next.y;
    }
    if (next.limits && (!state.initialised || next.cond != ImGuiCond_Once || state.generation != next.generation)) {
        state.generation = next.generation;
        state.x = next.x;
        state.y = next.y;
    }
    state.initialised = true;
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
    c.legend_outside = next.legend_outside_width > 0 && state.show_legend;
    c.x_flags = x_flags ^ (state.invert_x ? AxisInvert : 0);
    c.y_flags = y_flags ^ (state.invert_y ? AxisInvert : 0);
    state.clicked = -1;
    state.csv_requested = false;
    state.image_scale = 0;
    state.image_vector = 0;
    state.size = size;
    c.own = DrawListCanvas(window->DrawList);
    c.draw = next.canvas ? next.canvas : &c.own;
    ImGui::ItemSize(c.frame);
    if (!ImGui::ItemAdd(c.frame, id)) return false;

    const float line = ImGui::GetTextLineHeight();
    const float pad = 6;
    // The y tick labels' width, measured on the labels of the current range.
    const std::vector<double> probe = Ticks(state.y, c.y_flags, size.y, line);
    float label_w = ImGui::CalcTextSize("0").x;
    for (double v : probe) label_w = std::max(label_w, ImGui::CalcTextSize(TickLabel(v, c.y_flags, probe).c_str()).x);
    const float legend_room = c.legend_outside ? next.legend_outside_width + pad : 0;
    c.area = ImRect(ImVec2(c.frame.Min.x + line + pad + label_w + pad, c.frame.Min.y + line + pad),
                    ImVec2(c.frame.Max.x - pad - legend_room, c.frame.Max.y - 2 * line - 2 * pad));
    if (c.area.GetWidth() < 10 || c.area.GetHeight() < 10) return false;

    Canvas* draw = c.draw;
    const ImU32 text = ImGui::GetColorU32(ImGuiCol_Text);
    const ImU32 grid = ImGui::GetColorU32(ImGuiCol_Text, 0.15f);
    draw->FilledRect(c.area.Min, c.area.Max, ImGui::ColorConvertFloat4ToU32(next.background));

    // Title, axis labels.
    const ImVec2 title_size = ImGui::CalcTextSize(title, nullptr, true);
    draw->Text(ImVec2(c.area.GetCenter().x - title_size.x / 2, c.frame.Min.y), text, title,
               ImGui::FindRenderedTextEnd(title));
    const ImVec2 x_label_size = ImGui::CalcTextSize(x_label);
    draw->Text(ImVec2(c.area.GetCenter().x - x_label_size.x / 2, c.frame.Max.y - line - pad / 2),
               text, x_label);
    draw->VerticalText(ImVec2(c.frame.Min.x + line / 2 + 1, c.area.GetCenter().y), text, y_label);

    // Ticks and grid. X labels need their own width; y labels only their height.
    const std::string wide = c.x_flags & AxisLog ? "0.0001e-100"
                                                 : PlotTickLabel(-std::max(std::fabs(state.x.min), std::fabs(state.x.max)),
                                                                 (state.x.max - state.x.min) / 10);
    const std::vector<double> x_ticks = Ticks(state.x, c.x_flags, c.area.GetWidth(), ImGui::CalcTextSize(wide.c_str()).x);
    for (double v : x_ticks) {
        const float px = ToX(v);
        draw->Line(ImVec2(px, c.area.Min.y), ImVec2(px, c.area.Max.y), grid);
        const std::string label = TickLabel(v, c.x_flags, x_ticks);
        const ImVec2 ls = ImGui::CalcTextSize(label.c_str());
        draw->Text(ImVec2(px - ls.x / 2, c.area.Max.y + pad / 2), text, label.c_str());
    }
    const std::vector<double> y_ticks = Ticks(state.y, c.y_flags, c.area.GetHeight(), line);
    for (double v : y_ticks) {
        const float py = ToY(v);
        draw->Line(ImVec2(c.area.Min.x, py), ImVec2(c.area.Max.x, py), grid);
        const std::string label = TickLabel(v, c.y_flags, y_ticks);
        const ImVec2 ls = ImGui::CalcTextSize(label.c_str());
        draw->Text(ImVec2(c.area.Min.x - pad - ls.x, py - ls.y / 2), text, label.c_str());
    }
    draw->Rect(c.area.Min, c.area.Max, ImGui::GetColorU32(ImGuiCol_Border));
    draw->PushClip(c.area.Min, c.area.Max);
    return true;
}

namespace {
// A line of `dash` pattern from a to b; `travelled` carries the pattern's phase from one
// segment to the next.
void DashedLine(Canvas* draw, ImVec2 a, ImVec2 b, ImU32 colour, float thickness, int dash, float& travelled) {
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
        const float next = std::min(length, at + std::max(0.5f, edge - phase));
        if (on)
            draw->Line(ImVec2(a.x + dx * at / length, a.y + dy * at / length),
                          ImVec2(a.x + dx * next / length, a.y + dy * next / length), colour, thickness);
        at = next;
    }
    travelled = std::fmod(travelled + length, period);
}
}  // namespace

void PlotLine(const char* name, const float* xs, const float* ys, int count, const ImVec4* colour, int style, int dash) {
    Current& c = Ctx().current;
    if (!c.state) return;
    const ImU32 col = colour ? ImGui::ColorConvertFloat4ToU32(*colour) : kPalette[c.palette_index % 10];
    if (!colour) ++c.palette_index;
    c.series.push_back({name, col, style, xs, ys, count});
    const bool lines = style != MarkersOnly, markers = style != LinesOnly;
    float travelled = 0;
    if (c.state->hidden[name]) return;

    const float thickness = (c.state->hovered_legend == name ? 2.5f : 1.0f) * Px();
    const ImRect& a = c.area;
    Canvas* draw = c.draw;
    // Consecutive points that fall in one pixel column are drawn as that column's
    // extent, one vertical segment when the column is left: the number of segments is
    // bounded by the pixels, not by the points.
    bool have_prev = false;
    ImVec2 prev;
    int column = INT_MIN;
    float col_x = 0, col_min = 0, col_max = 0;
    ImVec2 last_marker(-FLT_MAX, -FLT_MAX);
    int marker_column = INT_MIN;
    auto flush_column = [&]() {
        if (lines && column != INT_MIN && col_max > col_min && col_x >= a.Min.x && col_x <= a.Max.x)
            DashedLine(draw, ImVec2(col_x, col_min), ImVec2(col_x, col_max), col, thickness, dash, travelled);
    };
    for (int i = 0; i < count; ++i) {
        const ImVec2 p = Finite(xs[i]) && Finite(ys[i]) ? ImVec2(ToX(xs[i]), ToY(ys[i])) : ImVec2(NAN, NAN);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            flush_column();
            have_prev = false;
            column = INT_MIN;
            continue;
        }
        const bool inside = p.x >= a.Min.x - 3 && p.x <= a.Max.x + 3 && p.y >= a.Min.y - 3 && p.y <= a.Max.y + 3;
        // Zoomed far in, points lie millions of pixels away: clamp before taking the column.
        const int this_column = static_cast<int>(std::clamp(std::floor(p.x), -1e7f, 1e7f));
        if (have_prev && this_column == column) {
            col_min = std::min(col_min, p.y);
            col_max = std::max(col_max, p.y);
        } else {
            flush_column();
            // Cull segments wholly outside the area.
            if (lines && have_prev && !((prev.x < a.Min.x && p.x < a.Min.x) || (prev.x > a.Max.x && p.x > a.Max.x) ||
                               (prev.y < a.Min.y && p.y < a.Min.y) || (prev.y > a.Max.y && p.y > a.Max.y)))
                DashedLine(draw, prev, p, col, thickness, dash, travelled);
            column = this_column;
            col_x = p.x;
            col_min = col_max = p.y;
        }
        // Markers: hollow circles of 3 px, at most one per pixel column and never two
        // on the same spot.
        const bool new_column = this_column != marker_column;
        if (markers && inside && new_column && (std::fabs(p.x - last_marker.x) >= 2 || std::fabs(p.y - last_marker.y) >= 2)) {
            draw->Circle(p, 3.0f * Px(), col, 8, Px());
            last_marker = p;
        }
        marker_column = this_column;
        prev = p;
        have_prev = true;
    }
    flush_column();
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

namespace {

// The legend, top right inside the area: entries hide or show their series. Returns the
// entry under the mouse ("" when none).
std::string Legend(Current& c, PlotState& s) {
    const ImGuiIO& io = ImGui::GetIO();
    const ImRect& a = c.area;
    const float line = ImGui::GetTextLineHeight();
    float legend_w = 0;
    for (const Series& se : c.series) legend_w = std::max(legend_w, ImGui::CalcTextSize(se.name.c_str()).x);
    // Over the data, top right; or right of it, on the picture's background.
    const ImVec2 legend_min = c.legend_outside ? ImVec2(a.Max.x + 6, a.Min.y) : ImVec2(a.Max.x - legend_w - line - 14, a.Min.y + 4);
    const ImRect legend(legend_min, ImVec2(legend_min.x + legend_w + line + 10, legend_min.y + c.series.size() * line + 6));
    std::string hovered_entry;
    if (c.series.empty() || !s.show_legend) return hovered_entry;
    Canvas* draw = c.draw;
    if (!c.legend_outside) draw->FilledRect(legend.Min, legend.Max, ImGui::GetColorU32(ImGuiCol_PopupBg, 0.6f));
    for (std::size_t i = 0; i < c.series.size(); ++i) {
        const Series& se = c.series[i];
        const ImVec2 top(legend.Min.x + 4, legend.Min.y + 3 + i * line);
        const ImRect entry(top, ImVec2(legend.Max.x, top.y + line));
        const bool hidden = s.hidden[se.name];
        const bool hovered = entry.Contains(io.MousePos) && ImGui::IsWindowHovered();
        if (hovered) hovered_entry = se.name;
        const ImU32 swatch = hidden ? ImGui::GetColorU32(ImGuiCol_TextDisabled) : se.colour;
        draw->FilledRect(ImVec2(top.x, top.y + 3), ImVec2(top.x + line - 6, top.y + line - 3), swatch);
        draw->Text(ImVec2(top.x + line, top.y), ImGui::GetColorU32(hidden ? ImGuiCol_TextDisabled : ImGuiCol_Text),
                      se.name.c_str());
        if (hovered && ImGui::IsMouseClicked(0)) s.hidden[se.name] = !hidden;
    }
    return hovered_entry;
}

// What the mouse does over the area in this frame.
struct MouseOver {
    bool active = false;          // the area holds the mouse (a drag)
    bool released_click = false;  // a left click without a drag, released now
    bool hovering = false;        // over the area, not over the legend
};

// Double-click fits, left drag pans, the wheel zooms, a right drag zooms to its box and a
// right click opens the menu.
MouseOver Mouse(Current& c, PlotState& s, bool over_legend) {
    ImGuiIO& io = ImGui::GetIO();
    const ImRect a = c.area;
    MouseOver m;
    const bool over_area = a.Contains(io.MousePos) && ImGui::IsWindowHovered() && !over_legend;
    ImGui::PushID(static_cast<int>(c.id));
    ImGui::SetCursorScreenPos(a.Min);
    ImGui::InvisibleButton("area", a.GetSize(), ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
    m.active = ImGui::IsItemActive();
    // The window counts as hovered again only now that the area no longer holds the mouse.
    m.released_click = ImGui::IsItemDeactivated() && ImGui::IsMouseReleased(0) && io.MouseDragMaxDistanceSqr[0] < 9.0f;
    m.hovering = a.Contains(io.MousePos) && ImGui::IsWindowHovered() && !over_legend;
    ImGui::PopID();
    ImGui::SetCursorScreenPos(ImVec2(c.frame.Min.x, c.frame.Max.y));
    ImGui::Dummy(ImVec2(0, 0));

    if (over_area && ImGui::IsMouseDoubleClicked(0)) s.fit_requested = true;
    if (m.active && ImGui::IsMouseDragging(0) && !s.box_active) {
        // Pan: the data under the cursor follows it.
        const ImVec2 d = io.MouseDelta;
        const double dx = FromX(a.Min.x - d.x) - FromX(a.Min.x);
        const double dy = FromY(a.Min.y - d.y) - FromY(a.Min.y);
        s.x = {s.x.min + dx, s.x.max + dx};
        s.y = {s.y.min + dy, s.y.max + dy};
    }
    if (over_area && io.MouseWheel != 0) {
        const double f = std::pow(0.9, io.MouseWheel);
        const double mx = FromX(io.MousePos.x), my = FromY(io.MousePos.y);
        s.x = {mx + (s.x.min - mx) * f, mx + (s.x.max - mx) * f};
        s.y = {my + (s.y.min - my) * f, my + (s.y.max - my) * f};
    }
    if (over_area && ImGui::IsMouseClicked(1)) {
        s.box_active = true;
        s.box_start = io.MousePos;
    }
    if (!s.box_active) return m;
    const ImVec2 end(ImClamp(io.MousePos.x, a.Min.x, a.Max.x), ImClamp(io.MousePos.y, a.Min.y, a.Max.y));
    if (io.MouseDown[1]) {
        c.draw->FilledRect(s.box_start, end, ImGui::GetColorU32(ImGuiCol_Text, 0.16f));
        c.draw->Rect(s.box_start, end, ImGui::GetColorU32(ImGuiCol_Text, 0.63f));
        return m;
    }
    s.box_active = false;
    if (std::fabs(end.x - s.box_start.x) > 3 && std::fabs(end.y - s.box_start.y) > 3) {
        const double x0 = FromX(s.box_start.x), x1 = FromX(end.x);
        const double y0 = FromY(s.box_start.y), y1 = FromY(end.y);
        s.x = {std::min(x0, x1), std::max(x0, x1)};
        s.y = {std::min(y0, y1), std::max(y0, y1)};
    } else {
        // A right click without a box: the plot's menu.
        ImGui::PushID(static_cast<int>(c.id));
        ImGui::OpenPopup("plot menu");
        ImGui::PopID();
    }
    return m;
}

void Menu(const Current& c, PlotState& s) {
    ImGui::PushID(static_cast<int>(c.id));
    if (ImGui::BeginPopup("plot menu")) {
        if (ImGui::MenuItem("Fit data")) s.fit_requested = true;
        if (ImGui::MenuItem("Reset view")) {
            s.x = s.initial_x;
            s.y = s.initial_y;
        }
        ImGui::Separator();
        ImGui::MenuItem("Legend", nullptr, &s.show_legend);
        ImGui::MenuItem("Invert x axis", nullptr, &s.invert_x);
        ImGui::MenuItem("Invert y axis", nullptr, &s.invert_y);
        ImGui::Separator();
        if (ImGui::MenuItem("Save series as CSV")) s.csv_requested = true;
        PictureChoice* picture = c.picture;
        if (picture && picture->in_mm) {
            const PictureSize size = PictureSizeOf(*picture, 0, 0, 1);
            const std::string item = "Save plot as PNG (" + std::to_string(size.width) + " x " +
                                     std::to_string(size.height) + " px)";
            if (ImGui::MenuItem(item.c_str())) s.image_scale = 1;
        } else {
            if (ImGui::MenuItem("Save plot as PNG")) s.image_scale = 1;
            if (ImGui::MenuItem("Save plot as PNG (2x)")) s.image_scale = 2;
        }
        for (int vector : {1, 2}) {
            if (ImGui::MenuItem(vector == 1 ? "Save plot as SVG" : "Save plot as PDF")) {
                s.image_scale = 1;
                s.image_vector = vector;
            }
        }
        if (picture && ImGui::BeginMenu("Picture")) {
            bool white = !picture->screen_background;
            if (ImGui::MenuItem("White background", nullptr, &white)) picture->screen_background = !white;
            ImGui::MenuItem("Mark the shown step", nullptr, &picture->step_marker);
            ImGui::MenuItem("Size in millimetres", nullptr, &picture->in_mm);
            if (picture->in_mm) {
                // Typed values are held to what can be drawn once the field is left (not
                // while typing: "5" on the way to "50" stays).
                const float field = ImGui::GetFontSize() * 6;
                auto millimetres = [&](const char* label, float& value) {
                    ImGui::SetNextItemWidth(field);
                    ImGui::InputFloat(label, &value, 0, 0, "%.0f");
                    if (!std::isfinite(value)) value = kPictureMmMin;
                    if (ImGui::IsItemDeactivatedAfterEdit()) value = std::clamp(value, kPictureMmMin, kPictureMmMax);
                };
                millimetres("Width (mm)", picture->width_mm);
                millimetres("Height (mm)", picture->height_mm);
                ImGui::SetNextItemWidth(field);
                ImGui::InputInt("DPI", &picture->dpi, 0, 0);
                if (ImGui::IsItemDeactivatedAfterEdit()) picture->dpi = std::clamp(picture->dpi, kPictureDpiMin, kPictureDpiMax);
                const PictureSize size = PictureSizeOf(*picture, 0, 0, 1);
                ImGui::TextDisabled("%d x %d pixels", size.width, size.height);
            }
            ImGui::EndMenu();
        }
        ImGui::EndPopup();
    }
    ImGui::PopID();
}

// The ranges that hold every shown series.
void Fit(const Current& c, PlotState& s) {
    std::vector<std::vector<float>> xs, ys;
    for (const Series& se : c.series) {
        if (s.hidden[se.name]) continue;
        xs.emplace_back(se.xs, se.xs + se.count);
        ys.emplace_back(se.ys, se.ys + se.count);
    }
    std::vector<const std::vector<float>*> xp, yp;
    for (const auto& v : xs) xp.push_back(&v);
    for (const auto& v : ys) yp.push_back(&v);
    FitRange(xp, s.x);
    FitRange(yp, s.y);
}

// The mouse position in plot coordinates, and the nearest point within reach in a
// tooltip; a click (no drag) on it picks it.
void Hover(const Current& c, PlotState& s, bool released_click) {
    const ImGuiIO& io = ImGui::GetIO();
    const ImRect& a = c.area;
    const double mx = FromX(io.MousePos.x), my = FromY(io.MousePos.y);
    const std::string here = ValueText(mx, c.x_flags, (s.x.max - s.x.min) / 100) + ", " +
                             ValueText(my, c.y_flags, (s.y.max - s.y.min) / 100);
    const ImVec2 hs = ImGui::CalcTextSize(here.c_str());
    c.draw->Text(ImVec2(a.Max.x - hs.x - 4, a.Max.y - hs.y - 2), ImGui::GetColorU32(ImGuiCol_Text),
                 here.c_str());
    float best = 15.0f * 15.0f;
    const Series* best_series = nullptr;
    int best_index = -1;
    for (const Series& se : c.series) {
        if (s.hidden[se.name]) continue;
        for (int i = 0; i < se.count; ++i) {
            if (!Finite(se.xs[i]) || !Finite(se.ys[i])) continue;
            const float dx = ToX(se.xs[i]) - io.MousePos.x, dy = ToY(se.ys[i]) - io.MousePos.y;
            const float d2 = dx * dx + dy * dy;
            if (d2 < best) {
                best = d2;
                best_series = &se;
                best_index = i;
            }
        }
    }
    if (!best_series) return;
    if (released_click) {
        s.clicked = best_index;
        s.clicked_series = static_cast<int>(best_series - c.series.data());
    }
    auto value = [](float v, int flags) {
        char buffer[48];
        if (flags & AxisLog) std::snprintf(buffer, sizeof buffer, "%.6g", std::pow(10.0, static_cast<double>(v)));
        else std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(v));
        return std::string(buffer);
    };
    ImGui::BeginTooltip();
    ImGui::Text("%s", best_series->name.c_str());
    ImGui::Text("x: %s  y: %s", value(best_series->xs[best_index], c.x_flags).c_str(),
                value(best_series->ys[best_index], c.y_flags).c_str());
    ImGui::EndTooltip();
}

}  // namespace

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
    c.state = nullptr;
}

bool TakeClickedPoint(int& index, int* series) {
    PlotState* last = Ctx().last;
    if (!last || last->clicked < 0) return false;
    index = last->clicked;
    if (series) *series = last->clicked_series;
    last->clicked = -1;
    return true;
}

bool TakeImageRequest(int& scale, View& view, ImVec2& size, int* vector) {
    PlotState* last = Ctx().last;
    if (!last || last->image_scale == 0) return false;
    scale = last->image_scale;
    if (vector) *vector = last->image_vector;
    view = *last;
    size = last->size;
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
