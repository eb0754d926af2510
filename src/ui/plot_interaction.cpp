// The plot widget's interaction: the legend's clicks, pan, zoom and box zoom, the menu,
// fitting, and the point under the mouse. The arithmetic is the plot math's.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "plot_look.h"
#include "plot_widget_state.h"

namespace Plot::detail {

// Works in two passes: the first fills `at` with the top left of each entry for the chosen
// placement, the second draws the entries and handles their clicks. Returns the name of the entry
// under the mouse, or an empty string when there is none, no series or no legend. Hidden flags are
// keyed by name, so two series of the same name are switched together.
std::string Legend(Current& c, PlotState& s) {
    const ImGuiIO& io = ImGui::GetIO();
    const ImRect& a = c.area;
    const float line = ImGui::GetTextLineHeight();
    std::string hovered_entry;
    if (c.series.empty() || c.legend == kLegendNone) return hovered_entry;
    float legend_w = 0;
    for (const Series& se : c.series) legend_w = std::max(legend_w, ImGui::CalcTextSize(se.name.c_str()).x);
    // Each entry's top left: a column right of the area or at a corner inside it, or rows
    // below it (the x axis's title in between).
    const float column_w = legend_w + line + 10, column_h = static_cast<float>(c.series.size()) * line + 6;
    // Parallel to c.series: entry i of both branches below must belong to series i, since the
    // drawing loop indexes the two together.
    std::vector<ImVec2> at;
    ImRect box;
    if (c.legend == kLegendBelow) {
        const float left = c.frame.Min.x + 6, right = c.frame.Max.x - 6;
        float x = left, y = c.frame.Max.y - c.legend_below + 2;
        for (const Series& se : c.series) {
            const float entry = ImGui::CalcTextSize(se.name.c_str()).x + line + 18;
            // The test x > left keeps an entry wider than the whole row on its row instead of
            // leaving an empty one above it. With left 6, right 306 and entries 120 wide, two fit
            // (to 246) and the third would reach 366, so it starts the next row.
            if (x > left && x + entry > right) {
                x = left;
                y += line;
            }
            at.emplace_back(x, y);
            x += entry;
        }
        box = ImRect(ImVec2(left, c.frame.Max.y - c.legend_below), ImVec2(right, c.frame.Max.y));
    } else {
        ImVec2 corner;
        switch (c.legend) {
        case kLegendRight: corner = ImVec2(a.Max.x + 6, a.Min.y); break;
        case kLegendInsideUpperLeft: corner = ImVec2(a.Min.x + 4, a.Min.y + 4); break;
        case kLegendInsideLowerLeft: corner = ImVec2(a.Min.x + 4, a.Max.y - column_h - 4); break;
        case kLegendInsideLowerRight: corner = ImVec2(a.Max.x - column_w - 4, a.Max.y - column_h - 4); break;
        default: corner = ImVec2(a.Max.x - column_w - 4, a.Min.y + 4);
        }
        box = ImRect(corner, ImVec2(corner.x + column_w, corner.y + column_h));
        // The offset of 3 matches the 6 in column_h, 3 above and 3 below: three entries with a
        // line of 20 start at 3, 23 and 43 in a box 66 high.
        for (std::size_t i = 0; i < c.series.size(); ++i)
            at.emplace_back(corner.x + 4, corner.y + 3 + static_cast<float>(i) * line);
    }
    Canvas* draw = c.draw;
    const bool over_data = c.legend != kLegendRight && c.legend != kLegendBelow;
    if (over_data) draw->FilledRect(box.Min, box.Max, ImGui::GetColorU32(ImGuiCol_PopupBg, 0.6f));
    for (std::size_t i = 0; i < c.series.size(); ++i) {
        const Series& se = c.series[i];
        const ImVec2 top = at[i];
        const ImRect entry(top, ImVec2(top.x + ImGui::CalcTextSize(se.name.c_str()).x + line + 4, top.y + line));
        // operator[] adds a name not met before as false, so a new series starts shown.
        const bool hidden = s.hidden[se.name];
        const bool hovered = entry.Contains(io.MousePos) && ImGui::IsWindowHovered();
        if (hovered) hovered_entry = se.name;
        const ImU32 swatch = hidden ? ImGui::GetColorU32(ImGuiCol_TextDisabled) : se.colour;
        draw->FilledRect(ImVec2(top.x, top.y + 3), ImVec2(top.x + line - 6, top.y + line - 3), swatch);
        draw->Text(ImVec2(top.x + line, top.y), ImGui::GetColorU32(hidden ? ImGuiCol_TextDisabled : ImGuiCol_Text),
                   se.name.c_str());
        // The entry is already drawn with the old state, so the swatch changes on the next frame.
        if (hovered && ImGui::IsMouseClicked(0)) s.hidden[se.name] = !hidden;
    }
    return hovered_entry;
}

MouseOver Mouse(Current& c, PlotState& s, bool over_legend) {
    ImGuiIO& io = ImGui::GetIO();
    const ImRect a = c.area;
    MouseOver m;
    // Must be read before the button is submitted: a press makes the button the active item, and
    // IsWindowHovered is false while another item is active, so the double click and right click
    // below would be missed.
    const bool over_area = a.Contains(io.MousePos) && ImGui::IsWindowHovered() && !over_legend;
    ImGui::PushID(static_cast<int>(c.id));
    ImGui::SetCursorScreenPos(a.Min);
    ImGui::InvisibleButton("area", a.GetSize(), ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
    m.active = ImGui::IsItemActive();
    // The window counts as hovered again only now that the area no longer holds the mouse.
    m.released_click = ImGui::IsItemDeactivated() && ImGui::IsMouseReleased(0) && io.MouseDragMaxDistanceSqr[0] < 9.0f;
    // Asked again after the button, so it is false while a drag holds the area, unlike over_area
    // on the frame of the press.
    m.hovering = a.Contains(io.MousePos) && ImGui::IsWindowHovered() && !over_legend;
    ImGui::PopID();
    // Puts the cursor below the whole frame for whatever comes next. The empty Dummy is needed
    // because ImGui grows a window's content by submitted items, not by a moved cursor.
    ImGui::SetCursorScreenPos(ImVec2(c.frame.Min.x, c.frame.Max.y));
    ImGui::Dummy(ImVec2(0, 0));

    if (over_area && ImGui::IsMouseDoubleClicked(0)) s.fit_requested = true;
    // MouseDelta is one frame's movement, so the pan adds up over the drag. It waits while a box
    // is being drawn, as the box's start is kept in pixels and would no longer match the ranges.
    if (m.active && ImGui::IsMouseDragging(0) && !s.box_active)
        PanRanges(FrameOf(c), io.MouseDelta.x, io.MouseDelta.y, s.x, s.y);
    if (over_area && io.MouseWheel != 0) ZoomRanges(FrameOf(c), io.MousePos.x, io.MousePos.y, io.MouseWheel, s.x, s.y);
    if (over_area && ImGui::IsMouseClicked(1)) {
        s.box_active = true;
        s.box_start = io.MousePos;
    }
    if (!s.box_active) return m;
    // Held to the area, so a box dragged past the edge ends at the edge.
    const ImVec2 end(ImClamp(io.MousePos.x, a.Min.x, a.Max.x), ImClamp(io.MousePos.y, a.Min.y, a.Max.y));
    // While the right button is down the box is only drawn; the ranges change once, on release.
    if (io.MouseDown[1]) {
        c.draw->FilledRect(s.box_start, end, ImGui::GetColorU32(ImGuiCol_Text, 0.16f));
        c.draw->Rect(s.box_start, end, ImGui::GetColorU32(ImGuiCol_Text, 0.63f));
        return m;
    }
    s.box_active = false;
    // Both sides must exceed 3 pixels: a drag of 40 by 2 opens the menu instead of zooming to a
    // sliver.
    if (std::fabs(end.x - s.box_start.x) > 3 && std::fabs(end.y - s.box_start.y) > 3) {
        BoxRanges(FrameOf(c), s.box_start.x, s.box_start.y, end.x, end.y, s.x, s.y);
    } else {
        // A right click without a box: the plot's menu.
        ImGui::PushID(static_cast<int>(c.id));
        // ImGui hashes the popup's name with the id stack, so the PushID here and the one in Menu
        // must use the same c.id, or the popup never opens.
        ImGui::OpenPopup("plot menu");
        ImGui::PopID();
    }
    return m;
}

// Called with the popup closed, it draws nothing. Fitting and saving are not done here: the items
// only leave requests in s, while the view and picture choices are changed in place.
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
            // The screen size can be 0 because millimetres replace it. The default 160 x 100 mm at
            // 300 dpi gives 1890 x 1181 pixels in the item's text.
            const PictureSize size = PictureSizeOf(*picture, 0, 0, 1);
            const std::string item = "Save plot as PNG (" + std::to_string(size.width) + " x " +
                                     std::to_string(size.height) + " px)";
            if (ImGui::MenuItem(item.c_str())) s.image_scale = 1;
        } else {
            if (ImGui::MenuItem("Save plot as PNG")) s.image_scale = 1;
            if (ImGui::MenuItem("Save plot as PNG (2x)")) s.image_scale = 2;
        }
        for (const auto& [label, file] : {std::pair<const char*, PictureFile>{"Save plot as SVG", PictureFile::Svg},
                                          {"Save plot as PDF", PictureFile::Pdf}}) {
            if (ImGui::MenuItem(label)) {
                s.image_scale = 1;
                s.image_file = file;
            }
        }
        if (picture && ImGui::BeginMenu("Picture")) {
            // The item shows the opposite of the stored flag, so it works on a local copy and is
            // turned round again when written back.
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
                    // Runs at once and before the clamp, because std::clamp passes a NaN through
                    // unchanged.
                    if (!std::isfinite(value)) value = kPictureMmMin;
                    if (ImGui::IsItemDeactivatedAfterEdit()) value = std::clamp(value, kPictureMmMin, kPictureMmMax);
                };
                millimetres("Width (mm)", picture->width_mm);
                millimetres("Height (mm)", picture->height_mm);
                ImGui::SetNextItemWidth(field);
                ImGui::InputInt("DPI", &picture->dpi, 0, 0);
                if (ImGui::IsItemDeactivatedAfterEdit()) picture->dpi = std::clamp(picture->dpi, kPictureDpiMin, kPictureDpiMax);
                // PictureSizeOf clamps for itself, so a half-typed 5 mm is counted here as 20 mm,
                // 236 pixels at 300 dpi.
                const PictureSize size = PictureSizeOf(*picture, 0, 0, 1);
                ImGui::TextDisabled("%d x %d pixels", size.width, size.height);
            }
            ImGui::EndMenu();
        }
        ImGui::EndPopup();
    }
    ImGui::PopID();
}

