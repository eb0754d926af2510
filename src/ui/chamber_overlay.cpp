// Labels and axes drawn over the chamber: the mass axis, the mass-fraction axes, and the
// labels laid out by the scene (subsystems, recharge marker, oxide, phase name tags).

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include <glm/vec3.hpp>

#include "canvas.h"
#include "chamber_frame.h"
#include "chamber_labels.h"
#include "chamber_overlay.h"
#include "overlay_layout.h"
#include "view_parts.h"

namespace {

bool Finite(float v) { return std::isfinite(v); }

void Line(Canvas& canvas, const AxisLine& l, ImU32 colour) {
    canvas.Line(ImVec2(l.x0, l.y0), ImVec2(l.x1, l.y1), colour, 1.0f);
}
}  // namespace

void ChamberOverlay(const ViewContext& view) {
    const ImVec2 size = ImGui::GetWindowSize();
    DrawListCanvas canvas(ImGui::GetWindowDrawList());
    DrawChamberOverlay(canvas, view.run, view.cursor.step, view.settings,
                       ChamberFrame(size.x, size.y), view.large_font);
}

void DrawChamberOverlay(Canvas& canvas, const Run& run, int current_step, const ViewSettings& settings,
                        const ChamberFrame& frame, ImFont* large_font) {
    const VarnokState* state = run.State(current_step);
    if (!state) return;
    const VarnokState& S = *state;
    const float H = frame.height, W = frame.width;
    const float cx = frame.AxisX();
    const float M = frame.FullScale(run.max_mass);
    ImFont* label_font = large_font ? large_font : ImGui::GetFont();
    auto text = [&](ImFont* font, float x, float y, ImU32 colour, const std::string& t) {
        // A position that is not a number has nowhere to go.
        if (Finite(x) && Finite(y)) canvas.Text(font, font->FontSize, ImVec2(x, y), colour, t.c_str());
    };
    ImFont* small_font = ImGui::GetFont();
    const Ink ink = InkOn(settings.background);
    const ImU32 fore = CanvasColour(ink.text);

    if (settings.show_y_axis) {
        const MassAxis axis = LayoutMassAxis(M, YAxisTick(settings), H, cx);
        for (const AxisLine& l : axis.lines) Line(canvas, l, fore);
        for (const AxisText& t : axis.texts) text(small_font, t.x, t.y, fore, t.text);
    }
    if (settings.show_x_axis_bottom)
        for (const AxisLine& l : LayoutFractionAxis(W, H, false)) Line(canvas, l, fore);
    if (settings.show_x_axis_top)
        for (const AxisLine& l : LayoutFractionAxis(W, H, true)) Line(canvas, l, fore);

    // The labels, placed so that none overlaps another, the fluid disc or the controls.
    ChamberLabelOptions options;
    options.subsystem = settings.show_subsystem_labels;
    options.shares = settings.show_subsystem_wt;
    options.melt_share = settings.show_melt_wt;
    options.wallrock_share = settings.show_wallrock_wt;
    options.cumulate_share = settings.show_cumulate_wt;
    options.fluid_share = settings.show_fluid_wt;
    options.temperatures = settings.show_subsystem_temperatures;
    options.melt_temperature = settings.show_melt_temperature;
    options.wallrock_temperature = settings.show_wallrock_temperature;
    if (settings.melt_oxide_index > 0 && settings.melt_oxide_index < 17 &&
        static_cast<std::size_t>(settings.melt_oxide_index) <= S.melt_composition.size()) {
        options.oxide = kOxideChoices[settings.melt_oxide_index];
        options.oxide_value = S.melt_composition[static_cast<std::size_t>(settings.melt_oxide_index - 1)];
    }
    options.cumulate_tags = settings.show_cumulate_labels && settings.block_mode;
    options.wallrock_tags = settings.show_wallrock_labels;
    auto font_of = [&](LabelFont f) { return f == LabelFont::Large ? label_font : small_font; };
    const MeasureText measure = [&](const std::string& t, LabelFont f) {
        ImFont* font = font_of(f);
        const ImVec2 extent = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, t.c_str());
        return std::make_pair(extent.x, extent.y);
    };
    for (const ChamberLabel& l : LayoutChamberLabels(run, current_step, options, frame, measure)) {
        if (l.backing) canvas.FilledRect(ImVec2(l.x, l.y), ImVec2(l.x + l.width, l.y + l.height), CanvasColour(ink.backing));
        const ImU32 colour = l.colour == LabelColour::WarmRecharge   ? CanvasColour(ink.warm)
                             : l.colour == LabelColour::CoolRecharge ? CanvasColour(ink.cool)
                                                                     : fore;
        text(font_of(l.font), l.x, l.y, colour, l.text);
    }
}

namespace {
float KeyColumnWidth(const std::vector<KeyEntry>& key, ImFont* font) {
    float widest = 0;
    for (const KeyEntry& entry : key)
        widest = std::max(widest, font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, entry.label.c_str()).x);
    return font->FontSize + 8 + widest + 20;
}
float KeyLineHeight(ImFont* font) { return font->FontSize + 6; }
}  // namespace

float ColorKeyWidth(const std::vector<KeyEntry>& key, ImFont* font, float top, float bottom) {
    const std::vector<KeyPlace> places = PlaceKey(key.size(), 0, top, bottom, KeyLineHeight(font), 1);
    const float columns = places.empty() ? 0 : places.back().x + 1;
    return columns * KeyColumnWidth(key, font);
}

std::vector<KeyLabelBox> ColorKeyLabels(const std::vector<KeyEntry>& key, ImFont* font, float left, float top,
                                        float bottom) {
    const float swatch = font->FontSize, line = KeyLineHeight(font);
    const std::vector<KeyPlace> places = PlaceKey(key.size(), left, top, bottom, line, KeyColumnWidth(key, font));
    std::vector<KeyLabelBox> boxes;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const float x = key[i].heading ? places[i].x : places[i].x + swatch + 8;
        const ImVec2 extent = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, key[i].label.c_str());
        boxes.push_back({x, places[i].y, x + extent.x, places[i].y + extent.y});
    }
    return boxes;
}

void DrawColorKey(Canvas& canvas, const std::vector<KeyEntry>& key, ImFont* font, float left, float top,
                  float bottom, const Ink& ink) {
    const float swatch = font->FontSize;
    const std::vector<KeyLabelBox> labels = ColorKeyLabels(key, font, left, top, bottom);
    for (std::size_t i = 0; i < key.size(); ++i) {
        const KeyEntry& entry = key[i];
        canvas.Text(font, font->FontSize, ImVec2(labels[i].left, labels[i].top), CanvasColour(ink.text), entry.label.c_str());
        if (entry.heading) continue;
        const ImVec2 a(labels[i].left - swatch - 8, labels[i].top + 2), b(a.x + swatch, a.y + swatch);
        canvas.FilledRect(a, b, CanvasColour(glm::vec4(glm::vec3(entry.colour), 1.0f)));
        canvas.Rect(a, b, CanvasColour(ink.frame));
    }
}
