// The "Plot data" tab: melt composition, cumulate masses and subsystem masses against
// the magma temperature, from a cache built once per loaded model.

#include <imgui.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <cmath>
#include <cstdio>
#include <string>
#include <functional>
#include <limits>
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
    // Called after EndPlot, which is where hovering finds the clicked point. The CSV goes in as a
    // callable, so no text is made here. A negative index means no click.
    const ClickedPoint clicked =
        TakePlotRequests(view, which, plot.file_name, [&] { return PlotCsv(view.plots, plot.lines); });
    if (clicked.index < 0) return;
    // Point 0 is step 2, so a click on point 5 shows step 7. Playback stops on the next line, or
    // it would move on from the step just picked.
    view.cursor.step = ClampStep(view.run, clicked.index + 2);
    view.cursor.playing = false;
}

// A fixed plot's look applied to its widget: the title (its id kept whatever it says),
// axis titles, typed ranges (folded into the fit's generation), ticks and legend.
struct LookedPlot {
    std::string title, x_label, y_label;
    double x_lo, x_hi, y_lo, y_hi;
    // The caller's generation with the typed ranges and the log choice mixed in. It goes with the
    // limits to SetNextAxesLimits, so a new value means new limits are to be taken.
    unsigned long long generation;
};
// Besides returning the merged texts and ranges, it sets the layout of the next plot, so it must
// be called just before that plot's BeginPlot with no other plot between.
LookedPlot ApplyLook(const PlotLook& look, const char* title, const char* y_label, double x_lo, double x_hi, double y_lo,
                     double y_hi, unsigned long long generation) {
    // With the fixed title "Melt", a typed "Mine" gives "Mine###Melt" and a hidden title gives
    // "###Melt". The part from "###" on stays the same, so a retitled plot keeps its ranges and
    // hidden series.
    LookedPlot p{(look.show_title ? (look.title.empty() ? std::string(title) : look.title) : std::string()) + "###" + title,
                 look.x_title.empty() ? kMagmaTemperatureAxis : look.x_title,
                 look.y_title.empty() ? std::string(y_label) + (look.log_y ? " (log)" : "") : look.y_title,
                 x_lo, x_hi, y_lo, y_hi, generation};
    if (look.x_typed) {
        p.x_lo = look.x_from;
        p.x_hi = look.x_to;
        // One end's hash is multiplied so that the two ends do not count alike: swapping from and
        // to gives another generation.
        p.generation ^= std::hash<double>()(look.x_from) * 31 + std::hash<double>()(look.x_to);
    }
    // A log axis has no place for zero or less, so a typed range starting there is ignored and the
    // decades passed in stay.
    if (look.y_typed && (!look.log_y || look.y_from > 0)) {
        // On a log axis the limits are in powers of ten, as the plotted values are: typed 0.1 to
        // 100 becomes -1 to 2.
        p.y_lo = look.log_y ? std::log10(look.y_from) : look.y_from;
        p.y_hi = look.log_y ? std::log10(look.y_to) : look.y_to;
        p.generation ^= std::hash<double>()(look.y_from) * 37 + std::hash<double>()(look.y_to);
    }
    // Switching the log axis on or off changes the units of the Y range, so it has to change the
    // generation even when the data and typed ranges stay the same.
    if (look.log_y) p.generation ^= 0x9e3779b97f4a7c15ull;
    Plot::Layout layout;
    layout.legend = look.legend;
    layout.x_tick = look.x_tick;
    // A typed Y tick is a distance in plain values, which has no meaning between decades, so a log
    // axis gets 0 instead.
    layout.y_tick = look.log_y ? 0 : look.y_tick;
    Plot::SetNextLayout(layout);
    return p;
}

