#pragma once
// What each plot of the plot tab shows: its title, axes and lines (name, values against
// the magma temperature, colour), built once from the run's plot series and used both to
// draw the plot and to write its CSV file.

#include <array>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "plot_series.h"

struct Run;
class PhaseColors;

enum class PlotKind { MeltComposition, CumulateMasses, SubsystemMasses };

// Whether oxide `index` (0..15, in column order) is offered on the melt composition plot:
// NiO and CoO are not.
bool OxidePlotted(int index);

struct PlotLineData {
    std::string name;
    const std::vector<float>* values = nullptr;  // one per point of PlotSeries::t_magma
    glm::vec4 colour{1, 1, 1, 1};
};

struct PlotDefinition {
    const char* title = "";
    const char* y_label = "";
    const char* file_name = "";  // the CSV and PNG files' suffix
    double y_max = 1;            // the initial range's top (from 0): above every value drawn
    std::vector<PlotLineData> lines;
};

// The plot of `kind` for this run: melt composition with the oxides shown, cumulate
// masses (the last step's phases in column order, then fluid), or subsystem masses. On a
// light background the lines that would be too pale there (the total, light oxides) are
// drawn darker.
PlotDefinition DefinePlot(PlotKind kind, const Run& run, const PlotSeries& plots, const PhaseColors& colors,
                          const std::array<bool, 16>& oxides_shown, bool light_background = false);

// The magma temperature axis's title, as every plot against it has it.
extern const char* const kMagmaTemperatureAxis;

// The plot of several runs at once: each run's lines (its definition's), by run then by
// line, named "<run>: <line>". A colour stands for the run (colour-blind-safe) and a dash
// (0..3) for the line's place in the run's definition; or, `colour_by_line`, the line
// keeps its own colour (a phase's, an oxide's) and the dash stands for the run.
struct ComparedPlotLine {
    std::string name;
    int run = 0;                                 // index into the runs given
    const std::vector<float>* xs = nullptr;      // that run's magma temperatures
    const std::vector<float>* values = nullptr;  // one per x
    glm::vec4 colour{1, 1, 1, 1};
    int dash = 0;
};
std::vector<ComparedPlotLine> CompareLines(const std::vector<PlotDefinition>& definitions,
                                           const std::vector<const PlotSeries*>& plots,
                                           const std::vector<std::string>& run_names, bool colour_by_line = false);
// A key of the lines a plot shows (their names): the plot's ranges are fitted again when
// it changes (an oxide chosen or left out).
unsigned long long ShownLinesKey(const std::vector<PlotDefinition>& definitions);
// The colour of compared run `index`.
glm::vec4 ComparedRunColour(std::size_t index);
// The compared lines as CSV: for each run its step and magma temperature, then one column
// per run and line ("<run>: step", "<run>: T magma (C)", "<run>: <line>"), a row per point
// (a run with fewer points leaves its columns empty).
std::string CompareCsv(const std::vector<ComparedPlotLine>& lines, const std::vector<const PlotSeries*>& plots,
                       const std::vector<std::string>& run_names);

// The lines as CSV: "step,T magma (C),<names>", one row per point from step 2, numbers in
// %.6g, absent values empty.
std::string PlotCsv(const PlotSeries& plots, const std::vector<PlotLineData>& lines);
