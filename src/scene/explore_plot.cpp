/*
 * Turns runs and sample tables into plot lines, marks, axis titles and CSV text for a chosen set
 * of columns. DefineExplore, AddSamples and ExploreCsv each pass the choice through DiagramColumns
 * first, so a diagram's fixed columns are the same in all three. For runs, Values fetches a column
 * by step and Plotted turns it into floats, with NaN holding the place of a point that can't be
 * drawn, so that index step - 1 stays true. AddSamples goes after DefineExplore, as it looks up
 * line colours in the plot. ResolveExploreName turns typed text into the exact column name that
 * Values needs.
 */
#include "explore_plot.h"

#include "samples.h"

#include "run_names.h"

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <limits>

#include "afm.h"
#include "csv_text.h"
#include "plot_lines.h"
#include "run.h"

// The two X words must stay in lower case, since SameIgnoringCase lowers only the name it is
// given.
const char* const kExploreStep = "step";
// In the order A, F, M: DiagramColumns takes the first as X and the others as Y, and AfmPlace is
// given the values in this order.
const char* const kAfmColumns[3] = {"Melt Na2O+K2O", "Melt FeOt", "Melt MgO"};
const char* const kExploreTemperature = "magma temperature";

namespace {

constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();

// Okabe and Ito's colour-blind-safe colours (their black as a light grey, for dark
// backgrounds).
const unsigned kColours[8] = {0xE69F00, 0x56B4E9, 0x009E73, 0xF0E442, 0x0072B2, 0xD55E00, 0xCC79A7, 0xBBBBBB};

// Takes a 0xRRGGBB entry apart into channels from 0 to 1, starting over after eight: 0xE69F00
// gives 230, 159 and 0 over 255, about 0.90, 0.62 and 0, for i = 0 and again for i = 8.
glm::vec4 Colour(std::size_t i) {
    const unsigned v = kColours[i % 8];
    return glm::vec4(static_cast<float>((v >> 16) & 0xFF) / 255.0f, static_cast<float>((v >> 8) & 0xFF) / 255.0f,
                     static_cast<float>(v & 0xFF) / 255.0f, 1.0f);
}

// The two X choices that are no column are written in lower case.
bool SameIgnoringCase(const std::string& a, const char* lower) { return LowerCase(a) == lower; }

// A choice's values for every step of a run; false when the run has no such column (or
// it holds text).
bool Values(const Run& run, const std::string& name, std::vector<double>& out) {
    // Cleared before any test, so a vector used for the run before holds nothing of it when this
    // returns false.
    out.clear();
    const int steps = run.StepCount();
    if (SameIgnoringCase(name, kExploreStep)) {
        for (int s = 1; s <= steps; ++s) out.push_back(s);
        return true;
    }
    if (SameIgnoringCase(name, kExploreTemperature)) {
        for (const auto& [step, state] : run.steps) out.push_back(state.t_magma);
        return true;
    }
    const RunColumns& columns = run.columns;
    int index = -1;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns.columns[i].name == name) index = static_cast<int>(i);
    if (index < 0 || columns.columns[static_cast<std::size_t>(index)].text) return false;
    for (int s = 1; s <= steps; ++s) out.push_back(columns.Number(index, s));
    return true;
}

// Values as the plot draws them: floats, log10 on a log axis. Zero and negative values
// on a log axis, and values beyond what the plot holds (past some 3.4e38), are left out
// and counted.
std::vector<float> Plotted(const std::vector<double>& values, bool log, int& left_out, int& beyond) {
    std::vector<float> out;
    out.reserve(values.size());
    for (double v : values) {
        // NaN fails this test and the next, so an absent value passes through as NaN without being
        // counted.
        if (log && v <= 0) {
            ++left_out;
            out.push_back(kNaNf);
            continue;
        }
        const double p = log ? std::log10(v) : v;
        // Tested as a double, before the cast, because a double beyond float's range has no
        // defined conversion. On a log axis 1e300 becomes 300 and fits, while 1e39 on a linear
        // axis is counted in beyond. An infinite value is not counted and stays infinite.
        if (std::isfinite(p) && std::fabs(p) > FLT_MAX) {
            ++beyond;
            out.push_back(kNaNf);
        } else {
            out.push_back(static_cast<float>(p));
        }
    }
    return out;
}

