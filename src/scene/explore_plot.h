#pragma once
// The Explore plot: any column of a run against any other (or against the step or the
// magma temperature), several runs overlaid, log axes. What it shows is defined here once
// and used by the viewer, by varnok-plot and for the plot's CSV.

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "composition.h"
#include "plot_look.h"

struct Run;
struct SampleTable;

// What the user chose: kept in the settings and given to varnok-plot on its command line.
// TiO2, Al2O3, FeOt, MgO, CaO, Na2O, K2O, P2O5 (bits of ComparedOxide).
constexpr int kHarkerDefaultOxides = (1 << cTiO2) | (1 << cAl2O3) | (1 << cFeOt) | (1 << cMgO) | (1 << cCaO) |
                                     (1 << cNa2O) | (1 << cK2O) | (1 << cP2O5);

struct ExploreChoice {
    std::string x = "step";      // "step", "magma temperature" or a column's name
    std::vector<std::string> y;  // columns' names
    bool log_x = false, log_y = false;
    int style = 0;               // 0: lines and points, 1: lines, 2: points
    bool events = true;          // recharge and AFC steps marked
    // A standard diagram instead of the columns chosen: kDiagramFree (the columns), or
    // kDiagramTas (the melt's anhydrous total alkalis against its anhydrous silica, over
    // the fields of Le Bas et al. 1986).
    int diagram = 0;
    bool tas_short_names = false;  // the fields' short names ("O1") instead of full ones
    bool tas_divide = true;        // the alkaline/subalkaline divide (Irvine & Baragar 1971)
    int tas_mark_every = 50;       // a mark on each run's path every so many degrees C (0: none)
    // Harker panels: the oxides against SiO2, one panel each (a bit per ComparedOxide;
    // by default TiO2, Al2O3, FeOt, MgO, CaO, Na2O, K2O and P2O5), so many to a row (2-4),
    // anhydrous or as the runs give them.
    int harker_oxides = kHarkerDefaultOxides;
    int harker_columns = 4;
    bool harker_anhydrous = true;
    // Its texts, ranges, ticks, legend and lines as a figure needs them.
    PlotLook look;
};
// The title the plot has unless another is given: "Explore", or the diagram's name.
std::string ExploreTitle(const ExploreChoice& choice);
// Reads a range typed as "A:B" (A below B, both finite); false when it is not one.
bool ParseRange(const std::string& text, double& from, double& to);
enum ExploreDiagram { kDiagramFree = 0, kDiagramTas = 1, kDiagramHarker = 2, kDiagramAfm = 3 };
constexpr int kDiagrams = 4;
// "Free", "TAS", "Harker", "AFM", as varnok-plot --diagram names them in lower case.
extern const char* const kDiagramNames[kDiagrams];
// The oxides a Harker grid may show, in its order (by ComparedOxide).
const std::vector<int>& HarkerOxides();
// The choice as drawn: a diagram's own columns in place of those chosen (the AFM
// ternary's: X the melt's Na2O+K2O, Y its FeOt and MgO, placed in the triangle).
ExploreChoice DiagramColumns(const ExploreChoice& choice);

// The two choices of X that are no column (matched ignoring case).
extern const char* const kExploreStep;         // "step"
extern const char* const kExploreTemperature;  // "magma temperature"
// The AFM ternary's columns: A, F and M.
extern const char* const kAfmColumns[3];

struct ExploreLine {
    std::string name;          // the column's name, "<run>: <column>" with several runs
    int run = 0;               // index into the runs given; -1: analysed samples (points)
    std::vector<float> xs, ys; // one point per step (index step - 1), NaN where absent; log10 on log axes
    glm::vec4 colour{1, 1, 1, 1};
    std::vector<std::string> labels;  // samples: each point's sample name
    int shape = 0;                    // samples: the group's marker shape
    std::vector<float> x_errors, y_errors;  // samples: 1 sigma where stated (NaN: none); not on log axes
    int column = 0;            // which of the choice's Y columns it draws (a Harker grid's panel)
    int left_out = 0;          // points at or below zero on a log axis
    int beyond = 0;            // points past what the plot holds (beyond some 3.4e38)
};

struct ExploreMarks {
    int run = 0;
    std::vector<float> recharge, wallrock;  // the x of each recharge and AFC step
    float shown = 0;                        // the x of the shown step (NaN when it has none)
    // On a diagram: where the run's path reaches each multiple of the mark's degrees
    // (the first step at or below it), with its temperature as text ("1150 °C").
    std::vector<float> degree_xs, degree_ys;
    std::vector<std::string> degree_labels;
};

struct ExplorePlot {
    std::string x_label, y_label;
    std::vector<ExploreLine> lines;
    std::vector<ExploreMarks> marks;  // per run
    std::vector<std::string> missing; // "<run>: <name>" for each choice a run lacks
    bool grid = false;                // a grid of panels (Harker), a Y column each, its legend on the first
    bool Empty() const { return lines.empty(); }
};

// The colour of the run at this place among those plotted (its lines' on a diagram).
glm::vec4 ExploreRunColour(std::size_t run);

// A run's short name for legends: its file name without folder and extension.
std::string RunShortName(const Run& run);

// The plot of `choice` for these runs at these shown steps (one per run).
ExplorePlot DefineExplore(const std::vector<const Run*>& runs, const std::vector<int>& shown_steps,
                          const ExploreChoice& choice);

// Analysed samples over the plot, where its X and the Y columns are melt compositions
// that samples give (SampleColumnValue): a series of points per samples group (and Y
// column, with several), named "<group> (samples)", its points' sample names in `labels`.
void AddSamples(ExplorePlot& plot, const std::vector<const SampleTable*>& tables, const ExploreChoice& choice);

// The plotted values as CSV, one line per run and step: "run,step,<x>,<y...>", the values
// as stored (not as logarithms), absent ones empty.
std::string ExploreCsv(const std::vector<const Run*>& runs, const ExploreChoice& choice);

// Resolves a name the user typed (a column's name or a unique part of it, or one of the
// two X choices) against the runs' columns. Returns the name as the columns carry it, or
// "" with `why` saying what is wrong (none matches, or several: they are listed).
std::string ResolveExploreName(const std::vector<const Run*>& runs, const std::string& typed, bool as_x,
                               std::string& why);
