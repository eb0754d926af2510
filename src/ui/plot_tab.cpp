// The "Plot data" tab: melt composition, cumulate masses and subsystem masses against
// the magma temperature, from a cache built once per loaded model.

#include <imgui.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "run_names.h"
#include "explore_view.h"
#include "plot_lines.h"
#include "plot_widget.h"
#include "view_parts.h"

namespace {
// After a plot: a clicked point shows its step (the series start at step 2), and the
// menu's CSV and PNG choices ask for the plot as a file.
void AfterPlot(ViewContext& view, PlotWhich which, const PlotDefinition& plot) {
    const ClickedPoint clicked =
        TakePlotRequests(view, which, plot.file_name, [&] { return PlotCsv(view.plots, plot.lines); });
    if (clicked.index < 0) return;
    view.cursor.step = ClampStep(view.run, clicked.index + 2);
    view.cursor.playing = false;
}

PlotKind KindOf(const ViewContext& view, PlotWhich which) {
    return which == PlotWhich::MeltComposition ? PlotKind::MeltComposition
           : view.settings.right_plot == 0 ? PlotKind::CumulateMasses
                                           : PlotKind::SubsystemMasses;
}

// Plot `which` of every compared run at once: a colour per run, a dash per line, each
// run's shown step marked in its colour. False when fewer than two runs are compared.
bool DrawComparedPlot(ViewContext& view, PlotWhich which, const ImVec2& plot_size) {
    const std::vector<int> compared = ComparedRuns(view);
    if (compared.size() < 2) return false;
    std::vector<const Run*> runs;
    std::vector<const PlotSeries*> plots;
    std::vector<std::string> names;
    std::vector<PlotDefinition> definitions;
    const PlotKind kind = KindOf(view, which);
    double x_lo = 0, x_hi = 0, y_max = 0;
    bool have_x = false;
    for (int i : compared) {
        const OpenRunView& open = view.open_runs[static_cast<std::size_t>(i)];
        const Run& run = *open.run;
        const PlotSeries& series = *open.plots;
        runs.push_back(&run);
        plots.push_back(&series);
        names.push_back(NameWithoutExtension(run.name));
        definitions.push_back(DefinePlot(kind, run, series, view.colors, view.settings.plot_oxide_shown, LightTheme()));
        y_max = std::max(y_max, definitions.back().y_max);
        if (series.t_magma.empty()) continue;
        const double lo = series.t_magma.back(), hi = series.t_magma.front();
        x_lo = have_x ? std::min(x_lo, lo) : lo;
        x_hi = have_x ? std::max(x_hi, hi) : hi;
        have_x = true;
    }
    const std::vector<ComparedPlotLine> lines =
        CompareLines(definitions, plots, names, view.settings.plot_compare_colour_by_line);
    // Fitted again when the data or the lines shown change.
    unsigned long long generation = ShownLinesKey(definitions);
    for (const PlotSeries* series : plots) generation = generation * 1000003ull + series->generation;
    Plot::SetNextAxesLimits(x_lo, x_hi, 0, y_max, ImGuiCond_Once, generation);
    Plot::SetNextPlotBackground(ImVec4(0.1f, 0.1f, 0.1f, 0.0f));
    std::vector<std::string> legend;
    for (const ComparedPlotLine& line : lines) legend.push_back(line.name);
    BeforePlot(view, legend);
    // Many entries: the legend right of the data, never over it.
    Plot::SetNextLegendOutside(legend);
    const PlotDefinition& first = definitions.front();
    if (!Plot::BeginPlot(first.title, kMagmaTemperatureAxis, first.y_label, plot_size, Plot::AxisInvert)) return true;
    for (const ComparedPlotLine& line : lines) {
        const ImVec4 colour(line.colour.r, line.colour.g, line.colour.b, line.colour.a);
        const int count = static_cast<int>(std::min(line.xs->size(), line.values->size()));
        Plot::PlotLine(line.name.c_str(), line.xs->data(), line.values->data(), count, &colour, Plot::LinesAndMarkers,
                       line.dash);
    }
    const std::vector<TemperatureMatch> steps = LinkedSteps(runs, view.cursor.step, view.settings.compare_by_step);
    for (std::size_t r = 0; r < runs.size() && MarkShown(view); ++r) {
        const VarnokState* state = runs[r]->State(steps[r].step);
        const glm::vec4 c = ComparedRunColour(r);
        Plot::Marker(state ? state->t_magma : kVarnokNaN, ImVec4(c.r, c.g, c.b, 0.9f));
    }
    Plot::EndPlot();
    const ClickedPoint clicked = TakePlotRequests(view, which, std::string(first.file_name) + "_compared",
                                                  [&] { return CompareCsv(lines, plots, names); });
    if (clicked.series >= 0 && static_cast<std::size_t>(clicked.series) < lines.size() &&
        lines[static_cast<std::size_t>(clicked.series)].run == 0) {
        view.cursor.step = ClampStep(view.run, clicked.index + 2);
        view.cursor.playing = false;
    }
    return true;
}

// Plot `which` (the melt composition, or the right plot's choice) at this size.
void DrawPlot(ViewContext& view, PlotWhich which, const ImVec2& plot_size) {
    if (view.settings.plot_compare_runs && DrawComparedPlot(view, which, plot_size)) return;
    const Run& run = view.run;
    const PlotSeries& plots = view.plots;
    const int points = static_cast<int>(plots.t_magma.size());
    if (points < 1 || !run.Loaded()) return;
    const PlotKind kind = KindOf(view, which);
    const PlotDefinition plot = DefinePlot(kind, run, plots, view.colors, view.settings.plot_oxide_shown, LightTheme());
    const double x_lo = plots.t_magma[static_cast<std::size_t>(points - 1)], x_hi = plots.t_magma[0];
    Plot::SetNextAxesLimits(x_lo, x_hi, 0, plot.y_max, ImGuiCond_Once,
                            plots.generation * 1000003ull + ShownLinesKey({plot}));
    Plot::SetNextPlotBackground(ImVec4(0.1f, 0.1f, 0.1f, 0.0f));
    std::vector<std::string> legend;
    for (const PlotLineData& line : plot.lines) legend.push_back(line.name);
    BeforePlot(view, legend);
    if (!Plot::BeginPlot(plot.title, kMagmaTemperatureAxis, plot.y_label, plot_size, Plot::AxisInvert)) return;
    for (const PlotLineData& line : plot.lines) {
        const ImVec4 colour(line.colour.r, line.colour.g, line.colour.b, line.colour.a);
        Plot::PlotLine(line.name.c_str(), plots.t_magma.data(), line.values->data(), points, &colour);
    }
    // The shown step's magma temperature, marked on both plots.
    const VarnokState* shown = run.State(view.cursor.step);
    if (MarkShown(view)) Plot::Marker(shown ? shown->t_magma : kVarnokNaN, TextInk(0.8f));
    Plot::EndPlot();
    AfterPlot(view, which, plot);
}
}  // namespace