// Gives the shortest text that reads back as the same double, whatever the locale, and an empty
// field for NaN or infinity. The 32 bytes suffice, as the longest such text has 24 characters.
std::string Number(double v) {
    if (!std::isfinite(v)) return "";
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

// A column's axis title: its name, with the unit of a melt's oxide column ("Melt SiO2",
// "Recharge Melt MgO": its header has none; "Fluid H2O" is a fraction, left as it is).
std::string AxisTitle(const std::string& name) {
    for (const char* oxide : kOxideNames) {
        const std::string suffix = std::string("Melt ") + oxide;
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            (name.size() == suffix.size() || name[name.size() - suffix.size() - 1] == ' '))
            return name + " (wt%)";
    }
    return name;
}

// The unit at the end of an axis title ("Melt Mass (g)": "g"), "" when none.
std::string UnitOf(const std::string& title) {
    if (title.empty() || title.back() != ')') return "";
    // For "Melt Mass (g)", 13 characters long, open is 9, so the unit starts at 11 and is 13 - 9 -
    // 3 = 1 character long.
    const std::size_t open = title.rfind(" (");
    return open == std::string::npos ? "" : title.substr(open + 2, title.size() - open - 3);
}
}  // namespace

namespace {
// Samples stand out from the runs' lines in strong colours, on dark and white backgrounds alike.
const glm::vec4 kSampleColours[] = {{0.95f, 0.25f, 0.75f, 1}, {1, 0.55f, 0.05f, 1}, {0.05f, 0.7f, 0.85f, 1},
                                    {0.45f, 0.75f, 0.1f, 1},  {0.9f, 0.15f, 0.15f, 1}, {0.6f, 0.35f, 0.9f, 1}};
}  // namespace

glm::vec4 ExploreRunColour(std::size_t run) { return Colour(run); }

std::string RunShortName(const Run& run) { return NameWithoutExtension(run.name); }

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Marks where the path reaches each multiple of `every` degrees of magma temperature: the
// first step at or below it, as the run cools (and again when a recharge heats it back).
void MarkDegrees(const Run& run, const ExploreLine& line, int every, ExploreMarks& marks) {
    // NaN until a first temperature is seen, so the step a run starts with never gets a mark.
    double band_before = kNaN;
    for (const auto& [step, state] : run.steps) {
        if (step < 1 || static_cast<std::size_t>(step) > line.xs.size() || !std::isfinite(state.t_magma)) continue;
        // With every = 50, cooling from 1203 to 1198 goes from band 24 to 23 and is marked (23 +
        // 1) * 50 = 1200. A fall from 1210 to 1090 goes from 24 to 21 and gets one mark, 1100. The
        // callers see to it that every is above 0.
        const double band = std::floor(state.t_magma / every);
        const bool crossed = std::isfinite(band_before) && band < band_before;
        // Kept on warming too, so that the next cooling past the same multiple is marked again. It
        // comes before the test for an absent point, whose crossing is therefore dropped, not
        // moved to a later step.
        band_before = band;
        const std::size_t at = static_cast<std::size_t>(step - 1);
        if (!crossed || std::isnan(line.xs[at]) || std::isnan(line.ys[at])) continue;
        marks.degree_xs.push_back(line.xs[at]);
        marks.degree_ys.push_back(line.ys[at]);
        // The literal is split because C is a hex digit and would be read as part of the \xB0
        // escape.
        marks.degree_labels.push_back(std::to_string(static_cast<long long>((band + 1) * every)) + " \xC2\xB0" "C");
    }
}
}  // namespace

const char* const kDiagramNames[kDiagrams] = {"Free", "TAS", "Harker", "AFM"};

// This order decides the panels: DiagramColumns adds Y columns in it, and ExploreLine::column
// counts along them. SiO2 is left out because it is X. The list is built on the first call and the
// reference stays good until the program ends.
const std::vector<int>& HarkerOxides() {
    static const std::vector<int> oxides = {cTiO2, cAl2O3, cFeOt, cMgO, cCaO, cNa2O, cK2O, cP2O5, cMnO, cCr2O3, cNiO, cCoO};
    return oxides;
}

