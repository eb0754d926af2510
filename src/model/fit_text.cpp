/*
 * Turns a typed list of oxides into the indices a fit takes, and a finished fit into CSV. FitCsv
 * needs the runs in the order the fit had them, because StepFit::run and fit.runs are positions in
 * that list. It goes back to each best run's state for the temperature and masses, which the fit
 * does not hold. Sample and summary lines share the header's eleven columns, with bare commas for
 * empty cells.
 */
#include "fit.h"

// The fit's text: the oxides typed on a command line, and the table as CSV.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "csv_text.h"
#include "run.h"
#include "run_columns.h"

std::string FitNumber(double v, int digits) {
    if (!std::isfinite(v)) return "";
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

bool ParseFitOxides(const std::string& text, std::vector<int>& oxides, std::string& error) {
    oxides.clear();
    std::size_t at = 0;
    // The <= lets an empty last piece through to the lookup, so "SiO2," and an empty text both
    // fail with an error. On failure `oxides` still holds the names parsed before it.
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find(',', at), text.size());
        std::string name;
        for (char c : text.substr(at, end - at))
            if (!std::isspace(static_cast<unsigned char>(c))) name += c;
        name = LowerCase(name);
        if (name == "feo" || name == "feo*" || name == "feotot") name = "feot";
        int found = -1;
        for (int o = 0; o < kCompared; ++o)
            if (name == LowerCase(kComparedNames[o])) found = o;
        if (found < 0) {
            error = "\"" + text.substr(at, end - at) + "\" is not an oxide the runs know (SiO2, TiO2, Al2O3, FeOt, "
                    "Cr2O3, MnO, MgO, NiO, CoO, CaO, Na2O, K2O, P2O5, H2O, CO2)";
            return false;
        }
        // A repeated oxide would be weighted twice in the misfit, so "FeO,FeOt" gives one index.
        if (std::find(oxides.begin(), oxides.end(), found) == oxides.end()) oxides.push_back(found);
        at = end + 1;
    }
    return !oxides.empty();
}

std::string FitCsv(const std::vector<const Run*>& runs, const FitResult& fit) {
    std::string out = "sample,group,samples file,best run,step,magma T (C),melt mass (g),melt fraction,misfit,"
                      "oxides compared,samples within misfit 1\n";
    for (std::size_t s = 0; s < fit.samples.size(); ++s) {
        const SampleRef& ref = fit.samples[s];
        const StepFit& best = fit.best[s];
        out += CsvField(ref.table->names[ref.index]) + "," + CsvField(ref.table->groups[ref.index]) + "," +
               CsvField(ref.table->name) + ",";
        if (best.run >= 0 && static_cast<std::size_t>(best.run) < runs.size()) {
            const Run& run = *runs[static_cast<std::size_t>(best.run)];
            const VarnokState* state = run.State(best.step);
            out += CsvField(run.name) + "," + std::to_string(best.step) + ",";
            if (state) {
                // Without a positive magma mass the fraction becomes NaN, which FitNumber writes
                // as an empty cell.
                out += FitNumber(state->t_magma, 1) + "," + FitNumber(state->m_melt, 3) + "," +
                       FitNumber(state->m_magma > 0 ? state->m_melt / state->m_magma : __builtin_nan(""), 4) + ",";
            } else {
                out += ",,,";
            }
            out += FitNumber(best.misfit, 3) + "," + std::to_string(best.oxides) + ",\n";
        } else {
            // Six empty cells, from best run to misfit, then 0 oxides compared and an empty last
            // cell.
            out += ",,,,,,0,\n";
        }
    }
    for (std::size_t r = 0; r < runs.size() && r < fit.runs.size(); ++r) {
        const FitResult::RunSummary& summary = fit.runs[r];
        // The run's name goes under "best run", its median under "misfit" and its count under the
        // last column, which sample lines leave empty.
        out += CsvField("(median of " + std::to_string(summary.fitted) + " samples)") + ",,," + CsvField(runs[r]->name) +
               ",,,,," + FitNumber(summary.median, 3) + ",," + std::to_string(summary.within_one) + "\n";
    }
    return out;
}