// A log Y axis's range: the decades the positive values span.
void LogRange(const std::vector<const std::vector<float>*>& values, double& lo, double& hi) {
    // Zero stands for "nothing found yet", which works because only values above zero are taken;
    // zeros, negatives and NaN all fail the test below.
    float least = 0, most = 0;
    for (const std::vector<float>* v : values)
        for (float x : *v)
            if (x > 0) {
                least = least > 0 ? std::min(least, x) : x;
                most = std::max(most, x);
            }
    // Values 0, 0.03 and 45 give -2 to 2, that is 0.01 to 100. With no positive value the range is
    // 0 to 1.
    lo = least > 0 ? std::floor(std::log10(least)) : 0;
    hi = most > 0 ? std::ceil(std::log10(most)) : 1;
    // When every positive value is the same exact power of ten, floor and ceiling meet: all 10
    // gives 1 and 1, widened here to 1 and 2.
    if (!(hi > lo)) hi = lo + 1;
}

// The index of a kind's look in plot_looks. LookWindow maps the other way, and the two must agree
// or the window would edit another plot's look.
int FixedOf(PlotKind kind) {
    return kind == PlotKind::MeltComposition ? kMeltPlot : kind == PlotKind::CumulateMasses ? kCumulatePlot : kSubsystemPlot;
}

// Whatever is not the melt composition counts as the right plot, whose kind follows the user's
// choice.
PlotKind KindOf(const ViewContext& view, PlotWhich which) {
    return which == PlotWhich::MeltComposition ? PlotKind::MeltComposition
           : view.settings.right_plot == 0 ? PlotKind::CumulateMasses
                                           : PlotKind::SubsystemMasses;
}

