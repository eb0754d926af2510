#include "explore_view.h"

#include <algorithm>
#include <functional>
#include <string>

#include "plot_math.h"
#include "plot_widget.h"
#include "run_csv.h"
#include "tas.h"
#include "view_parts.h"
#include "views.h"

namespace {

constexpr const char* kTitle = "Explore";
constexpr const char* kTasTitle = "TAS";

// The TAS diagram's fields, their names and the alkaline divide, behind the paths.
void DrawTasFields(const ExploreChoice& choice) {
    const ImVec4 lines = TextInk(0.45f), names = TextInk(0.6f);
    for (const TasField& field : TasFields()) {
        std::vector<float> xs, ys;
        for (const TasPoint& p : field.outline) {
            xs.push_back(static_cast<float>(p.silica));
            ys.push_back(static_cast<float>(p.alkalis));
        }
        xs.push_back(xs.front());
        ys.push_back(ys.front());
        Plot::GuideLine(xs.data(), ys.data(), static_cast<int>(xs.size()), lines);
        // The field's width at its label's height: a full name that does not fit gives way to the short one.
        double from = 100, to = 35;
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            const double y0 = ys[i], y1 = ys[i + 1], at = field.label.alkalis;
            if ((y0 - at) * (y1 - at) > 0 || y0 == y1) continue;
            const double x = xs[i] + (xs[i + 1] - xs[i]) * (at - y0) / (y1 - y0);
            from = std::min(from, x);
            to = std::max(to, x);
        }
        Plot::GuideTextFitting(field.label.silica, field.label.alkalis, choice.tas_short_names ? field.code : field.name,
                               field.code, from, to, names);
    }
    if (!choice.tas_divide) return;
    std::vector<float> xs, ys;
    for (const TasPoint& p : AlkalineDivide()) {
        xs.push_back(static_cast<float>(p.silica));
        ys.push_back(static_cast<float>(p.alkalis));
    }
    Plot::GuideLine(xs.data(), ys.data(), static_cast<int>(xs.size()), names, 1);
}
const char* const kStyles[3] = {"Lines and points", "Lines", "Points"};

ImVec4 Vec(const glm::vec4& c) { return ImVec4(c.r, c.g, c.b, c.a); }

// The runs the plot overlays: every open one, the shown run first when it is alone.
std::vector<const Run*> PlottedRuns(const ViewContext& view) {
    if (view.open_runs.empty()) return {&view.run};
    std::vector<const Run*> runs;
    for (const OpenRunView& open : view.open_runs) runs.push_back(open.run);
    return runs;
}

int ShownIndex(const ViewContext& view) { return view.open_runs.empty() ? 0 : std::max(0, view.shown_run); }

bool Contains(const std::string& text, const char* filter) {
    return !filter[0] || LowerCase(text).find(LowerCase(filter)) != std::string::npos;
}

// A clicked point shows its step (and its run, when another run's line was clicked);
// the menu's CSV and PNG choices ask for the plot as files.
void AfterPlot(ViewContext& view, const ExplorePlot& plot, const std::vector<const Run*>& runs) {
    const ClickedPoint clicked = TakePlotRequests(view, PlotWhich::Explore, "explore",
                                                  [&] { return ExploreCsv(runs, view.settings.explore); });
    if (clicked.series < 0 || static_cast<std::size_t>(clicked.series) >= plot.lines.size()) return;
    const int run = plot.lines[static_cast<std::size_t>(clicked.series)].run;
    if (run < 0) return;  // a sample's point
    if (run == ShownIndex(view)) {
        view.cursor.step = ClampStep(view.run, clicked.index + 1);
        view.cursor.playing = false;
    } else {
        view.requests.show_run = run;
    }
}

// The X choice: a combo holding the step, the magma temperature and every numeric
// column, with a search field.
void XChoice(ViewContext& view) {
    ExploreChoice& choice = view.settings.explore;
    ImGui::TextUnformatted("X axis");
    ImGui::SetNextItemWidth(-1);
    if (!ImGui::BeginCombo("##explore_x", choice.x.c_str(), ImGuiComboFlags_HeightLarge)) return;
    ImGui::SetNextItemWidth(-1);
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    ImGui::InputTextWithHint("##x_filter", "search columns", view.settings.explore_x_filter,
                             sizeof view.settings.explore_x_filter);
    for (const char* special : {kExploreStep, kExploreTemperature})
        if (Contains(special, view.settings.explore_x_filter) && ImGui::Selectable(special, choice.x == special))
            choice.x = special;
    for (const RunColumn& column : view.run.columns.columns) {
        if (column.text || !Contains(column.name, view.settings.explore_x_filter)) continue;
        if (ImGui::Selectable(column.name.c_str(), choice.x == column.name)) choice.x = column.name;
    }
    ImGui::EndCombo();
}

