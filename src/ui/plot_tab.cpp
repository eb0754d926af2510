// The "Plot data" tab: melt composition, cumulate masses and subsystem masses against
// the magma temperature, from a cache built once per loaded model.

#include <imgui.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "plot_widget.h"
#include "view_parts.h"

namespace {
const char* const kMassItems[5] = {"Melt", "Fluid", "Cumulate", "Wallrock", "Total"};

ImVec4 Rgb(unsigned v) {
    return ImVec4(static_cast<float>((v >> 16) & 0xFF) / 255.0f, static_cast<float>((v >> 8) & 0xFF) / 255.0f,
                  static_cast<float>(v & 0xFF) / 255.0f, 1.0f);
}
// One fixed colour per oxide, so that hiding one never recolours the others: the
// Okabe-Ito and Tol "muted" sets, which colour-blind readers can tell apart, without
// their darkest members (the plots stand on a dark background). NiO and CoO are not
// plotted.
const ImVec4 kOxideColours[16] = {
    Rgb(0xE69F00), Rgb(0x56B4E9), Rgb(0x009E73), Rgb(0xF0E442), Rgb(0xD55E00), Rgb(0xCC79A7), Rgb(0xCC6677),
    Rgb(0xDDCC77), Rgb(0x808080), Rgb(0x808080), Rgb(0x88CCEE), Rgb(0x44AA99), Rgb(0x999933), Rgb(0xAA4499),
    Rgb(0xDDDDDD), Rgb(0xEE3377)};
}  // namespace

// After a plot: a clicked point shows its step (the series start at step 2), and the
// menu's CSV choice asks for the series as a file.
void AfterPlot(ViewContext& view, int which, const char* file_name, const std::vector<const char*>& names,
               const std::vector<const float*>& series) {
    int scale = 0;
    Plot::View plot_view;
    ImVec2 size;
    if (Plot::TakeImageRequest(scale, plot_view, size))
        view.requests.save_plot_png = {scale, which, size.x, size.y, plot_view, file_name};
    int index = -1;
    if (Plot::TakeClickedPoint(index)) {
        view.cursor.step = ClampStep(view.run, index + 2);
        view.cursor.playing = false;
    }
    if (!Plot::TakeCsvRequest()) return;
    const PlotSeries& plots = view.plots;
    std::string csv = "step,T magma (C)";
    for (const char* name : names) csv += std::string(",") + name;
    csv += '\n';
    char number[32];
    for (std::size_t i = 0; i < plots.t_magma.size(); ++i) {
        csv += std::to_string(i + 2);
        for (std::size_t k = 0; k <= series.size(); ++k) {
            const float v = k == 0 ? plots.t_magma[i] : series[k - 1][i];
            number[0] = '\0';
            if (std::isfinite(v)) std::snprintf(number, sizeof number, "%.6g", static_cast<double>(v));
            csv += std::string(",") + number;
        }
        csv += '\n';
    }
    view.requests.save_plot_name = file_name;
    view.requests.save_plot_csv = std::move(csv);
}