// Plot `which` of every compared run at once: a colour per run, a dash per line, each
// run's shown step marked in its colour. False when fewer than two runs are compared.
bool DrawComparedPlot(ViewContext& view, PlotWhich which, const ImVec2& plot_size) {
    const std::vector<int> compared = ComparedRuns(view);
    // False sends DrawPlot on to the single-run plot. Every later return is true, even when
    // BeginPlot declines, so the single-run plot is not drawn as well.
    if (compared.size() < 2) return false;
    std::vector<const Run*> runs;
    std::vector<const PlotSeries*> plots;
    std::vector<std::string> names;
    std::vector<PlotDefinition> definitions;
    const PlotKind kind = KindOf(view, which);
    double x_lo = 0, x_hi = 0, y_max = 0;
    bool have_x = false;
    // Fills runs, plots, names and definitions in step, so one index, which is also a line's
    // `run`, fits all four.
    for (int i : compared) {
        const OpenRunView& open = view.open_runs[static_cast<std::size_t>(i)];
        const Run& run = *open.run;
        const PlotSeries& series = *open.plots;
        runs.push_back(&run);
        plots.push_back(&series);
        names.push_back(NameWithoutExtension(run.name));
        definitions.push_back(DefinePlot(kind, run, series, view.colors, view.settings.plot_oxide_shown, LightTheme()));
        y_max = std::max(y_max, definitions.back().y_max);
        // A run without points keeps its place in the vectors but must not touch the X range. The
        // skip also guards front() and back(), which need a non-empty series.
        if (series.t_magma.empty()) continue;
        // The temperatures are taken to fall along the run, so the last is the low end and the
        // first the high end.
        const double lo = series.t_magma.back(), hi = series.t_magma.front();
        // The first run with points replaces the initial 0, which would otherwise remain the low
        // end. Runs of 1400 to 1100 and 1350 to 1000 give 1000 to 1400.
        x_lo = have_x ? std::min(x_lo, lo) : lo;
        x_hi = have_x ? std::max(x_hi, hi) : hi;
        have_x = true;
    }
    const std::vector<ComparedPlotLine> lines =
        CompareLines(definitions, plots, names, view.settings.plot_compare_colour_by_line);
    // Fitted again when the data or the lines shown change.
    unsigned long long generation = ShownLinesKey(definitions);
    // Multiplying before each addition makes the order of the runs count, so the same runs in
    // another order give another key. Unsigned overflow just wraps.
    for (const PlotSeries* series : plots) generation = generation * 1000003ull + series->generation;
    const PlotLook& look = view.settings.plot_looks[FixedOf(kind)];
    double y_lo = 0, y_hi = y_max;
    if (look.log_y) {
        std::vector<const std::vector<float>*> values;
        for (const ComparedPlotLine& line : lines) values.push_back(line.values);
        LogRange(values, y_lo, y_hi);
    }
    // The first run's definition gives the titles and file name for all; there is one, as at least
    // two runs got this far.
    const PlotDefinition& first = definitions.front();
    std::vector<std::string> legend;
    for (const ComparedPlotLine& line : lines) legend.push_back(line.name);
    BeforePlot(view, legend);
    // Many entries: the legend right of the data, never over it (unless the look places it).
    Plot::SetNextLegendOutside(legend);
    const LookedPlot looked = ApplyLook(look, first.title, first.y_label, x_lo, x_hi, y_lo, y_hi, generation);
    // The limits are tied to the generation, so the user's pan and zoom last until the data, the
    // lines shown or the typed ranges change.
    Plot::SetNextAxesLimits(looked.x_lo, looked.x_hi, looked.y_lo, looked.y_hi, ImGuiCond_Once, looked.generation);
    Plot::SetNextPlotBackground(ImVec4(0.1f, 0.1f, 0.1f, 0.0f));
    // The X axis is inverted, so the high temperatures of the run's start lie at the left and
    // cooling reads left to right.
    if (!Plot::BeginPlot(looked.title.c_str(), looked.x_label.c_str(), looked.y_label.c_str(), plot_size, Plot::AxisInvert,
                         look.log_y ? Plot::AxisLog : Plot::AxisNone))
        return true;
    // Each line's logarithms last until EndPlot, which fits and hovers over them.
    std::vector<std::vector<float>> logs(lines.size());
    for (const ComparedPlotLine& line : lines) {
        // Looked up by run, not by line, so one run's look governs all its lines.
        const SeriesLook own = look.Series(static_cast<std::size_t>(line.run));
        // A run's own colour is used only while colour tells the runs apart. When colour stands
        // for the line, the run's own dash is used instead, below; so one of the two choices
        // always rests.
        const glm::vec4 c = own.own_colour && !view.settings.plot_compare_colour_by_line ? own.colour : line.colour;
        const ImVec4 colour(c.r, c.g, c.b, c.a);
        // The shorter of the two lengths, so that neither array is read past its end.
        const int count = static_cast<int>(std::min(line.xs->size(), line.values->size()));
        // The line's position comes from its address, which needs `line` to be a reference into
        // the vector; a copy in the loop would give a wrong index into logs.
        const float* ys =
            look.log_y ? plots[static_cast<std::size_t>(line.run)]->LogOf(
                             *line.values, count, logs[static_cast<std::size_t>(&line - lines.data())])
                       : line.values->data();
        Plot::PlotLine(line.name.c_str(), line.xs->data(), ys, count, &colour, Plot::LinesAndMarkers,
                       own.dash >= 0 && view.settings.plot_compare_colour_by_line ? own.dash : line.dash, own.width,
                       own.marker);
    }
    const std::vector<TemperatureMatch> steps = LinkedSteps(runs, view.cursor.step, view.settings.compare_by_step);
    for (std::size_t r = 0; r < runs.size() && MarkShown(view); ++r) {
        // A run may have no state at the linked step; its marker then gets NaN as its position.
        const VarnokState* state = runs[r]->State(steps[r].step);
        const glm::vec4 c = ComparedRunColour(r);
        Plot::Marker(state ? state->t_magma : kVarnokNaN, ImVec4(c.r, c.g, c.b, 0.9f));
    }
    Plot::EndPlot();
    const ClickedPoint clicked = TakePlotRequests(view, which, std::string(first.file_name) + "_compared",
                                                  [&] { return CompareCsv(lines, plots, names); });
    // Only a point of the first compared run moves the cursor. The index of a point in another run
    // counts that run's steps, so it would show the wrong step here.
    if (clicked.series >= 0 && static_cast<std::size_t>(clicked.series) < lines.size() &&
        lines[static_cast<std::size_t>(clicked.series)].run == 0) {
        view.cursor.step = ClampStep(view.run, clicked.index + 2);
        view.cursor.playing = false;
    }
    return true;
}