std::string ExploreTitle(const ExploreChoice& choice) {
    if (!choice.look.title.empty()) return choice.look.title;
    if (choice.diagram > kDiagramFree && choice.diagram < kDiagrams) return kDiagramNames[choice.diagram];
    return "Explore";
}

// Both sides must be read to their last character, and from and to are written only on success.
// "1:5" is taken; "5:1", "1:", "1: 5" and "1:2:3" are refused, the last because the second half is
// "2:3" and ":3" stays unread.
bool ParseRange(const std::string& text, double& from, double& to) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    const std::string a = text.substr(0, colon), b = text.substr(colon + 1);
    double x = 0, y = 0;
    const auto ra = std::from_chars(a.data(), a.data() + a.size(), x);
    const auto rb = std::from_chars(b.data(), b.data() + b.size(), y);
    if (a.empty() || b.empty() || ra.ec != std::errc() || ra.ptr != a.data() + a.size() || rb.ec != std::errc() ||
        rb.ptr != b.data() + b.size() || !std::isfinite(x) || !std::isfinite(y) || !(x < y))
        return false;
    from = x;
    to = y;
    return true;
}

ExploreChoice DiagramColumns(const ExploreChoice& choice) {
    ExploreChoice drawn = choice;
    if (choice.diagram == kDiagramTas) {
        drawn.x = "Melt SiO2 (anhydrous)";
        drawn.y = {"Melt Na2O+K2O (anhydrous)"};
        drawn.log_x = drawn.log_y = false;
    } else if (choice.diagram == kDiagramHarker) {
        const std::string dry = choice.harker_anhydrous ? " (anhydrous)" : "";
        drawn.x = "Melt SiO2" + dry;
        drawn.y.clear();
        // A panel's number counts chosen oxides only: with just TiO2 and MgO set, MgO is column 1
        // though it stands fourth in the list.
        for (int oxide : HarkerOxides())
            if (choice.harker_oxides & (1 << oxide)) drawn.y.push_back(std::string("Melt ") + kComparedNames[oxide] + dry);
        drawn.log_x = drawn.log_y = false;
    } else if (choice.diagram == kDiagramAfm) {
        drawn.x = kAfmColumns[0];
        drawn.y = {kAfmColumns[1], kAfmColumns[2]};
        drawn.log_x = drawn.log_y = false;
    }
    return drawn;
}

namespace {
// The AFM ternary: each run's path through the triangle, marked every so many degrees.
void DefineAfm(const std::vector<const Run*>& runs, const ExploreChoice& choice, ExplorePlot& plot) {
    std::vector<double> values[3];
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const Run& run = *runs[r];
        const std::string run_name = RunShortName(run);
        bool whole = true;
        // Goes on after a missing column, so that each one the run lacks is reported before the
        // run is skipped.
        for (int k = 0; k < 3; ++k)
            if (!Values(run, kAfmColumns[k], values[k])) {
                plot.missing.push_back(run_name + ": " + kAfmColumns[k]);
                whole = false;
            }
        if (!whole) continue;
        ExploreMarks marks;
        marks.run = static_cast<int>(r);
        marks.shown = kNaNf;
        ExploreLine line;
        line.run = static_cast<int>(r);
        line.name = run_name;
        for (std::size_t i = 0; i < values[0].size(); ++i) {
            const TernaryXY p = AfmPlace(values[0][i], values[1][i], values[2][i]);
            line.xs.push_back(static_cast<float>(p.x));
            line.ys.push_back(static_cast<float>(p.y));
        }
        line.colour = Colour(r);
        // Marks are read off the finished line, so this must come before both are moved into the
        // plot.
        if (choice.tas_mark_every > 0) MarkDegrees(run, line, choice.tas_mark_every, marks);
        plot.marks.push_back(std::move(marks));
        plot.lines.push_back(std::move(line));
    }
}
}  // namespace

