#include "plot_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/vec3.hpp>

#include "csv_text.h"
#include "phase_colors.h"
#include "run.h"

namespace {
glm::vec4 Rgb(unsigned v) {
    return glm::vec4(static_cast<float>((v >> 16) & 0xFF) / 255.0f, static_cast<float>((v >> 8) & 0xFF) / 255.0f,
                     static_cast<float>(v & 0xFF) / 255.0f, 1.0f);
}
// One fixed colour per oxide, so that hiding one never recolours the others: the
// Okabe-Ito and Tol "muted" sets, which colour-blind readers can tell apart, without
// their darkest members (the plots stand on a dark background).
const glm::vec4 kOxideColours[16] = {
    Rgb(0xE69F00), Rgb(0x56B4E9), Rgb(0x009E73), Rgb(0xF0E442), Rgb(0xD55E00), Rgb(0xCC79A7), Rgb(0xCC6677),
    Rgb(0xDDCC77), Rgb(0x808080), Rgb(0x808080), Rgb(0x88CCEE), Rgb(0x44AA99), Rgb(0x999933), Rgb(0xAA4499),
    Rgb(0xDDDDDD), Rgb(0xEE3377)};
// On a light background: the pale oxides (yellow, sand, light grey) a shade darker.
glm::vec4 OnLight(int oxide, const glm::vec4& colour) {
    if (oxide == 3) return Rgb(0xB8A800);
    if (oxide == 7) return Rgb(0xA89440);
    if (oxide == 14) return Rgb(0x707070);
    return colour;
}
const char* const kMassItems[5] = {"Melt", "Fluid", "Cumulate", "Wallrock", "Total"};

// A plotted value in a CSV field: %.6g, empty when absent (index past the series too).
std::string CsvValue(const std::vector<float>* values, std::size_t i) {
    if (!values || i >= values->size() || !std::isfinite((*values)[i])) return "";
    char number[32];
    std::snprintf(number, sizeof number, "%.6g", static_cast<double>((*values)[i]));
    return number;
}
}  // namespace

bool OxidePlotted(int index) { return index >= 0 && index < 16 && index != 8 && index != 9; }

const char* const kMagmaTemperatureAxis = "Magma temperature (\xC2\xB0" "C)";

PlotDefinition DefinePlot(PlotKind kind, const Run& run, const PlotSeries& plots, const PhaseColors& colors,
                          const std::array<bool, 16>& oxides_shown, bool light_background) {
    PlotDefinition d;
    if (kind == PlotKind::MeltComposition) {
        d = {"Melt composition", "Oxide (wt%)", "melt_composition", 0, {}};
        for (int i = 0; i < 16 && static_cast<std::size_t>(i) < plots.melt_composition.size(); ++i)
            if (OxidePlotted(i) && oxides_shown[static_cast<std::size_t>(i)])
                d.lines.push_back({kOxideNames[i], &plots.melt_composition[static_cast<std::size_t>(i)],
                                   light_background ? OnLight(i, kOxideColours[i]) : kOxideColours[i]});
    } else if (kind == PlotKind::CumulateMasses) {
        d = {"Cumulative cumulate", "Cumulate mass (g)", "cumulate_masses", plots.highest_cumulate, {}};
        if (run.Loaded() && !plots.phase_masses.empty()) {
            std::size_t k = 0;
            for (const auto& phase : run.Last().cumulate_phases) {
                if (k + 1 >= plots.phase_masses.size()) break;
                d.lines.push_back({phase.first, &plots.phase_masses[k++], colors.Get(phase.first)});
            }
            d.lines.push_back({"fluid", &plots.phase_masses.back(), colors.Get("fluid")});
        }
    } else {
        d = {"Subsystem mass", "Mass (g)", "subsystem_masses", 1, {}};
        if (plots.masses.size() == 5) {
            // Melt, fluid and wallrock in the chamber's own colours; the cumulate in a
            // green of the cumulate's usual phases, the total in the text's colour.
            const glm::vec4 total = light_background ? glm::vec4(0.1f, 0.1f, 0.1f, 1) : glm::vec4(0.95f, 0.95f, 0.95f, 1);
            const glm::vec4 colours[5] = {colors.Get("generic melt"), colors.Get("fluid"), glm::vec4(0.33f, 0.66f, 0.25f, 1),
                                          colors.Get("wallrock"), total};
            for (std::size_t i = 0; i < 5; ++i) {
                glm::vec4 c = colours[i];
                c.a = 1;
                d.lines.push_back({kMassItems[i], &plots.masses[i], c});
            }
        }
    }
    // On white, a phase as pale as quartz would not show: such lines are drawn darker.
    if (light_background)
        for (PlotLineData& line : d.lines) {
            const float light = 0.2126f * line.colour.r + 0.7152f * line.colour.g + 0.0722f * line.colour.b;
            if (light > 0.8f) line.colour = glm::vec4(glm::vec3(line.colour) * 0.6f, line.colour.a);
        }
    // The range's top covers every value drawn (a total that peaks before the end, a
    // fluid above the cumulate phases).
    for (const PlotLineData& line : d.lines)
        for (float v : *line.values)
            if (std::isfinite(v) && v > d.y_max) d.y_max = v;
    // Oxides up to a little above the highest shown (MgO alone is not drawn on 0-100), at
    // most 100 wt%; nothing shown: the whole scale.
    if (kind == PlotKind::MeltComposition) d.y_max = d.y_max > 0 ? std::min(100.0, d.y_max * 1.05) : 100;
    return d;
}