void ForgetViewState() { Plot::DestroyContext(); }

void PlotPicture(ViewContext& view, PlotWhich which, const ImVec2& size, const Plot::View& plot_view) {
    Plot::SetNextView(plot_view);
    if (which == PlotWhich::Explore) ExplorePicture(view, size);
    else DrawPlot(view, which, size);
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
                          "the plot's menu: fit, reset, legend, axis inversion, CSV, PNG.");
    ImGui::SameLine();
    ImGui::TextWrapped("INSTRUCTIONS: Double-click on plot to fit data. Pan and zoom with mouse. Click legend entries "
                       "to turn series on/off.");
    ImGui::EndChild();
    ImGui::SameLine();
    // Which plots: the fixed ones against the magma temperature, or Explore.
    ImGui::BeginChild("UpperRight", ImVec2(width * 0.5f, 60), false);
    ImGui::Dummy(ImVec2(15, 0));
    ImGui::SameLine();
    ImGui::RadioButton("Against the magma temperature", &settings.plot_page, 0);
    ImGui::SameLine();
    ImGui::RadioButton("Explore", &settings.plot_page, 1);
    TooltipOnHover("Any column of the run against any other (or the step, or the magma temperature), every "
                          "open run overlaid, with log axes.");
    ImGui::Dummy(ImVec2(15, 0));
    ImGui::SameLine();
    if (settings.plot_page == 0) {
        ImGui::Text("Right plot:");
        ImGui::SameLine();
        ImGui::RadioButton("Cumulates", &second_plot, 0);
        ImGui::SameLine();
        ImGui::RadioButton("Subsystem mass", &second_plot, 1);
        ImGui::SameLine();
        ImGui::Checkbox("Compare runs", &settings.plot_compare_runs);
        TooltipOnHover("The runs of the Compare tab on each plot, each run's step marked; the legend right of "
                       "the plot, by run then by line.");
        if (settings.plot_compare_runs) {
            // One small switch: the row has no room for two more choices.
            ImGui::SameLine();
            const bool by_line = settings.plot_compare_colour_by_line;
            if (ImGui::SmallButton(by_line ? "colour: line" : "colour: run"))
                settings.plot_compare_colour_by_line = !by_line;
            TooltipOnHover(by_line ? "A colour per line (the phase's, the oxide's), a dash per run. Click: a colour "
                                     "per run instead."
                                   : "A colour per run, a dash per line. Click: a colour per line instead.");
        }
    }
    SavedNote(view, SavedFrom::Plot);
    ImGui::EndChild();
    if (settings.plot_page == 1) {
        ExplorePage(view);
        ImGui::EndTabItem();
        return;
    }

    ImGui::BeginChild("Leftcontrols", ImVec2(75, 0), false);
    if (ImGui::Button("All", ImVec2(60, 0)))
        for (int i = 0; i < 16; ++i) show_element[static_cast<std::size_t>(i)] = true;
    if (ImGui::Button("Clear", ImVec2(60, 0)))
        for (int i = 0; i < 16; ++i) show_element[static_cast<std::size_t>(i)] = false;
    for (int i = 0; i < 16; ++i) {
        if (!OxidePlotted(i)) continue;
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
    DrawPlot(view, PlotWhich::MeltComposition, ImVec2(ImGui::GetContentRegionAvail().x - 5, ImGui::GetContentRegionAvail().y));
    ImGui::EndChild();
    ImGui::SameLine();
    ImGui::BeginChild("Halfscreen2", ImVec2(half, 0), false);
    DrawPlot(view, PlotWhich::Right, ImVec2(ImGui::GetContentRegionAvail().x - 5, ImGui::GetContentRegionAvail().y));
    ImGui::EndChild();
    ImGui::PopID();
    ImGui::EndTabItem();
}