// The Y choice: every numeric column with a check box, narrowed by a search field.
void YChoice(ViewContext& view, float list_height) {
    ExploreChoice& choice = view.settings.explore;
    ImGui::TextUnformatted("Y columns");
    ImGui::SameLine();
    if (ImGui::SmallButton("Clear")) choice.y.clear();
    ImGui::SetNextItemWidth(-1);
    ImGui::InputTextWithHint("##y_filter", "search columns", view.settings.explore_y_filter,
                             sizeof view.settings.explore_y_filter);
    ImGui::BeginChild("##y_list", ImVec2(0, list_height), true);
    for (const RunColumn& column : view.run.columns.columns) {
        if (column.text || !Contains(column.name, view.settings.explore_y_filter)) continue;
        const auto at = std::find(choice.y.begin(), choice.y.end(), column.name);
        bool on = at != choice.y.end();
        if (ImGui::Checkbox(column.name.c_str(), &on)) {
            if (on) choice.y.push_back(column.name);
            else choice.y.erase(at);
        }
    }
    ImGui::EndChild();
}

// The TAS diagram's own choices, in place of the columns.
void TasChoices(ExploreChoice& choice) {
    ImGui::TextWrapped("The melt's Na2O+K2O against its SiO2, both anhydrous, over the fields of Le Bas et al. (1986).");
    ImGui::Checkbox("Short field names", &choice.tas_short_names);
    ImGui::Checkbox("Alkaline/subalkaline divide", &choice.tas_divide);
    TooltipOnHover("The divide of Irvine & Baragar (1971), dashed: alkaline series above, subalkaline below.");
    ImGui::SetNextItemWidth(ImGui::CalcTextSize("0000").x + ImGui::GetFrameHeight() * 2 + 16);
    if (ImGui::InputInt("Mark every (\xC2\xB0" "C)", &choice.tas_mark_every, 10, 50))
        choice.tas_mark_every = std::clamp(choice.tas_mark_every, 0, 1000);
    TooltipOnHover("A dot on each run's path where its magma cools past each multiple of this temperature; 0: none.");
}

void Controls(ViewContext& view) {
    ExploreChoice& choice = view.settings.explore;
    ImGui::TextUnformatted("Diagram");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1);
    ImGui::Combo("##diagram", &choice.diagram, kDiagramNames, 2);
    if (choice.diagram == kDiagramTas) {
        TasChoices(choice);
    } else {
        XChoice(view);
    }
    ImGui::Spacing();
    const float below = ImGui::GetFrameHeightWithSpacing() * (8 + static_cast<float>(view.samples.size()) +
                                                             (view.samples.empty() ? 0.0f : 1.0f)) +
                        ImGui::GetTextLineHeightWithSpacing() * 2;
    if (choice.diagram == kDiagramFree) {
        YChoice(view, std::max(120.0f, ImGui::GetContentRegionAvail().y - below));
        ImGui::Checkbox("Log X", &choice.log_x);
        ImGui::SameLine();
        ImGui::Checkbox("Log Y", &choice.log_y);
    }
    ImGui::SetNextItemWidth(-1);
    ImGui::Combo("##style", &choice.style, kStyles, 3);
    if (choice.diagram == kDiagramFree) {
        ImGui::Checkbox("Mark recharge and AFC steps", &choice.events);
        TooltipOnHover("Ticks at the shown run's recharge steps (blue, along the bottom) and AFC steps (brown, "
                       "along the top).");
    }
    if (ImGui::Button("Export run as CSV", ImVec2(-1, 0))) view.requests.save_run_csv = true;
    TooltipOnHover("The shown run as a table: a row per step, every column of its sheet, into the output folder.");
    ImGui::Separator();
    SamplesList(view);
    FolderBrowser(view);
}

ExplorePlot Define(const ViewContext& view) {
    std::vector<int> steps;
    for (const OpenRunView& open : view.open_runs) steps.push_back(open.step);
    if (steps.empty()) steps.push_back(view.cursor.step);
    ExplorePlot plot = DefineExplore(PlottedRuns(view), steps, view.settings.explore);
    AddSamples(plot, view.samples, view.settings.explore);
    return plot;
}

void Draw(ViewContext& view, const ExplorePlot& plot, const ImVec2& size, bool picture) {
    const std::vector<const Run*> runs = PlottedRuns(view);
    unsigned long long generation = ExploreGeneration(view.settings.explore, runs, view.plots.generation);
    // Samples opened or closed fit the ranges anew.
    for (const SampleTable* table : view.samples) generation ^= std::hash<std::string>()(table->path) + table->size();
    BeforePlot(view, ExploreLegend(plot));
    if (!DrawExplorePlot(plot, view.settings.explore, size, generation, ShownIndex(view), MarkShown(view),
                         view.settings.samples_error_bars))
        return;
    if (!picture) AfterPlot(view, plot, runs);
}

}  // namespace

unsigned long long ExploreGeneration(const ExploreChoice& choice, const std::vector<const Run*>& runs,
                                     unsigned long long data_generation) {
    std::string key = choice.x + '\n' + (choice.log_x ? "lx" : "") + (choice.log_y ? "ly" : "") + std::to_string(choice.diagram);
    for (const std::string& y : choice.y) key += '\n' + y;
    for (const Run* run : runs) key += '\n' + run->path + ':' + std::to_string(run->StepCount());
    return std::hash<std::string>()(key) ^ data_generation;
}