// Plot `which` (the melt composition, or the right plot's choice) at this size.
void DrawPlot(ViewContext& view, PlotWhich which, const ImVec2& plot_size) {
    // With fewer than two runs to compare, the ticked choice has no effect and the one run is
    // drawn as usual.
    if (view.settings.plot_compare_runs && DrawComparedPlot(view, which, plot_size)) return;
    const Run& run = view.run;
    const PlotSeries& plots = view.plots;
    const int points = static_cast<int>(plots.t_magma.size());
    // Leaves before anything is set for the next plot, and keeps the first and last temperatures
    // below from being read out of an empty series.
    if (points < 1 || !run.Loaded()) return;
    const PlotKind kind = KindOf(view, which);
    const PlotDefinition plot = DefinePlot(kind, run, plots, view.colors, view.settings.plot_oxide_shown, LightTheme());
    const double x_lo = plots.t_magma[static_cast<std::size_t>(points - 1)], x_hi = plots.t_magma[0];
    const PlotLook& look = view.settings.plot_looks[FixedOf(kind)];
    double y_lo = 0, y_hi = plot.y_max;
    if (look.log_y) {
        std::vector<const std::vector<float>*> values;
        for (const PlotLineData& line : plot.lines) values.push_back(line.values);
        LogRange(values, y_lo, y_hi);
    }
    std::vector<std::string> legend;
    for (const PlotLineData& line : plot.lines) legend.push_back(line.name);
    BeforePlot(view, legend);
    // The generation and the key of the shown lines are combined, so switching an oxide on or off
    // fits the plot again, as loading a model does.
    const LookedPlot looked = ApplyLook(look, plot.title, plot.y_label, x_lo, x_hi, y_lo, y_hi,
                                        plots.generation * 1000003ull + ShownLinesKey({plot}));
    Plot::SetNextAxesLimits(looked.x_lo, looked.x_hi, looked.y_lo, looked.y_hi, ImGuiCond_Once, looked.generation);
    Plot::SetNextPlotBackground(ImVec4(0.1f, 0.1f, 0.1f, 0.0f));
    if (!Plot::BeginPlot(looked.title.c_str(), looked.x_label.c_str(), looked.y_label.c_str(), plot_size, Plot::AxisInvert,
                         look.log_y ? Plot::AxisLog : Plot::AxisNone))
        return;
    // One run: its look's dash, width and marker for every line; the colours stay the lines' own.
    const SeriesLook own = look.Series(0);
    std::vector<std::vector<float>> logs(plot.lines.size());
    for (const PlotLineData& line : plot.lines) {
        const ImVec4 colour(line.colour.r, line.colour.g, line.colour.b, line.colour.a);
        const float* ys =
            look.log_y ? plots.LogOf(*line.values, points, logs[static_cast<std::size_t>(&line - plot.lines.data())])
                       : line.values->data();
        // Every line is drawn with the count of the temperatures, so its values must be at least
        // as many. A negative dash means none was chosen and becomes 0.
        Plot::PlotLine(line.name.c_str(), plots.t_magma.data(), ys, points, &colour, Plot::LinesAndMarkers,
                       std::max(0, own.dash), own.width, own.marker);
    }
    // The shown step's magma temperature, marked on both plots.
    const VarnokState* shown = run.State(view.cursor.step);
    if (MarkShown(view)) Plot::Marker(shown ? shown->t_magma : kVarnokNaN, TextInk(0.8f));
    Plot::EndPlot();
    AfterPlot(view, which, plot);
}
}  // namespace