// The series as the plot math takes them, hidden ones marked.
std::vector<PlotPoints> PointsOf(const Current& c, PlotState& s) {
    std::vector<PlotPoints> points;
    // Hidden series are marked, not left out, so a series index found by the plot math is also an
    // index into c.series.
    for (const Series& se : c.series) points.push_back({se.xs, se.ys, se.count, s.hidden[se.name]});
    return points;
}

void Fit(const Current& c, PlotState& s) { FitPoints(PointsOf(c, s), s.x, s.y); }

// The mouse position in plot coordinates, and the nearest point within reach in a
// tooltip; a click (no drag) on it picks it.
void Hover(const Current& c, PlotState& s, bool released_click) {
    const ImGuiIO& io = ImGui::GetIO();
    const ImRect& a = c.area;
    const PlotFrame frame = FrameOf(c);
    const double mx = frame.FromX(io.MousePos.x), my = frame.FromY(io.MousePos.y);
    const std::string here = ValueText(mx, c.x_flags, (s.x.max - s.x.min) / 100) + ", " +
                             ValueText(my, c.y_flags, (s.y.max - s.y.min) / 100);
    const ImVec2 hs = ImGui::CalcTextSize(here.c_str());
    c.draw->Text(ImVec2(a.Max.x - hs.x - 4, a.Max.y - hs.y - 2), ImGui::GetColorU32(ImGuiCol_Text),
                 here.c_str());
    const NearestPoint nearest = FindNearestPoint(PointsOf(c, s), frame, io.MousePos.x, io.MousePos.y, 15.0f);
    // Returning here leaves the earlier pick in s as it was: a click out of reach of every point
    // picks nothing.
    if (nearest.series < 0) return;
    const Series* best_series = &c.series[static_cast<std::size_t>(nearest.series)];
    const int best_index = nearest.index;
    if (released_click) {
        s.clicked = best_index;
        s.clicked_series = nearest.series;
    }
    auto value = [](float v, int flags) {
        char buffer[48];
        // A log axis plots the logarithms, so the power brings back the real value: 2 is shown as
        // 100. The buffer's 48 bytes hold the longest float in "%.3f", 44 characters with its
        // sign.
        if (flags & AxisLog) std::snprintf(buffer, sizeof buffer, "%.6g", std::pow(10.0, static_cast<double>(v)));
        else std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(v));
        return std::string(buffer);
    };
    ImGui::BeginTooltip();
    // Labels are optional and may be fewer than the points; a point without one shows just its
    // name and values.
    if (best_series->labels && static_cast<std::size_t>(best_index) < best_series->labels->size())
        ImGui::Text("%s", (*best_series->labels)[static_cast<std::size_t>(best_index)].c_str());
    ImGui::Text("%s", best_series->name.c_str());
    ImGui::Text("x: %s  y: %s", value(best_series->xs[best_index], c.x_flags).c_str(),
                value(best_series->ys[best_index], c.y_flags).c_str());
    ImGui::EndTooltip();
}

}  // namespace Plot::detail