bool DrawExplorePlot(const ExplorePlot& plot, const ExploreChoice& asked, const ImVec2& size,
                     unsigned long long generation, int shown_run, bool mark_shown, bool error_bars) {
    const ExploreChoice choice = DiagramColumns(asked);
    std::vector<const std::vector<float>*> xs, ys;
    for (const ExploreLine& line : plot.lines) {
        xs.push_back(&line.xs);
        ys.push_back(&line.ys);
    }
    PlotRange x, y;
    if (!FitRange(xs, x) || !FitRange(ys, y)) x = y = PlotRange();
    // The TAS diagram at its usual extent, widened where the paths go beyond it.
    if (choice.diagram == kDiagramTas) {
        const bool data = x.max > x.min;
        x = {data ? std::min(35.0, x.min) : 35.0, data ? std::max(80.0, x.max) : 80.0};
        y = {0.0, data ? std::max(16.0, y.max) : 16.0};
    }
    Plot::SetNextAxesLimits(x.min, x.max, y.min, y.max, ImGuiCond_Once, generation);
    Plot::SetNextPlotBackground(ImVec4(0.1f, 0.1f, 0.1f, 0.0f));
    const int x_flags = choice.log_x ? Plot::AxisLog : Plot::AxisNone;
    const int y_flags = choice.log_y ? Plot::AxisLog : Plot::AxisNone;
    if (!Plot::BeginPlot(choice.diagram == kDiagramTas ? kTasTitle : kTitle, plot.x_label.c_str(), plot.y_label.c_str(),
                         size, x_flags, y_flags))
        return false;
    if (choice.diagram == kDiagramTas) DrawTasFields(choice);
    for (const ExploreMarks& marks : plot.marks) {
        if (marks.run != shown_run) continue;
        if (choice.events && choice.diagram == kDiagramFree) {
            for (float v : marks.recharge) Plot::EdgeTick(v, ImVec4(0.34f, 0.71f, 0.91f, 1.0f), false);
            for (float v : marks.wallrock) Plot::EdgeTick(v, ImVec4(0.85f, 0.60f, 0.35f, 1.0f), true);
        }
    }
    for (const ExploreLine& line : plot.lines) {
        const ImVec4 colour = Vec(line.colour);
        if (line.run < 0 && error_bars)
            Plot::ErrorBars(line.xs.data(), line.ys.data(), line.x_errors.data(), line.y_errors.data(),
                            static_cast<int>(line.xs.size()), colour);
        Plot::PlotLine(line.name.c_str(), line.xs.data(), line.ys.data(), static_cast<int>(line.xs.size()), &colour,
                       line.run < 0 ? Plot::SampleMarkers : choice.style, line.run < 0 ? line.shape : 0);
        if (!line.labels.empty()) Plot::LabelLastSeries(line.labels);
    }
    for (const ExploreMarks& marks : plot.marks) {
        const ImVec4 ink = TextInk(0.85f);
        Plot::GuideDots(marks.degree_xs.data(), marks.degree_ys.data(), static_cast<int>(marks.degree_xs.size()), ink);
        for (std::size_t i = 0; i < marks.degree_xs.size(); ++i)
            Plot::GuideText(marks.degree_xs[i], marks.degree_ys[i], marks.degree_labels[i].c_str(), ink, true);
    }
    if (mark_shown && choice.diagram == kDiagramFree)
        for (const ExploreMarks& marks : plot.marks)
            if (marks.run == shown_run) Plot::Marker(marks.shown, TextInk(0.8f));
    Plot::EndPlot();
    return true;
}

void ExplorePage(ViewContext& view) {
    const float controls = std::min(320.0f, ImGui::GetContentRegionAvail().x * 0.3f);
    ImGui::BeginChild("ExploreControls", ImVec2(controls, 0), false);
    Controls(view);
    ImGui::EndChild();
    ImGui::SameLine();
    ImGui::BeginChild("ExplorePlot", ImVec2(0, 0), false);
    const ExploreChoice& choice = view.settings.explore;
    if (choice.y.empty() && choice.diagram == kDiagramFree) {
        ImGui::TextWrapped("Choose one or more Y columns on the left: each is drawn against the X axis's choice, for "
                           "every open run.");
    } else {
        const ExplorePlot plot = Define(view);
        if (!plot.missing.empty()) {
            std::string missing = "Not in every run: ";
            for (std::size_t i = 0; i < plot.missing.size(); ++i) missing += (i ? ", " : "") + plot.missing[i];
            ImGui::TextDisabled("%s", missing.c_str());
        }
        ImVec2 size = ImGui::GetContentRegionAvail();
        // With samples open, their fit below the plot.
        if (!view.samples.empty()) size.y = std::max(200.0f, size.y * 0.6f);
        Draw(view, plot, size, false);
    }
    if (!view.samples.empty()) FitTable(view);
    ImGui::EndChild();
}

void ExplorePicture(ViewContext& view, const ImVec2& size) { Draw(view, Define(view), size, true); }

std::vector<std::string> ExploreLegend(const ExplorePlot& plot) {
    std::vector<std::string> names;
    for (const ExploreLine& line : plot.lines) names.push_back(line.name);
    return names;
}