// Entries of shown_steps match runs by index. A run without the X column adds neither marks nor
// lines, so users of the marks must go by ExploreMarks::run and not by position.
ExplorePlot DefineExplore(const std::vector<const Run*>& runs, const std::vector<int>& shown_steps,
                          const ExploreChoice& asked) {
    const ExploreChoice choice = DiagramColumns(asked);
    ExplorePlot plot;
    plot.grid = choice.diagram == kDiagramHarker;
    plot.x_label = SameIgnoringCase(choice.x, kExploreTemperature) ? kMagmaTemperatureAxis
                   : SameIgnoringCase(choice.x, kExploreStep)      ? "Step"
                                                                   : AxisTitle(choice.x);
    if (choice.log_x) plot.x_label += " (log)";
    // Several columns: "value", with their unit when they share one.
    std::string unit = choice.y.empty() ? "" : UnitOf(AxisTitle(choice.y[0]));
    // A column with another unit clears it: "Melt SiO2" and "Melt MgO" give "value (wt%)", but
    // adding "Melt Mass (g)" leaves plain "value".
    for (const std::string& y : choice.y)
        if (UnitOf(AxisTitle(y)) != unit) unit.clear();
    plot.y_label = choice.y.size() == 1 ? AxisTitle(choice.y[0]) : unit.empty() ? "value" : "value (" + unit + ")";
    if (choice.log_y) plot.y_label += " (log)";
    // Set after the "(log)" endings, so a title given in the choice appears exactly as written.
    if (!choice.look.x_title.empty()) plot.x_label = choice.look.x_title;
    if (!choice.look.y_title.empty()) plot.y_label = choice.look.y_title;
    if (choice.diagram == kDiagramAfm) {
        plot.x_label = "A: Na2O+K2O";
        plot.y_label = "F: FeOt, M: MgO";
        DefineAfm(runs, choice, plot);
        return plot;
    }
    const bool several = runs.size() > 1;
    std::vector<double> xs, ys;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const Run& run = *runs[r];
        const std::string run_name = RunShortName(run);
        if (!Values(run, choice.x, xs)) {
            plot.missing.push_back(run_name + ": " + choice.x);
            continue;
        }
        int x_left_out = 0, x_beyond = 0;
        const std::vector<float> x_plotted = Plotted(xs, choice.log_x, x_left_out, x_beyond);
        ExploreMarks marks;
        marks.run = static_cast<int>(r);
        // Step 0, or one past the end, gives NaN; a run with no entry in shown_steps relies on
        // this by asking for step 0.
        auto x_of = [&](int step) {
            return step >= 1 && static_cast<std::size_t>(step) <= x_plotted.size() ? x_plotted[static_cast<std::size_t>(step - 1)]
                                                                                   : kNaNf;
        };
        for (int step : run.recharge_steps) marks.recharge.push_back(x_of(step));
        for (int step : run.wallrock_steps)
            if (run.State(step) && run.State(step)->event_type == EventAFC) marks.wallrock.push_back(x_of(step));
        marks.shown = x_of(r < shown_steps.size() ? shown_steps[r] : 0);
        // Stored before the lines, because MarkDegrees adds to plot.marks.back() while they are
        // built.
        plot.marks.push_back(std::move(marks));
        for (const std::string& name : choice.y) {
            if (!Values(run, name, ys)) {
                plot.missing.push_back(run_name + ": " + name);
                continue;
            }
            ExploreLine line;
            line.run = static_cast<int>(r);
            line.xs = x_plotted;
            line.ys = Plotted(ys, choice.log_y, line.left_out, line.beyond);
            // A point left out on either axis counts once.
            for (std::size_t i = 0; i < line.xs.size(); ++i)
                if (std::isnan(line.xs[i]) && !std::isnan(line.ys[i]) && std::isfinite(xs[i])) {
                    // Reached when X was present but could not be plotted while Y could; had Y
                    // been NaN too, Plotted would have counted it or it was absent. X = 0 on a log
                    // axis adds 1 to left_out, X = 1e39 on a linear one adds 1 to beyond.
                    line.ys[i] = kNaNf;
                    ++(choice.log_x && xs[i] <= 0 ? line.left_out : line.beyond);
                }
            // On a diagram the columns go without saying: its lines are the runs.
            line.name = choice.diagram != kDiagramFree ? run_name : several ? run_name + ": " + name : name;
            if (line.left_out > 0) line.name += " (" + std::to_string(line.left_out) + " at or below 0 left out)";
            if (line.beyond > 0) line.name += " (" + std::to_string(line.beyond) + " too large to plot left out)";
            // name must stay a reference into choice.y: the index comes from its address, and a
            // copy would give nonsense.
            line.column = static_cast<int>(&name - choice.y.data());
            // A grid's panels each hold one column: a run keeps its colour in all of them.
            line.colour = Colour(choice.diagram == kDiagramHarker ? r : plot.lines.size());
            if (choice.diagram == kDiagramTas && choice.tas_mark_every > 0)
                MarkDegrees(run, line, choice.tas_mark_every, plot.marks.back());
            // Outside the grid, the number of lines stored so far picked the colour: two runs of
            // two columns take colours 0 to 3.
            plot.lines.push_back(std::move(line));
        }
    }
    return plot;
}

