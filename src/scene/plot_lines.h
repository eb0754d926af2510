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
    double y_max = 1;            // the initial range's top (from 0)
    std::vector<PlotLineData> lines;
};

// The plot of `kind` for this run: melt composition with the oxides shown, cumulate
// masses (the last step's phases in column order, then fluid), or subsystem masses.
PlotDefinition DefinePlot(PlotKind kind, const Run& run, const PlotSeries& plots, const PhaseColors& colors,
                          const std::array<bool, 16>& oxides_shown);

// The lines as CSV: "step,T magma (C),<names>", one row per point from step 2, numbers in
// %.6g, absent values empty.
std::string PlotCsv(const PlotSeries& plots, const std::vector<PlotLineData>& lines);
