// Labels and axes drawn over the chamber: the mass axis, the mass-fraction axes, the
// subsystem labels, the recharge marker, the oxide label and the phase name tags.

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "chamber_frame.h"
#include "chamber_overlay.h"
#include "overlay_layout.h"
#include "view_parts.h"

namespace {
const ImU32 kWhite = IM_COL32(255, 255, 255, 255);
const ImU32 kBacking = IM_COL32(0, 0, 0, 125);

bool Finite(float v) { return std::isfinite(v); }

void Line(ImDrawList* list, const AxisLine& l) {
    list->AddLine(ImVec2(l.x0, l.y0), ImVec2(l.x1, l.y1), kWhite, 1.0f);
}
}  // namespace

void ChamberOverlay(const ViewContext& view) {
    const ImVec2 size = ImGui::GetWindowSize();
    DrawChamberOverlay(ImGui::GetWindowDrawList(), view.run, view.cursor.step, view.settings,
                       ChamberFrame(size.x, size.y), view.large_font);
}

void DrawChamberOverlay(ImDrawList* list, const Run& run, int current_step, const ViewSettings& settings,
                        const ChamberFrame& frame, ImFont* large_font) {
    const VarnokState* state = run.State(current_step);
    if (!state) return;
    const VarnokState& S = *state;
    const int last_wallrock_step = LastWallrockStep(run, current_step);
    const int last_recharge_step = LastRechargeStep(run, current_step);
    const float H = frame.height, W = frame.width;
    const float cx = frame.AxisX(), xw = frame.TagWidth(), Hb = frame.MassSpan();
    const float M = run.max_mass;
    const bool wallrock_shown = run.initial_wallrock && !run.wallrock_hidden;
    ImFont* label_font = large_font ? large_font : ImGui::GetFont();
    auto text = [&](ImFont* font, float x, float y, ImU32 colour, const std::string& t) {
        // A position that is not a number has nowhere to go.
        if (Finite(x) && Finite(y)) list->AddText(font, font->FontSize, ImVec2(x, y), colour, t.c_str());
    };
    ImFont* small_font = ImGui::GetFont();

    if (settings.show_y_axis) {
        const MassAxis axis = LayoutMassAxis(M, YAxisTick(settings), H, cx);
        for (const AxisLine& l : axis.lines) Line(list, l);
        for (const AxisText& t : axis.texts) text(small_font, t.x, t.y, kWhite, t.text);
    }
    if (settings.show_x_axis_bottom)
        for (const AxisLine& l : LayoutFractionAxis(W, H, false)) Line(list, l);
    if (settings.show_x_axis_top)
        for (const AxisLine& l : LayoutFractionAxis(W, H, true)) Line(list, l);

    auto y_of = [&](double mass) { return frame.MassY(mass, M); };

    if (settings.show_subsystem_labels) {
        const float total = static_cast<float>(static_cast<float>(S.m_magma) + (wallrock_shown ? S.m_wallrock : 0.0));
        auto percent = [&](double v) { return FloatAsString2(static_cast<float>(v / total * 100)); };
        const std::string melt_pc = percent(S.m_melt), cum_pc = percent(S.m_cumulate_total),
                          fluid_pc = percent(S.m_fluid), wr_pc = wallrock_shown ? percent(S.m_wallrock) : "";
        const std::string t_magma = FloatAsString2(static_cast<float>(S.t_magma));
        const std::string t_wr = wallrock_shown ? FloatAsString2(static_cast<float>(S.t_wallrock)) : "";
        const float melt_y = y_of(S.m_magma);
        const float wr_y = y_of(S.m_magma + S.m_wallrock);
        const float fluid_x = 0.75f * cx - ((settings.show_fluid_wt && settings.show_subsystem_wt) ? 55.0f : 20.0f);

        std::string melt = "Melt ";
        if (settings.show_melt_wt && settings.show_subsystem_wt) melt += melt_pc + " %";
        if (settings.show_melt_temperature && settings.show_subsystem_temperatures) melt += "\nT = " + t_magma + "\xC2\xB0" "C";
        std::string wallrock = "Wallrock ";
        if (settings.show_wallrock_wt && settings.show_subsystem_wt) wallrock += wr_pc + " %";
        if (settings.show_wallrock_temperature && settings.show_subsystem_temperatures) wallrock += "\nT = " + t_wr + "\xC2\xB0" "C";
        std::string cumulate = "Cumulate ";
        if (settings.show_cumulate_wt && cum_pc != "nan" && settings.show_subsystem_wt) cumulate += cum_pc + " %";
        std::string fluid = "Fluid ";
        if (settings.show_fluid_wt && fluid_pc != "nan" && settings.show_subsystem_wt) fluid += fluid_pc + " %";

        text(label_font, 15, melt_y, kWhite, melt);
        if (current_step == last_recharge_step) {
            const float f = std::isnan(S.m_fluid) ? 0.0f : static_cast<float>(S.m_fluid);
            const float c = std::isnan(S.m_cumulate_total) ? 0.0f : static_cast<float>(S.m_cumulate_total);
            const float y = H - ((static_cast<float>(S.m_melt) + f) * 0.5f + c) / M * Hb - 20;
            const ImU32 colour = S.t_recharge > S.t_magma ? IM_COL32(255, 200, 200, 255) : IM_COL32(200, 200, 255, 255);
            text(label_font, 0.5f * cx - 55, y, colour, "RECHARGE");
        }
        if (wallrock_shown) {
            if (last_wallrock_step != 1 && Finite(wr_y)) {
                const ImVec2 extent = label_font->CalcTextSizeA(label_font->FontSize, FLT_MAX, 0, wallrock.c_str());
                list->AddRectFilled(ImVec2(15, wr_y), ImVec2(15 + extent.x, wr_y + extent.y), kBacking);
            }
            text(label_font, 15, wr_y, kWhite, wallrock);
        }
        if (cum_pc != "nan") text(label_font, 15, H - 42, kWhite, cumulate);
        if (fluid_pc != "nan") text(label_font, fluid_x, melt_y, kWhite, fluid);
    }

    if (settings.melt_oxide_index > 0 && settings.melt_oxide_index < 17 &&
        static_cast<std::size_t>(settings.melt_oxide_index) <= S.melt_composition.size()) {
        const std::string label = std::string(kOxideChoices[settings.melt_oxide_index]) + " " +
                                  FloatAsString2(static_cast<float>(S.melt_composition[static_cast<std::size_t>(settings.melt_oxide_index - 1)])) +
                                  " wt%";
        text(label_font, 0.5f * cx - 65, y_of(S.m_magma), kWhite, label);
    }

    auto tags = [&](auto begin, auto end, auto mass_of, double reference, float base_line, bool cumulate) {
        std::vector<TagInput> inputs;
        std::vector<const std::string*> names;
        for (auto it = begin; it != end; ++it) {
            const double m = mass_of(it->second);
            if (std::isnan(m)) continue;
            const ImVec2 extent = ImGui::CalcTextSize(it->first.c_str());
            inputs.push_back({extent.x, extent.y, m});
            names.push_back(&it->first);
        }
        const std::vector<RectangleL> placed = PlaceTags(inputs, cx, xw, base_line, reference, cumulate);
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const RectangleL& r = placed[i];
            if (!Finite(r.left) || !Finite(r.top)) continue;
            list->AddRectFilled(ImVec2(r.left, r.top), ImVec2(r.right, r.top + inputs[i].height), kBacking);
            list->AddText(ImVec2(r.left, r.top), kWhite, names[i]->c_str());
        }
    };
    if (settings.show_cumulate_labels && settings.block_mode && S.m_cumulate_step > 0 && !S.cumulate_phases.empty())
        tags(S.cumulate_phases.begin(), S.cumulate_phases.end(), [](const auto& m) { return m.first; },
             S.m_cumulate_step, static_cast<float>((H - 30) - S.m_cumulate_total / M * Hb), true);
    if (wallrock_shown && settings.show_wallrock_labels && S.m_wallrock > 0 && last_wallrock_step != 1 &&
        !S.wallrock_phases.empty())
        tags(S.wallrock_phases.begin(), S.wallrock_phases.end(), [](double m) { return m; }, S.m_wallrock,
             static_cast<float>((H - 40) - S.m_magma / M * Hb), false);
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

void DrawColorKey(ImDrawList* list, const std::vector<KeyEntry>& key, ImFont* font, float left, float top,
                  float bottom) {
    const float swatch = font->FontSize, line = KeyLineHeight(font);
    const std::vector<KeyPlace> places = PlaceKey(key.size(), left, top, bottom, line, KeyColumnWidth(key, font));
    auto text = [&](float x, float y, const std::string& t) { list->AddText(font, font->FontSize, ImVec2(x, y), kWhite, t.c_str()); };
    for (std::size_t i = 0; i < key.size(); ++i) {
        const KeyEntry& entry = key[i];
        const KeyPlace& at = places[i];
        if (entry.heading) {
            text(at.x, at.y, entry.label);
            continue;
        }
        const glm::vec4& c = entry.colour;
        const ImVec2 a(at.x, at.y + 2), b(at.x + swatch, at.y + 2 + swatch);
        list->AddRectFilled(a, b, ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, 1.0f)));
        list->AddRect(a, b, IM_COL32(0, 0, 0, 160));
        text(at.x + swatch + 8, at.y, entry.label);
    }
}