namespace {
// Samples in the AFM triangle: a mark per sample, a shape per group.
void AddAfmSamples(ExplorePlot& plot, const std::vector<const SampleTable*>& tables) {
    std::vector<std::string> groups;
    // A null table is passed over, and groups keep the order first met, which fixes each group's
    // shape and colour.
    for (const SampleTable* table : tables)
        for (std::size_t i = 0; table && i < table->size(); ++i)
            if (std::find(groups.begin(), groups.end(), table->groups[i]) == groups.end()) groups.push_back(table->groups[i]);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        ExploreLine line;
        line.run = -1;
        line.shape = static_cast<int>(g);
        for (const SampleTable* table : tables)
            for (std::size_t i = 0; table && i < table->size(); ++i) {
                if (table->groups[i] != groups[g]) continue;
                const TernaryXY p = AfmPlace(SampleColumnValue(*table, i, kAfmColumns[0]),
                                             SampleColumnValue(*table, i, kAfmColumns[1]),
                                             SampleColumnValue(*table, i, kAfmColumns[2]));
                // Samples have no step index to keep, so one without a place is dropped whole
                // instead of being held as NaN.
                if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
                line.xs.push_back(static_cast<float>(p.x));
                line.ys.push_back(static_cast<float>(p.y));
                line.x_errors.push_back(kNaNf);
                line.y_errors.push_back(kNaNf);
                line.labels.push_back(table->names[i]);
            }
        if (line.xs.empty()) continue;
        line.name = groups[g].empty() ? std::string("samples") : groups[g] + " (samples)";
        line.colour = kSampleColours[g % (sizeof kSampleColours / sizeof kSampleColours[0])];
        plot.lines.push_back(std::move(line));
    }
}
}  // namespace

// Needs the plot DefineExplore made with the same choice, since colours are found by line names.
// Lines are only added, with run = -1, which also keeps the colour search from taking a samples
// line for a run's.
void AddSamples(ExplorePlot& plot, const std::vector<const SampleTable*>& tables, const ExploreChoice& asked) {
    const ExploreChoice choice = DiagramColumns(asked);
    if (choice.diagram == kDiagramAfm) {
        AddAfmSamples(plot, tables);
        return;
    }
    // Groups in the order first met, over every samples file.
    std::vector<std::string> groups;
    for (const SampleTable* table : tables)
        for (std::size_t i = 0; table && i < table->size(); ++i)
            if (std::find(groups.begin(), groups.end(), table->groups[i]) == groups.end()) groups.push_back(table->groups[i]);
    auto plotted = [](double v, bool log) {
        if (!std::isfinite(v) || (log && v <= 0)) return kNaNf;
        return static_cast<float>(log ? std::log10(v) : v);
    };
    for (const std::string& y : choice.y) {
        // In the colour of the runs' line of that column: colour tells the column, shape the group.
        glm::vec4 colour = kSampleColours[static_cast<std::size_t>(&y - choice.y.data()) %
                                          (sizeof kSampleColours / sizeof kSampleColours[0])];
        // A free plot's line is named y, or ends in ": " + y with several runs, as in "run1: Melt
        // MgO". Diagram lines carry run names, so samples there normally keep the strong palette,
        // picked by column.
        for (const ExploreLine& line : plot.lines)
            if (line.run >= 0 && (line.name == y || (line.name.size() > y.size() + 2 &&
                                                     line.name.compare(line.name.size() - y.size() - 2, std::string::npos,
                                                                       ": " + y) == 0))) {
                colour = line.colour;
                break;
            }
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const std::string& group = groups[g];
            ExploreLine line;
            line.run = -1;
            line.shape = static_cast<int>(g);
            for (const SampleTable* table : tables)
                for (std::size_t i = 0; table && i < table->size(); ++i) {
                    if (table->groups[i] != group) continue;
                    const float px = plotted(SampleColumnValue(*table, i, choice.x), choice.log_x);
                    const float py = plotted(SampleColumnValue(*table, i, y), choice.log_y);
                    if (std::isnan(px) || std::isnan(py)) continue;
                    line.xs.push_back(px);
                    line.ys.push_back(py);
                    // A sigma is a distance in the column's own unit and has no single length on a
                    // log10 axis, so none is given there.
                    line.x_errors.push_back(choice.log_x ? kNaNf : static_cast<float>(SampleColumnSigma(*table, i, choice.x)));
                    line.y_errors.push_back(choice.log_y ? kNaNf : static_cast<float>(SampleColumnSigma(*table, i, y)));
                    line.labels.push_back(table->names[i]);
                }
            if (line.xs.empty()) continue;
            line.name = (group.empty() ? std::string("samples") : group + " (samples)") +
                        (choice.y.size() > 1 && choice.diagram == kDiagramFree ? ": " + y : std::string());
            line.colour = colour;
            line.column = static_cast<int>(&y - choice.y.data());
            plot.lines.push_back(std::move(line));
        }
    }
}

