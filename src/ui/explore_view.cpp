/*
 * Lays out the Explore page and draws its plot, on screen or into a picture. In each frame the
 * controls edit view.settings.explore first; then Define turns those choices, the open runs, their
 * steps and the samples into an ExplorePlot, and Draw sets up the ranges, calls DrawExplorePlot
 * and hands clicks and file requests to AfterPlot. A run is known throughout by its place in the
 * PlottedRuns list: the plot's lines, the per-run looks, the shown run and a clicked line all use
 * that number, so the order must stay the same everywhere. A generation number, hashed from what
 * decides the ranges, tells the plot when to fit them again rather than keep the user's view.
 */
#include "explore_view.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "canvas.h"
#include "plot_math.h"
#include "plot_widget.h"
#include "run_csv.h"
#include "afm.h"
#include "tas.h"
#include "view_parts.h"
#include "views.h"

namespace {

constexpr const char* kTitle = "Explore";

// The TAS diagram's fields, their names and the alkaline divide, behind the paths.
void DrawTasFields(const ExploreChoice& choice) {
    const ImVec4 lines = TextInk(0.45f), names = TextInk(0.6f);
    for (const TasField& field : TasFields()) {
        std::vector<float> xs, ys;
        for (const TasPoint& p : field.outline) {
            xs.push_back(static_cast<float>(p.silica));
            ys.push_back(static_cast<float>(p.alkalis));
        }
        // The outline lists each corner once, so the first point is repeated to close it. An
        // outline must have at least one point, as front() needs one.
        xs.push_back(xs.front());
        ys.push_back(ys.front());
        Plot::GuideLine(xs.data(), ys.data(), static_cast<int>(xs.size()), lines);
        // The field's width at its label's height: a full name that does not fit gives way to the short one.
        double from = 100, to = 35;
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            const double y0 = ys[i], y1 = ys[i + 1], at = field.label.alkalis;
            // An edge with both ends on one side of the label's height does not cross it, and a
            // level edge would divide by zero below. An edge from (50, 2) to (54, 6) with the
            // label at 3 crosses at 50 + 4 * 1 / 4 = 51.
            if ((y0 - at) * (y1 - at) > 0 || y0 == y1) continue;
            const double x = xs[i] + (xs[i + 1] - xs[i]) * (at - y0) / (y1 - y0);
            from = std::min(from, x);
            to = std::max(to, x);
        }
        // With short names chosen, the code is both the preferred text and the fallback, so the
        // result does not depend on the width.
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
// The AFM triangle: its sides, a grid every 20 %, the parts named at the corners, and
// the tholeiitic/calc-alkaline boundary (dashed) with the two series named.
void DrawAfmFrame() {
    const ImVec4 sides = TextInk(0.8f), grid = TextInk(0.15f), names = TextInk(0.6f), ink = TextInk(0.9f);
    // Points are given as {A, F, M} and projected here, so callers work in compositions and leave
    // the plot's x and y to TernaryOf.
    auto line = [](const AfmPoint& a, const AfmPoint& b, const ImVec4& colour, int dash) {
        const TernaryXY p = TernaryOf(a), q = TernaryOf(b);
        const float xs[2] = {static_cast<float>(p.x), static_cast<float>(q.x)};
        const float ys[2] = {static_cast<float>(p.y), static_cast<float>(q.y)};
        Plot::GuideLine(xs, ys, 2, colour, dash);
    };
    for (int k = 20; k < 100; k += 20) {
        // The two parts sum to 100, so each grid line holds one part at k and runs between the two
        // sides where another part is 0. For k = 20 the A line goes from {20, 80, 0} to {20, 0,
        // 80}.
        const double v = k, rest = 100 - k;
        line({v, rest, 0}, {v, 0, rest}, grid, 0);  // A = k
        line({rest, v, 0}, {0, v, rest}, grid, 0);  // F = k
        line({rest, 0, v}, {0, rest, v}, grid, 0);  // M = k
        // Each side's scale: A along the base from M, M along the right side from F, F along the left from A.
        const TernaryXY base = TernaryOf({v, 0, rest}), right = TernaryOf({0, rest, v}), left = TernaryOf({rest, v, 0});
        const std::string label = std::to_string(k);
        Plot::GuideText(base.x, base.y - 3.5, label.c_str(), names);
        Plot::GuideText(right.x + 4, right.y, label.c_str(), names);
        Plot::GuideText(left.x - 4, left.y, label.c_str(), names);
    }
    // The sides come after the grid, so they are drawn over the ends of its fainter lines.
    line({100, 0, 0}, {0, 0, 100}, sides, 0);
    line({0, 0, 100}, {0, 100, 0}, sides, 0);
    line({0, 100, 0}, {100, 0, 0}, sides, 0);
    const TernaryXY a = TernaryOf({100, 0, 0}), f = TernaryOf({0, 100, 0}), m = TernaryOf({0, 0, 100});
    Plot::GuideText(a.x, a.y - 8, "A (Na2O+K2O)", ink);
    Plot::GuideText(m.x, m.y - 8, "M (MgO)", ink);
    Plot::GuideText(f.x, f.y + 4, "F (FeOt)", ink);
    const std::vector<AfmPoint>& boundary = TholeiiticBoundary();
    std::vector<float> xs, ys;
    for (const AfmPoint& p : boundary) {
        const TernaryXY q = TernaryOf(p);
        xs.push_back(static_cast<float>(q.x));
        ys.push_back(static_cast<float>(q.y));
    }
    Plot::GuideLine(xs.data(), ys.data(), static_cast<int>(xs.size()), ink, 1);
    // These two compositions only place the names, one on each side of the boundary; they are not
    // data, and each sums to 100.
    const TernaryXY tholeiitic = TernaryOf({20, 62, 18}), calc_alkaline = TernaryOf({45, 30, 25});
    Plot::GuideText(tholeiitic.x, tholeiitic.y, "Tholeiitic", names);
    Plot::GuideText(calc_alkaline.x, calc_alkaline.y, "Calc-alkaline", names);
}

const char* const kStyles[3] = {"Lines and points", "Lines", "Points"};

ImVec4 Vec(const glm::vec4& c) { return ImVec4(c.r, c.g, c.b, c.a); }

// The runs the plot overlays: every open one, the shown run first when it is alone.
std::vector<const Run*> PlottedRuns(const ViewContext& view) {
    if (view.open_runs.empty()) return {&view.run};
    std::vector<const Run*> runs;
    // The order here sets the run numbers. Define collects the steps in the same order, and
    // look.Series and requests.show_run take the same index, so sorting or filtering this list
    // alone would mismatch them.
    for (const OpenRunView& open : view.open_runs) runs.push_back(open.run);
    return runs;
}

// With no open runs the list holds just view.run, at index 0. A negative shown_run is also taken
// as 0, so the result can be compared with a line's run, where a negative number means a sample.
int ShownIndex(const ViewContext& view) { return view.open_runs.empty() ? 0 : std::max(0, view.shown_run); }

bool Contains(const std::string& text, const char* filter) {
    // An empty filter matches everything; otherwise both texts are lowered first, so "sio2" finds
    // "Melt SiO2".
    return !filter[0] || LowerCase(text).find(LowerCase(filter)) != std::string::npos;
}

// A clicked point shows its step (and its run, when another run's line was clicked);
// the menu's CSV and PNG choices ask for the plot as files.
void AfterPlot(ViewContext& view, const ExplorePlot& plot, const std::vector<const Run*>& runs) {
    // This comes before the early returns below because the menu's file choices must work for a
    // Harker grid too, and without a click on a line. The CSV is passed as a function, which
    // refers to runs and view directly.
    const ClickedPoint clicked = TakePlotRequests(view, PlotWhich::Explore, "explore",
                                                  [&] { return ExploreCsv(runs, view.settings.explore); });
    // A grid's panels number their points each their own way: a click there shows nothing.
    if (view.settings.explore.diagram == kDiagramHarker) return;
    // The series number indexes plot.lines, which holds because DrawExplorePlot draws the lines in
    // that order, one series for each. Skipping or adding a series there would make a click pick
    // the wrong line.
    if (clicked.series < 0 || static_cast<std::size_t>(clicked.series) >= plot.lines.size()) return;
    const int run = plot.lines[static_cast<std::size_t>(clicked.series)].run;
    if (run < 0) return;  // a sample's point
    if (run == ShownIndex(view)) {
        // A run's points count from 0 and its steps from 1, so point 4 shows step 5. Playback
        // stops, or the cursor would move on from the step just picked.
        view.cursor.step = ClampStep(view.run, clicked.index + 1);
        view.cursor.playing = false;
    } else {
        // This only asks for the other run to be shown; the clicked step is not carried over to
        // it.
        view.requests.show_run = run;
    }
}

// The X choice: a combo holding the step, the magma temperature and every numeric
// column, with a search field.
void XChoice(ViewContext& view) {
    ExploreChoice& choice = view.settings.explore;
    ImGui::TextUnformatted("X axis");
    ImGui::SetNextItemWidth(-1);
    // EndCombo may be called only when BeginCombo returned true, hence the return while the list
    // is closed.
    if (!ImGui::BeginCombo("##explore_x", choice.x.c_str(), ImGuiComboFlags_HeightLarge)) return;
    ImGui::SetNextItemWidth(-1);
    // Focus goes to the search field in the frame the list opens, so the user can type at once. It
    // applies to the next widget, so it must stay directly before the input.
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    ImGui::InputTextWithHint("##x_filter", "search columns", view.settings.explore_x_filter,
                             sizeof view.settings.explore_x_filter);
    // The step and the temperature are stored in choice.x by name, just as columns are, so they
    // share one set of names with the run's columns.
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
    // This drops every chosen column, including those the search field hides at the moment.
    // Filtering itself never unticks a column.
    if (ImGui::SmallButton("Clear")) choice.y.clear();
    ImGui::SetNextItemWidth(-1);
    ImGui::InputTextWithHint("##y_filter", "search columns", view.settings.explore_y_filter,
                             sizeof view.settings.explore_y_filter);
    // Long column names scroll sideways rather than being cut.
    ImGui::BeginChild("##y_list", ImVec2(0, list_height), true, ImGuiWindowFlags_HorizontalScrollbar);
    for (const RunColumn& column : view.run.columns.columns) {
        if (column.text || !Contains(column.name, view.settings.explore_y_filter)) continue;
        // The iterator is looked up anew for each column because a push_back or erase in an
        // earlier turn would have left it invalid. New columns go at the end, so choice.y keeps
        // the order of ticking, not that of the sheet.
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
    // The plus and minus buttons change the value by 10, or by 50 with Ctrl held. The clamp runs
    // on each edit, so a typed -5 becomes 0, which turns the marks off.
    if (ImGui::InputInt("Mark every (\xC2\xB0" "C)", &choice.tas_mark_every, 10, 50))
        choice.tas_mark_every = std::clamp(choice.tas_mark_every, 0, 1000);
    TooltipOnHover("A dot on each run's path where its magma cools past each multiple of this temperature; 0: none.");
}

// The plot's look, as a figure needs it: the titles the plot has of its own as hints, a
// line for each plotted run.
void FigureChoices(ViewContext& view) {
    ExploreChoice& choice = view.settings.explore;
    LookHints hints;
    // The hints should show the plot's own titles, so a copy with a default look is used; with the
    // user's look, a typed title could come back as its own hint.
    ExploreChoice own = choice;
    own.look = PlotLook();
    hints.title = ExploreTitle(own);
    std::vector<int> steps(1, 1);
    // No runs are passed, since only the axis labels are wanted here.
    const ExplorePlot plain = DefineExplore({}, steps, own);
    hints.x_title = plain.x_label;
    hints.y_title = plain.y_label;
    // The AFM triangle does not use typed ranges, and the Harker panels each name their Y axis
    // after their own column, so these choices are switched off there.
    hints.axes = choice.diagram != kDiagramAfm;
    hints.y_title_applies = choice.diagram != kDiagramHarker;
    const std::vector<const Run*> runs = PlottedRuns(view);
    // Names and colours are listed by run number, the index DrawLine later uses to find a run's
    // look.
    for (std::size_t r = 0; r < runs.size(); ++r) {
        hints.series.push_back(RunShortName(*runs[r]));
        hints.colours.push_back(ExploreRunColour(r));
    }
    LookChoices(choice.look, hints);
}

// The Harker grid's own choices: its panels, their number to a row, the basis.
void HarkerChoices(ExploreChoice& choice) {
    ImGui::TextWrapped("Each oxide of the melt against its SiO2, a panel each, every open run in each.");
    ImGui::Checkbox("Anhydrous", &choice.harker_anhydrous);
    TooltipOnHover("The oxides normalised to 100 % without H2O and CO2, as the runs' and samples' compositions are compared.");
    // Three to a line, in columns.
    const float column = ImGui::GetContentRegionAvail().x / 3.0f;
    int shown = 0;
    for (int oxide : HarkerOxides()) {
        // The chosen oxides are bits of one integer: oxide 3 is the bit of value 8. Checkbox
        // returns true only when its state has just changed, so flipping the bit with ^= below
        // keeps it in step with the box.
        bool on = (choice.harker_oxides & (1 << oxide)) != 0;
        // The first of each three starts a new line and the others are set beside it. SameLine
        // counts its offset from the window's left edge, so the padding is added to line up with
        // the first column.
        if (shown % 3 != 0) ImGui::SameLine(static_cast<float>(shown % 3) * column + ImGui::GetStyle().WindowPadding.x);
        ++shown;
        if (ImGui::Checkbox(kComparedNames[oxide], &on)) choice.harker_oxides ^= 1 << oxide;
    }
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x * 0.5f);
    ImGui::SliderInt("Panels a row", &choice.harker_columns, 2, 4);
}

void Controls(ViewContext& view) {
    ExploreChoice& choice = view.settings.explore;
    ImGui::TextUnformatted("Diagram");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1);
    ImGui::Combo("##diagram", &choice.diagram, kDiagramNames, kDiagrams);
    if (choice.diagram == kDiagramTas) {
        TasChoices(choice);
    } else if (choice.diagram == kDiagramAfm) {
        ImGui::TextWrapped("The melt's Na2O+K2O (A), FeOt (F) and MgO (M), taken to 100 %%, with the tholeiitic/"
                           "calc-alkaline boundary of Irvine & Baragar (1971).");
        ImGui::SetNextItemWidth(ImGui::CalcTextSize("0000").x + ImGui::GetFrameHeight() * 2 + 16);
        // The AFM diagram shares the mark spacing of the TAS diagram, so a change in either is
        // seen in both.
        if (ImGui::InputInt("Mark every (\xC2\xB0" "C)", &choice.tas_mark_every, 10, 50))
            choice.tas_mark_every = std::clamp(choice.tas_mark_every, 0, 1000);
    } else if (choice.diagram == kDiagramHarker) {
        HarkerChoices(choice);
    } else {
        XChoice(view);
    }
    ImGui::Spacing();
    // The room kept free under the Y list: eight widget rows, one for each sample plus one more if
    // there are any, and two lines of text. Three samples make 8 + 3 + 1 = 12 rows. A widget added
    // below the list needs its row counted here, or the controls outgrow the window.
    const float below = ImGui::GetFrameHeightWithSpacing() * (8 + static_cast<float>(view.samples.size()) +
                                                             (view.samples.empty() ? 0.0f : 1.0f)) +
                        ImGui::GetTextLineHeightWithSpacing() * 2;
    if (choice.diagram == kDiagramFree) {
        // The list takes the height that is left, but keeps a minimum on a short window, where the
        // controls then scroll.
        YChoice(view, std::max(Em(120), ImGui::GetContentRegionAvail().y - below));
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
    FigureChoices(view);
    // The first button gets half the width less the gap between the two; the second, with a width
    // of -1, fills the rest.
    const float half = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2;
    if (ImGui::Button("Save recipe...", ImVec2(half, 0))) view.requests.save_recipe = true;
    TooltipOnHover("This plot's choices (diagram, columns, titles, ranges, legend, lines) and the picture's size and "
                   "DPI as a small JSON file in the output folder: \"Apply recipe...\" or varnok-plot --recipe draws "
                   "the same figure from other runs.");
    ImGui::SameLine();
    if (ImGui::Button("Apply recipe...", ImVec2(-1, 0)))
        StartBrowsing(view, view.settings.browse_folder.empty() ? view.folder : view.settings.browse_folder, false, false,
                      true);
    TooltipOnHover("Draw this plot as a saved recipe says.");
    SavedNote(view, SavedFrom::Recipe, false, true);
    if (ImGui::Button("Export run as CSV", ImVec2(-1, 0))) view.requests.save_run_csv = true;
    TooltipOnHover("The shown run as a table: a row per step, every column of its sheet, into the output folder.");
    SavedNote(view, SavedFrom::RunTable, false, true);
    ImGui::Separator();
    SamplesList(view);
    FolderBrowser(view);
}

ExplorePlot Define(const ViewContext& view) {
    std::vector<int> steps;
    // One step for each run, in the order of PlottedRuns. With no open runs that list has the
    // single shown run, so the cursor's step is added to keep both the same length.
    for (const OpenRunView& open : view.open_runs) steps.push_back(open.step);
    if (steps.empty()) steps.push_back(view.cursor.step);
    ExplorePlot plot = DefineExplore(PlottedRuns(view), steps, view.settings.explore);
    AddSamples(plot, view.samples, view.settings.explore);
    return plot;
}

void Draw(ViewContext& view, const ExplorePlot& plot, const ImVec2& size, bool picture) {
    const std::vector<const Run*> runs = PlottedRuns(view);
    // The ranges are fitted again when this number changes, so it mixes the choices and runs with
    // the generation of the loaded data.
    unsigned long long generation = ExploreGeneration(view.settings.explore, runs, view.plots.generation);
    // Samples opened or closed fit the ranges anew.
    for (const SampleTable* table : view.samples) generation ^= std::hash<std::string>()(table->path) + table->size();
    BeforePlot(view, ExploreLegend(plot));
    if (!DrawExplorePlot(plot, view.settings.explore, size, generation, ShownIndex(view), MarkShown(view),
                         view.settings.samples_error_bars))
        return;
    // A picture is drawn with the same code but takes no clicks or menu requests, which belong to
    // the plot on the page.
    if (!picture) AfterPlot(view, plot, runs);
}

}  // namespace

unsigned long long ExploreGeneration(const ExploreChoice& choice, const std::vector<const Run*>& runs,
                                     unsigned long long data_generation) {
    // Only what affects the fitted ranges goes into the key: the X and Y columns, the log axes,
    // the diagram, and the runs with their step counts. Style, titles and colours are left out, so
    // changing them keeps the user's zoom, while a run that gains steps is fitted anew. The line
    // breaks keep neighbouring names from running together.
    std::string key = choice.x + '\n' + (choice.log_x ? "lx" : "") + (choice.log_y ? "ly" : "") + std::to_string(choice.diagram);
    for (const std::string& y : choice.y) key += '\n' + y;
    for (const Run* run : runs) key += '\n' + run->path + ':' + std::to_string(run->StepCount());
    return std::hash<std::string>()(key) ^ data_generation;
}

namespace {
// One series: a run's line in the plot's style and the run's look, or samples as marks
// (with their error bars).
void DrawLine(const ExploreLine& line, int style, bool error_bars, const PlotLook& look) {
    // A negative run marks a sample group, which has no entry in the look and keeps its own colour
    // and shape. Its error bars are drawn first, so the marks lie on top of them.
    if (line.run < 0) {
        const ImVec4 colour = Vec(line.colour);
        if (error_bars)
            Plot::ErrorBars(line.xs.data(), line.ys.data(), line.x_errors.data(), line.y_errors.data(),
                            static_cast<int>(line.xs.size()), colour);
        Plot::PlotLine(line.name.c_str(), line.xs.data(), line.ys.data(), static_cast<int>(line.xs.size()), &colour,
                       Plot::SampleMarkers, line.shape);
    } else {
        const SeriesLook own = look.Series(static_cast<std::size_t>(line.run));
        const ImVec4 colour = Vec(own.own_colour ? own.colour : line.colour);
        Plot::PlotLine(line.name.c_str(), line.xs.data(), line.ys.data(), static_cast<int>(line.xs.size()), &colour,
                       style, std::max(0, own.dash), own.width, own.marker);
    }
    // This labels the series plotted last, so it must follow PlotLine with no other series
    // between.
    if (!line.labels.empty()) Plot::LabelLastSeries(line.labels);
}

// The widget's layout of a plot of this look.
Plot::Layout LayoutOf(const PlotLook& look, bool frame_only = false) {
    Plot::Layout layout;
    layout.legend = look.legend;
    layout.x_tick = look.x_tick;
    layout.y_tick = look.y_tick;
    layout.frame_only = frame_only;
    return layout;
}

// A grid's one legend right of its panels or below them: each run (and sample group)
// once, as its lines are drawn.
float GridLegend(Canvas* canvas, const ExplorePlot& plot, const PlotLook& look, const ImVec2& origin, const ImVec2& size,
                 bool measure_only) {
    // In a grid a run has a line in each panel under the same name, so entries are kept once by
    // name: two runs over eight panels give 16 lines but two entries. The first line of a name
    // supplies its colour.
    std::vector<const ExploreLine*> entries;
    for (const ExploreLine& line : plot.lines)
        if (std::none_of(entries.begin(), entries.end(), [&](const ExploreLine* e) { return e->name == line.name; }))
            entries.push_back(&line);
    const float line_h = ImGui::GetTextLineHeight();
    float widest = 0;
    for (const ExploreLine* e : entries) widest = std::max(widest, ImGui::CalcTextSize(e->name.c_str()).x);
    const bool right = look.legend == kLegendRight;
    // Measuring returns the room the legend needs, a width at the right or a height below, and
    // draws nothing. The caller measures with the same look it draws with, so that the panels
    // leave exactly this strip free.
    if (measure_only || entries.empty()) return entries.empty() ? 0 : right ? widest + line_h + 20 : line_h + 8;
    float x = right ? origin.x + size.x - widest - line_h - 14 : origin.x + 6;
    float y = right ? origin.y + line_h + 10 : origin.y + size.y - line_h - 4;
    for (const ExploreLine* e : entries) {
        const SeriesLook own = e->run >= 0 ? look.Series(static_cast<std::size_t>(e->run)) : SeriesLook();
        const glm::vec4 c = own.own_colour ? own.colour : e->colour;
        const float w = ImGui::CalcTextSize(e->name.c_str()).x;
        // The swatch is a square: both sides are the line height less 6, so 12 by 12 for a line of
        // 18.
        canvas->FilledRect(ImVec2(x, y + 3), ImVec2(x + line_h - 6, y + line_h - 3), ImGui::GetColorU32(Vec(c)));
        canvas->Text(ImVec2(x + line_h, y), ImGui::GetColorU32(ImGuiCol_Text), e->name.c_str());
        // At the right the entries go down one line at a time; below they run along one row, each
        // moved on by its name's width.
        if (right) y += line_h;
        else x += w + line_h + 18;
    }
    return 0;
}

// A Harker grid: a panel per oxide against the one X range all share, each panel its own
// Y range, the legend on the first panel only; every open run in each.
bool DrawHarker(const ExplorePlot& plot, const ExploreChoice& choice, const ImVec2& size, unsigned long long generation,
                bool error_bars) {
    const int panels = static_cast<int>(choice.y.size());
    if (panels == 0) return false;
    // The column count is clamped again because a slider also takes typed values, and choices need
    // not come from the slider at all. Rows are rounded up: 8 panels in 3 columns give (8 + 2) / 3
    // = 3 rows, the last one partly empty.
    const int columns = std::clamp(choice.harker_columns, 2, 4), rows = (panels + columns - 1) / columns;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // A figure's canvas records every panel, and the grid's title.
    Canvas* const figure = Plot::NextCanvas();
    DrawListCanvas window(ImGui::GetWindowDrawList());
    Canvas* const canvas = figure ? figure : &window;
    float top = 0;
    if (choice.look.show_title) {
        const std::string title = ExploreTitle(choice);
        const ImVec2 text = ImGui::CalcTextSize(title.c_str());
        canvas->Text(ImVec2(origin.x + (size.x - text.x) / 2, origin.y), ImGui::GetColorU32(ImGuiCol_Text), title.c_str());
        top = text.y + 4;
    }
    // One legend for the grid: in the first panel, or beside or below them all.
    const bool legend_apart = choice.look.legend == kLegendRight || choice.look.legend == kLegendBelow;
    // The legend's size must be known before the panels are sized. It is taken off the width or
    // the height, never both, since the legend has one place.
    const float apart = legend_apart ? GridLegend(canvas, plot, choice.look, origin, size, true) : 0;
    const float right = choice.look.legend == kLegendRight ? apart : 0, below = choice.look.legend == kLegendBelow ? apart : 0;
    if (legend_apart) GridLegend(canvas, plot, choice.look, origin, size, false);
    // Rounding down to whole pixels gives all panels one size and keeps them inside the area: 1000
    // pixels in 3 columns make 333 each.
    const ImVec2 panel(std::floor((size.x - right) / static_cast<float>(columns)),
                       std::floor((size.y - top - below) / static_cast<float>(rows)));
    std::vector<const std::vector<float>*> all_xs;
    for (const ExploreLine& line : plot.lines) all_xs.push_back(&line.xs);
    PlotRange x;
    if (!FitRange(all_xs, x)) x = PlotRange();
    // A typed X range replaces the fitted one in all the panels at once. Typed Y ranges are not
    // used, as the panels show different oxides.
    if (choice.look.x_typed) x = {choice.look.x_from, choice.look.x_to};
    bool drawn = false;
    for (int k = 0; k < panels; ++k) {
        std::vector<const std::vector<float>*> ys;
        // A line's column is an index into choice.y, so the panels must be taken in that list's
        // order.
        for (const ExploreLine& line : plot.lines)
            if (line.column == k) ys.push_back(&line.ys);
        PlotRange y;
        if (!FitRange(ys, y)) y = PlotRange();
        const std::string& column = choice.y[static_cast<std::size_t>(k)];
        // "Melt TiO2 (anhydrous)": the panel says "TiO2", its axis the whole name.
        std::string oxide = column.substr(column.rfind("Melt ", 0) == 0 ? 5 : 0);
        oxide = oxide.substr(0, oxide.find(' '));
        ImGui::SetCursorScreenPos(ImVec2(origin.x + panel.x * static_cast<float>(k % columns),
                                         origin.y + top + panel.y * static_cast<float>(k / columns)));
        // The panel's plot is named by its position, so the column's hash goes into the key: when
        // another oxide moves into the position, it gets its own range instead of the last one's
        // view.
        Plot::SetNextAxesLimits(x.min, x.max, y.min, y.max, ImGuiCond_Once,
                                generation ^ (std::hash<std::string>()(column) + static_cast<unsigned long long>(k)));
        Plot::SetNextPlotBackground(ImVec4(0.1f, 0.1f, 0.1f, 0.0f));
        if (k > 0 || legend_apart || choice.look.legend == kLegendNone) Plot::SetNextNoLegend();
        Plot::Layout layout = LayoutOf(choice.look);
        // A legend at the side or below is drawn by GridLegend for the whole grid, so the panels
        // are given the automatic layout instead of each handling it.
        if (layout.legend == kLegendRight || layout.legend == kLegendBelow) layout.legend = kLegendAuto;
        Plot::SetNextLayout(layout);
        // Each panel is a plot of its own, so the figure's canvas is set again before every
        // BeginPlot.
        if (figure) Plot::SetNextCanvas(figure);
        // ImGui takes a widget's identity from the part after ###, so the panel keeps its state
        // when the visible oxide name changes.
        const std::string title = oxide + "###Harker" + std::to_string(k);
        const std::string y_label = column + (column.find("(anhydrous)") == std::string::npos ? " (wt%)" : "");
        if (!Plot::BeginPlot(title.c_str(), plot.x_label.c_str(), y_label.c_str(), ImVec2(panel.x - 4, panel.y - 4)))
            continue;
        for (const ExploreLine& line : plot.lines)
            if (line.column == k) DrawLine(line, choice.style, error_bars, choice.look);
        Plot::EndPlot();
        drawn = true;
    }
    // The panels were placed by hand, so the cursor is moved below the whole area; the empty Dummy
    // makes ImGui count that space, and what follows starts under the grid.
    ImGui::SetCursorScreenPos(ImVec2(origin.x, origin.y + size.y));
    ImGui::Dummy(ImVec2(0, 0));
    return drawn;
}
}  // namespace

bool DrawExplorePlot(const ExplorePlot& plot, const ExploreChoice& asked, const ImVec2& size,
                     unsigned long long generation, int shown_run, bool mark_shown, bool error_bars) {
    // The diagram's columns are worked out on a copy, so the user's own selection is still there
    // on going back to the free diagram.
    const ExploreChoice choice = DiagramColumns(asked);
    if (choice.diagram == kDiagramHarker) return DrawHarker(plot, choice, size, generation, error_bars);
    std::vector<const std::vector<float>*> xs, ys;
    for (const ExploreLine& line : plot.lines) {
        xs.push_back(&line.xs);
        ys.push_back(&line.ys);
    }
    PlotRange x, y;
    // If either axis has nothing to fit, both fall back to the default range rather than pairing a
    // fitted axis with a default one.
    if (!FitRange(xs, x) || !FitRange(ys, y)) x = y = PlotRange();
    // The TAS diagram at its usual extent, widened where the paths go beyond it.
    if (choice.diagram == kDiagramTas) {
        const bool data = x.max > x.min;
        // Paths from 44 to 83 % silica give 35 to 83: the usual ends stay unless the data go past
        // them. Alkalis start at 0 and reach at least 16.
        x = {data ? std::min(35.0, x.min) : 35.0, data ? std::max(80.0, x.max) : 80.0};
        y = {0.0, data ? std::max(16.0, y.max) : 16.0};
    }
    // The AFM triangle whole, with room for its corners' names; typed ranges do not apply.
    const bool ternary = choice.diagram == kDiagramAfm;
    if (ternary) {
        x = {-12.0, 112.0};
        y = {-14.0, 95.0};
    }
    // A typed range is shown as typed (on a log axis, as the logarithms of its ends);
    // typing another shows that one.
    auto typed = [](bool on, double from, double to, bool log, PlotRange& range, unsigned long long& key) {
        // A logarithm needs a start above 0, so on a log axis a range from 0 or less is passed
        // over and the fitted one stays. On such an axis the limits are in logarithms: 0.1 to 100
        // becomes -1 to 2. The key changes along with the ends, otherwise the plot would keep its
        // earlier view.
        if (!on || (log && !(from > 0))) return;
        range = log ? PlotRange{std::log10(from), std::log10(to)} : PlotRange{from, to};
        key ^= std::hash<double>()(from) * 31 + std::hash<double>()(to);
    };
    if (!ternary) {
        typed(choice.look.x_typed, choice.look.x_from, choice.look.x_to, choice.log_x, x, generation);
        typed(choice.look.y_typed, choice.look.y_from, choice.look.y_to, choice.log_y, y, generation);
    }
    // The SetNext calls apply to the plot begun next, so they must all come before BeginPlot.
    Plot::SetNextAxesLimits(x.min, x.max, y.min, y.max, ImGuiCond_Once, generation);
    Plot::SetNextLayout(LayoutOf(choice.look, ternary));
    Plot::SetNextPlotBackground(ImVec4(0.1f, 0.1f, 0.1f, 0.0f));
    const int x_flags = choice.log_x ? Plot::AxisLog : Plot::AxisNone;
    const int y_flags = choice.log_y ? Plot::AxisLog : Plot::AxisNone;
    // The plot keeps its view under one name whatever its title says.
    const std::string title = (choice.look.show_title ? ExploreTitle(choice) : std::string()) + "###" + kTitle;
    if (!Plot::BeginPlot(title.c_str(), plot.x_label.c_str(), plot.y_label.c_str(), size, x_flags, y_flags)) return false;
    // The fields and the triangle are drawn after BeginPlot, as they need its axes, and before the
    // lines, so that the data lie over them.
    if (choice.diagram == kDiagramTas) DrawTasFields(choice);
    if (ternary) DrawAfmFrame();
    for (const ExploreMarks& marks : plot.marks) {
        // Recharge and AFC ticks are shown for the shown run alone; those of all open runs
        // together could not be told apart, as the colours stand for the kind of step.
        if (marks.run != shown_run) continue;
        if (choice.events && choice.diagram == kDiagramFree) {
            for (float v : marks.recharge) Plot::EdgeTick(v, ImVec4(0.34f, 0.71f, 0.91f, 1.0f), false);
            for (float v : marks.wallrock) Plot::EdgeTick(v, ImVec4(0.85f, 0.60f, 0.35f, 1.0f), true);
        }
    }
    for (const ExploreLine& line : plot.lines) DrawLine(line, choice.style, error_bars, choice.look);
    // Unlike the ticks, the temperature dots are drawn for every run. The three lists go together
    // by index: point i has label i, so they must be of equal length.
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
    const float controls = std::min(Em(320), ImGui::GetContentRegionAvail().x * 0.3f);
    // On a narrow window the longest choices scroll sideways rather than being cut.
    ImGui::BeginChild("ExploreControls", ImVec2(controls, 0), false, ImGuiWindowFlags_HorizontalScrollbar);
    Controls(view);
    ImGui::EndChild();
    ImGui::SameLine();
    ImGui::BeginChild("ExplorePlot", ImVec2(0, 0), false);
    // This refers to the live settings, so the plot already follows what Controls changed earlier
    // in the same frame.
    const ExploreChoice& choice = view.settings.explore;
    // Only the free diagram depends on ticked Y columns; the others bring their own.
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
        if (!view.samples.empty()) size.y = std::max(Em(200), size.y * 0.6f);
        Draw(view, plot, size, false);
    }
    // This stands outside the branch above, so the fit table appears even when no Y column is
    // chosen and no plot is drawn.
    if (!view.samples.empty()) FitTable(view);
    ImGui::EndChild();
}

// The plot is defined afresh from the current settings, so the picture needs no earlier drawing of
// the page, and its size comes from the caller.
void ExplorePicture(ViewContext& view, const ImVec2& size) { Draw(view, Define(view), size, true); }

std::vector<std::string> ExploreLegend(const ExplorePlot& plot) {
    std::vector<std::string> names;
    if (plot.grid) return names;  // inside its first panel, which leaves the panels one size
    for (const ExploreLine& line : plot.lines) names.push_back(line.name);
    return names;
}