namespace {
// In the order of the look indices: the Combo's choice is used directly as an index into
// plot_looks.
const char* const kFixedPlotNames[kFixedPlots] = {"Melt composition", "Cumulates", "Subsystem mass"};

// The fixed plots' looks, edited in a window of their own: which plot, then its look.
void LookWindow(ViewContext& view) {
    ViewSettings& settings = view.settings;
    if (!settings.plot_look_open) return;
    ImGui::SetNextWindowSize(ImVec2(ImGui::GetFontSize() * 20, ImGui::GetFontSize() * 26), ImGuiCond_FirstUseEver);
    // ImGui wants End even when Begin returns false, as it does for a collapsed window.
    if (!ImGui::Begin("Plot look", &settings.plot_look_open)) {
        ImGui::End();
        return;
    }
    int& which = settings.plot_look_which;
    // `which` refers to the setting itself, so an index out of range is put right there too before
    // it reaches the names and looks.
    which = std::clamp(which, 0, kFixedPlots - 1);
    ImGui::SetNextItemWidth(-1);
    ImGui::Combo("##which", &which, kFixedPlotNames, kFixedPlots);
    const PlotKind kind = which == kMeltPlot ? PlotKind::MeltComposition
                          : which == kCumulatePlot ? PlotKind::CumulateMasses
                                                   : PlotKind::SubsystemMasses;
    LookHints hints;
    // Defined here only for its default title and Y title, which LookChoices gets as hints.
    const PlotDefinition plot = DefinePlot(kind, view.run, view.plots, view.colors, settings.plot_oxide_shown, LightTheme());
    hints.title = plot.title;
    hints.x_title = kMagmaTemperatureAxis;
    hints.y_title = plot.y_label;
    hints.log_y = true;
    // A line a compared run; one run's look sets its lines' dash, width and marker.
    const std::vector<int> compared = settings.plot_compare_runs ? ComparedRuns(view) : std::vector<int>();
    // The same condition as in DrawComparedPlot, and the same order of runs, so hint r belongs to
    // the look that run r is drawn with.
    if (compared.size() >= 2) {
        for (std::size_t r = 0; r < compared.size(); ++r) {
            hints.series.push_back(NameWithoutExtension(view.open_runs[static_cast<std::size_t>(compared[r])].run->name));
            hints.colours.push_back(ComparedRunColour(r));
        }
    } else {
        hints.series.push_back(NameWithoutExtension(view.run.name) + " (every line)");
        hints.colours.push_back(TextInk(1.0f).x > 0.5f ? glm::vec4(1, 1, 1, 1) : glm::vec4(0, 0, 0, 1));
    }
    // Gives each plot's widgets ids of their own, so a field being edited does not carry over when
    // another plot is chosen.
    ImGui::PushID(which);
    LookChoices(settings.plot_looks[which], hints);
    ImGui::PopID();
    ImGui::End();
}
}  // namespace

void ForgetViewState() { Plot::DestroyContext(); }