// Takes the numbers straight from Values, so log axes don't alter them, and an AFM plot gives its
// three columns, not places in the triangle.
std::string ExploreCsv(const std::vector<const Run*>& runs, const ExploreChoice& asked) {
    const ExploreChoice choice = DiagramColumns(asked);
    std::string out = "run,step," + CsvField(choice.x);
    for (const std::string& name : choice.y) out += "," + CsvField(name);
    out += '\n';
    std::vector<double> xs;
    std::vector<std::vector<double>> ys(choice.y.size());
    for (const Run* run : runs) {
        // A run without the X column gets no lines at all, while a missing Y column leaves its
        // fields empty, so that the lines keep the same number of fields.
        if (!Values(*run, choice.x, xs)) continue;
        std::vector<bool> has(choice.y.size());
        for (std::size_t k = 0; k < choice.y.size(); ++k) has[k] = Values(*run, choice.y[k], ys[k]);
        const std::string name = CsvField(RunShortName(*run));
        for (std::size_t i = 0; i < xs.size(); ++i) {
            out += name + "," + std::to_string(i + 1) + "," + Number(xs[i]);
            // has must be tested first: ys[k] is empty when Values failed, and indexing it would
            // read out of bounds.
            for (std::size_t k = 0; k < choice.y.size(); ++k) out += "," + (has[k] ? Number(ys[k][i]) : std::string());
            out += '\n';
        }
    }
    return out;
}

// The first run that knows the name decides its spelling, but the search goes on through the rest:
// a later run where it is ambiguous or a text column still makes the whole call fail.
std::string ResolveExploreName(const std::vector<const Run*>& runs, const std::string& typed, bool as_x,
                               std::string& why) {
    why.clear();
    if (as_x && (SameIgnoringCase(typed, kExploreStep) || SameIgnoringCase(typed, kExploreTemperature))) {
        return LowerCase(typed);
    }
    std::string found;
    for (const Run* run : runs) {
        std::vector<std::string> candidates;
        const int i = run->columns.Find(typed, &candidates);
        if (i >= 0) {
            const RunColumn& column = run->columns.columns[static_cast<std::size_t>(i)];
            if (column.text) {
                why = "the column \"" + column.name + "\" holds text, not numbers";
                return "";
            }
            if (found.empty()) found = column.name;
            continue;
        }
        // -2 stands for several matches, listed in candidates; another negative result is taken as
        // no match in this run, which is fine as long as some run has one.
        if (i == -2) {
            why = "\"" + typed + "\" names several columns:";
            for (const std::string& c : candidates) why += "\n  " + c;
            return "";
        }
    }
    if (found.empty()) {
        why = "no column is named \"" + typed + "\"";
        if (as_x) why += " (X may also be \"step\" or \"magma temperature\")";
    }
    return found;
}