namespace {
// Plot `which` (0: melt composition, 1: the right plot's choice) at this size.
void DrawPlot(ViewContext& view, int which, const ImVec2& plot_size) {
    const Run& run = view.run;
    const PlotSeries& plots = view.plots;
    const std::array<bool, 16>& show_element = view.settings.plot_oxide_shown;
    const int points = static_cast<int>(plots.t_magma.size());
    if (points < 1 || !run.Loaded()) return;
    const double x_lo = plots.t_magma[static_cast<std::size_t>(points - 1)], x_hi = plots.t_magma[0];
    const unsigned long long generation = plots.generation;
    // The shown step's magma temperature, marked on both plots.
    const VarnokState* shown = run.State(view.cursor.step);
    const double marker = shown ? shown->t_magma : kVarnokNaN;
    const ImVec4 marker_colour(1, 1, 1, 0.8f);
    const ImVec4 background(0.1f, 0.1f, 0.1f, 0.0f);
    if (which == 0) {
        Plot::SetNextAxesLimits(x_lo, x_hi, 0, 100, ImGuiCond_Once, generation);
        Plot::SetNextPlotBackground(background);
        if (Plot::BeginPlot("Melt composition", "T \xC2\xB0" "C (magma)", "Oxide wt%", plot_size, Plot::AxisInvert)) {
            for (int i = 0; i < 16; ++i) {
                if (i == 8 || i == 9 || !show_element[static_cast<std::size_t>(i)]) continue;
                Plot::PlotLine(kOxideChoices[i + 1], plots.t_magma.data(),
                               plots.melt_composition[static_cast<std::size_t>(i)].data(), points, &kOxideColours[i]);
            }
            Plot::Marker(marker, marker_colour);
            Plot::EndPlot();
            std::vector<const char*> names;
            std::vector<const float*> series;
            for (int i = 0; i < 16; ++i) {
                if (i == 8 || i == 9 || !show_element[static_cast<std::size_t>(i)]) continue;
                names.push_back(kOxideChoices[i + 1]);
                series.push_back(plots.melt_composition[static_cast<std::size_t>(i)].data());
            }
            AfterPlot(view, 0, "melt_composition", names, series);
        }
    } else if (view.settings.right_plot == 0) {
        Plot::SetNextAxesLimits(x_lo, x_hi, 0, plots.highest_cumulate, ImGuiCond_Once, generation);
        Plot::SetNextPlotBackground(background);
        if (Plot::BeginPlot("Cumulative cumulate", "T \xC2\xB0" "C (magma)", "Cumulate mass", plot_size, Plot::AxisInvert)) {
            const VarnokState& last = run.Last();
            std::size_t k = 0;
            for (const auto& phase : last.cumulate_phases) {
                const glm::vec4 c = view.colors.Get(phase.first);
                const ImVec4 colour(c.r, c.g, c.b, c.a);
                Plot::PlotLine(phase.first.c_str(), plots.t_magma.data(), plots.phase_masses[k++].data(), points, &colour);
            }
            const glm::vec4 f = view.colors.Get("fluid");
            const ImVec4 fluid(f.r, f.g, f.b, f.a);
            Plot::PlotLine("fluid", plots.t_magma.data(), plots.phase_masses.back().data(), points, &fluid);
            Plot::Marker(marker, marker_colour);
            Plot::EndPlot();
            std::vector<const char*> names;
            std::vector<const float*> series;
            std::size_t j = 0;
            for (const auto& phase : last.cumulate_phases) {
                names.push_back(phase.first.c_str());
                series.push_back(plots.phase_masses[j++].data());
            }
            names.push_back("fluid");
            series.push_back(plots.phase_masses.back().data());
            AfterPlot(view, 1, "cumulate_masses", names, series);
        }
    } else {
        Plot::SetNextAxesLimits(x_lo, x_hi, 0, plots.masses[4].back(), ImGuiCond_Once, generation);
        Plot::SetNextPlotBackground(background);
        if (Plot::BeginPlot("Subsystem mass", "T \xC2\xB0" "C (magma)", "Mass", plot_size, Plot::AxisInvert)) {
            // Melt, fluid and wallrock in the chamber's own colours; the cumulate in a
            // green of the cumulate's usual phases, the total in white.
            auto colour = [&](const char* name) {
                const glm::vec4 c = view.colors.Get(name);
                return ImVec4(c.r, c.g, c.b, 1.0f);
            };
            const ImVec4 colours[5] = {colour("generic melt"), colour("fluid"), ImVec4(0.33f, 0.66f, 0.25f, 1.0f),
                                       colour("wallrock"), ImVec4(0.95f, 0.95f, 0.95f, 1.0f)};
            for (std::size_t i = 0; i < 5; ++i)
                Plot::PlotLine(kMassItems[i], plots.t_magma.data(), plots.masses[i].data(), points, &colours[i]);
            Plot::Marker(marker, marker_colour);
            Plot::EndPlot();
            std::vector<const char*> names(kMassItems, kMassItems + 5);
            std::vector<const float*> series;
            for (std::size_t i = 0; i < 5; ++i) series.push_back(plots.masses[i].data());
            AfterPlot(view, 1, "subsystem_masses", names, series);
        }
    }
}
}  // namespace