// Uses the same drawing functions as the screen, so a picture follows any change made to them. The
// view has to be set first, as it applies to the next plot begun.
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

    // EndTabItem is owed only from here on, after a true return; each early return below has to
    // call it.
    if (!ImGui::BeginTabItem("Plot data")) return;
    if (!run.Loaded()) {
        ImGui::EndTabItem();
        return;
    }
    // Two halves as high as their lines: the choices wrap on a narrow window.
    if (!ImGui::BeginTable("upper", 2, ImGuiTableFlags_SizingStretchSame)) {
        ImGui::EndTabItem();
        return;
    }
    ImGui::TableNextColumn();
    ImGui::Dummy(ImVec2(Em(10), Em(3)));
    ImGui::SameLine();
    ImGui::TextColored(ImVec4(1, 0, 0, 1), "(?)");
    // IsItemActive keeps the help up while the mark is held down as well.
    if (ImGui::IsItemHovered() || ImGui::IsItemActive())
        ImGui::SetTooltip("Each model is fitted when it is loaded. Double-click on a plot to fit its data again. "
                          "The white line marks the step shown; click a point to show its step. Right-click for "
                          "the plot's menu: fit, reset, legend, axis inversion, CSV, PNG.");
    ImGui::SameLine();
    ImGui::TextWrapped("INSTRUCTIONS: Double-click on plot to fit data. Pan and zoom with mouse. Click legend entries "
                       "to turn series on/off.");
    // Which plots: the fixed ones against the magma temperature, or Explore.
    ImGui::TableNextColumn();
    ImGui::Dummy(ImVec2(Em(15), 0));
    // The width must be that of the widget that follows, since it decides whether that widget
    // stays on this line; a changed label has to be changed in both places.
    SameLineIfRoom(CheckWidth("Against the magma temperature"));
    ImGui::RadioButton("Against the magma temperature", &settings.plot_page, 0);
    SameLineIfRoom(CheckWidth("Explore"));
    ImGui::RadioButton("Explore", &settings.plot_page, 1);
    TooltipOnHover("Any column of the run against any other (or the step, or the magma temperature), every "
                          "open run overlaid, with log axes.");
    ImGui::Dummy(ImVec2(Em(15), 0));
    ImGui::SameLine();
    if (settings.plot_page == 0) {
        ImGui::Text("Right plot:");
        SameLineIfRoom(CheckWidth("Cumulates"));
        ImGui::RadioButton("Cumulates", &second_plot, 0);
        SameLineIfRoom(CheckWidth("Subsystem mass"));
        ImGui::RadioButton("Subsystem mass", &second_plot, 1);
        SameLineIfRoom(CheckWidth("Compare runs"));
        ImGui::Checkbox("Compare runs", &settings.plot_compare_runs);
        TooltipOnHover("The runs of the Compare tab on each plot, each run's step marked; the legend right of "
                       "the plot, by run then by line.");
        if (settings.plot_compare_runs) {
            // One small switch: the row has no room for two more choices.
            const bool by_line = settings.plot_compare_colour_by_line;
            SameLineIfRoom(ButtonWidth("colour: line"));
            // by_line was copied before the button, so the label and the tooltip agree on the
            // frame of the click, after the setting has flipped.
            if (ImGui::SmallButton(by_line ? "colour: line" : "colour: run"))
                settings.plot_compare_colour_by_line = !by_line;
            TooltipOnHover(by_line ? "A colour per line (the phase's, the oxide's), a dash per run. Click: a colour "
                                     "per run instead."
                                   : "A colour per run, a dash per line. Click: a colour per line instead.");
        }
    }
    if (settings.plot_page == 0) {
        SameLineIfRoom(ButtonWidth("Plot look..."));
        if (ImGui::SmallButton("Plot look...")) settings.plot_look_open = true;
        TooltipOnHover("Titles, axis titles, ranges, ticks, log Y, legend, text size and the runs' lines of these plots.");
    }
    SavedNote(view, SavedFrom::Plot);
    ImGui::EndTable();
    // Drawn after EndTable, as it is a window of its own. On the Explore page it is not drawn, but
    // plot_look_open stays set, so it comes back with the fixed plots.
    if (settings.plot_page == 0) LookWindow(view);
    if (settings.plot_page == 1) {
        ExplorePage(view);
        ImGui::EndTabItem();
        return;
    }

    ImGui::BeginChild("Leftcontrols", ImVec2(Em(75), 0), false);
    // All and Clear set every one of the 16 flags, including those the list below leaves out.
    if (ImGui::Button("All", ImVec2(Em(60), 0)))
        for (int i = 0; i < 16; ++i) show_element[static_cast<std::size_t>(i)] = true;
    if (ImGui::Button("Clear", ImVec2(Em(60), 0)))
        for (int i = 0; i < 16; ++i) show_element[static_cast<std::size_t>(i)] = false;
    for (int i = 0; i < 16; ++i) {
        if (!OxidePlotted(i)) continue;
        // The names are shifted by one against the flags: flag 0 goes with kOxideChoices[1].
        // Selectable gets the flag by value and only reports the click, so the flag is flipped
        // here.
        if (ImGui::Selectable(kOxideChoices[i + 1], show_element[static_cast<std::size_t>(i)], 0, ImVec2(Em(60), 0))) show_element[static_cast<std::size_t>(i)] = !show_element[static_cast<std::size_t>(i)];
    }
    ImGui::EndChild();
    ImGui::SameLine();

    const int points = static_cast<int>(plots.t_magma.size());
    // Tested again here, though DrawPlot has its own check, so that the user reads why instead of
    // seeing two empty halves.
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
    // Drawn after the left plot, so a point clicked here moves the left plot's marker only on the
    // next frame.
    DrawPlot(view, PlotWhich::Right, ImVec2(ImGui::GetContentRegionAvail().x - 5, ImGui::GetContentRegionAvail().y));
    ImGui::EndChild();
    // Must close the run's id before EndTabItem, as ImGui expects the id stack to be balanced
    // within a tab.
    ImGui::PopID();
    ImGui::EndTabItem();
}