std::string PlotCsv(const PlotSeries& plots, const std::vector<PlotLineData>& lines) {
    std::string csv = "step,T magma (C)";
    for (const PlotLineData& line : lines) csv += "," + CsvField(line.name);
    csv += '\n';
    for (std::size_t i = 0; i < plots.t_magma.size(); ++i) {
        csv += std::to_string(i + 2) + "," + CsvValue(&plots.t_magma, i);
        for (const PlotLineData& line : lines) csv += "," + CsvValue(line.values, i);
        csv += '\n';
    }
    return csv;
}

glm::vec4 ComparedRunColour(std::size_t index) {
    // Okabe and Ito's orange, sky blue, bluish green and vermillion: told apart by every reader.
    const unsigned colours[4] = {0xE69F00, 0x56B4E9, 0x009E73, 0xD55E00};
    return Rgb(colours[index % 4]);
}

std::vector<ComparedPlotLine> CompareLines(const std::vector<PlotDefinition>& definitions,
                                           const std::vector<const PlotSeries*>& plots,
                                           const std::vector<std::string>& run_names, bool colour_by_line) {
    std::vector<ComparedPlotLine> lines;
    for (std::size_t r = 0; r < definitions.size() && r < plots.size() && r < run_names.size(); ++r) {
        const std::vector<PlotLineData>& own = definitions[r].lines;
        for (std::size_t k = 0; k < own.size(); ++k) {
            ComparedPlotLine line;
            line.name = run_names[r] + ": " + own[k].name;
            line.run = static_cast<int>(r);
            line.xs = &plots[r]->t_magma;
            line.values = own[k].values;
            line.colour = colour_by_line ? own[k].colour : ComparedRunColour(r);
            line.dash = static_cast<int>((colour_by_line ? r : k) % 4);
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

unsigned long long ShownLinesKey(const std::vector<PlotDefinition>& definitions) {
    unsigned long long key = 1469598103934665603ull;  // FNV-1a over the names, a plot apart
    for (const PlotDefinition& d : definitions) {
        for (const PlotLineData& line : d.lines) {
            for (unsigned char c : line.name) key = (key ^ c) * 1099511628211ull;
            key = (key ^ 0x1F) * 1099511628211ull;
        }
        key = (key ^ 0x1E) * 1099511628211ull;
    }
    return key;
}

std::string CompareCsv(const std::vector<ComparedPlotLine>& lines, const std::vector<const PlotSeries*>& plots,
                       const std::vector<std::string>& run_names) {
    std::string csv;
    std::size_t rows = 0;
    for (std::size_t r = 0; r < plots.size() && r < run_names.size(); ++r) {
        if (r > 0) csv += ',';
        csv += CsvField(run_names[r] + ": step") + "," + CsvField(run_names[r] + ": T magma (C)");
        for (const ComparedPlotLine& line : lines)
            if (line.run == static_cast<int>(r)) csv += "," + CsvField(line.name);
        rows = std::max(rows, plots[r]->t_magma.size());
    }
    csv += '\n';
    for (std::size_t i = 0; i < rows; ++i) {
        for (std::size_t r = 0; r < plots.size() && r < run_names.size(); ++r) {
            if (r > 0) csv += ',';
            if (i < plots[r]->t_magma.size()) csv += std::to_string(i + 2);
            csv += "," + CsvValue(&plots[r]->t_magma, i);
            for (const ComparedPlotLine& line : lines)
                if (line.run == static_cast<int>(r)) csv += "," + CsvValue(line.values, i);
        }
        csv += '\n';
    }
    return csv;
}