void ForgetViewState() { Plot::DestroyContext(); }

void PlotPicture(ViewContext& view, int which, const ImVec2& size, const Plot::View& plot_view) {
    Plot::SetNextView(plot_view);
    DrawPlot(view, which, size);
}

void PlotTab(ViewContext& view) {
    const Run& run = view.run;
    ViewSettings& settings = view.settings;
    std::array<bool, 16>& show_element = settings.plot_oxide_shown;
    int& second_plot = settings.right_plot;
    const PlotSeries& plots = view.plots;

    if (!ImGui::BeginTabItem("Plot data")) return;
    if (!run.Loaded()) {
        ImGui::EndTabItem();
        return;
    }
    const float width = ImGui::GetContentRegionAvail().x;
    ImGui::BeginChild("Upper", ImVec2(width * 0.5f, 60), false);
    ImGui::Dummy(ImVec2(10, 3));
    ImGui::SameLine();
    ImGui::TextColored(ImVec4(1, 0, 0, 1), "(?)");
    if (ImGui::IsItemHovered() || ImGui::IsItemActive())
        ImGui::SetTooltip("Each model is fitted when it is loaded. Double-click on a plot to fit its data again. "
                          "The white line marks the step shown; click a point to show its step. Right-click for "
                          "the plot's menu: fit, reset, legend, axis inversion, CSV.");
    ImGui::SameLine();
    ImGui::TextWrapped("INSTRUCTIONS: Double-click on plot to fit data. Pan and zoom with mouse. Click legend entries "
                       "to turn series on/off.");
    ImGui::EndChild();
    ImGui::SameLine();
    ImGui::BeginChild("UpperRight", ImVec2(width * 0.5f, 60), false);
    ImGui::Dummy(ImVec2(15, 23));
    ImGui::SameLine();
    ImGui::Text("Right plot:");
    ImGui::SameLine();
    ImGui::RadioButton("Cumulates", &second_plot, 0);
    ImGui::SameLine();
    ImGui::RadioButton("Subsystem mass", &second_plot, 1);
    SavedNote(view, SavedFrom::Plot);
    ImGui::EndChild();

    ImGui::BeginChild("Leftcontrols", ImVec2(75, 0), false);
    if (ImGui::Button("All", ImVec2(60, 0)))
        for (int i = 0; i < 16; ++i) show_element[static_cast<std::size_t>(i)] = true;
    if (ImGui::Button("Clear", ImVec2(60, 0)))
        for (int i = 0; i < 16; ++i) show_element[static_cast<std::size_t>(i)] = false;
    for (int i = 0; i < 16; ++i) {
        if (i == 8 || i == 9) continue;  // NiO and CoO are not offered
        if (ImGui::Selectable(kOxideChoices[i + 1], show_element[static_cast<std::size_t>(i)], 0, ImVec2(60, 0))) show_element[static_cast<std::size_t>(i)] = !show_element[static_cast<std::size_t>(i)];
    }
    ImGui::EndChild();
    ImGui::SameLine();

    const int points = static_cast<int>(plots.t_magma.size());
    if (points < 1) {
        // One step has no point to plot (step 1 is the start of the run).
        ImGui::TextWrapped("This model has a single step: there is nothing to plot against the magma temperature.");
        ImGui::EndTabItem();
        return;
    }
    // The two plots share the row left of the oxide list, the gap between them aside.
    const float half = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) * 0.5f;
    // Each open run's plots keep their own ranges, hidden series and choices.
    ImGui::PushID(static_cast<int>(view.run_id));
    ImGui::BeginChild("Halfscreen", ImVec2(half, 0), false);
    DrawPlot(view, 0, ImVec2(ImGui::GetContentRegionAvail().x - 5, ImGui::GetContentRegionAvail().y));
    ImGui::EndChild();
    ImGui::SameLine();
    ImGui::BeginChild("Halfscreen2", ImVec2(half, 0), false);
    DrawPlot(view, 1, ImVec2(ImGui::GetContentRegionAvail().x - 5, ImGui::GetContentRegionAvail().y));
    ImGui::EndChild();
    ImGui::PopID();
    ImGui::EndTabItem();
}
