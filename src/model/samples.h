#pragma once
// Analysed rock samples: a table of one sample a row (CSV or a workbook's sheet) read
// into the oxides the runs know, with their uncertainties, so that they can be drawn
// over a run's melt and fitted by it.

#include <array>
#include <string>
#include <vector>

#include "composition.h"

struct SampleTable {
    std::string path;
    std::string name;                 // the file's name, as shown
    std::vector<std::string> names;   // per sample
    std::vector<std::string> groups;  // per sample ("" without a group column)
    bool has_groups = false;
    // Per compared oxide, per sample: wt% as given and 1 sigma (NaN where absent).
    std::array<std::vector<double>, kCompared> values, sigmas;
    std::vector<std::string> notes;       // said once loaded ("12 cells below detection or empty left out")

    std::size_t size() const { return names.size(); }
    // Sample `i`'s composition as given, or anhydrous (normalised to 100 %).
    Comparable Composition(std::size_t i, bool anhydrous) const;
};

// What an oxide column's header says (case, spaces, units ignored): which compared oxide
// it holds (-1: none), and whether it is that oxide's uncertainty (1 or 2 sigma) or, for
// iron, a total given as Fe2O3.
struct OxideHeader {
    int oxide = -1;
    int sigma = 0;              // 0: the value; 1 or 2: its uncertainty at that many sigma
    bool fe2o3_total = false;   // Fe2O3T: FeOt is 0.8998 of it
    bool feo = false, fe2o3 = false;  // iron given as FeO or Fe2O3 apart (summed into FeOt)
};
OxideHeader MatchOxideHeader(const std::string& header);

// The rows of a CSV text: delimiter (comma, semicolon or tab) found from the header line,
// quoted fields, a UTF-8 byte-order mark dropped. False with `error` when it is not CSV.
bool ParseCsvRows(const std::string& text, std::vector<std::vector<std::string>>& rows, std::string& error);

// Reads a samples file (.csv, .tsv, .txt as CSV; .xlsx by its first sheet, or `sheet`).
// False with `error` saying what is wrong: unreadable, no header, no oxide the runs know
// (listing the columns found), no sample.
bool ReadSamples(const std::string& path, SampleTable& table, std::string& error, const std::string& sheet = "");

// A sample's value of a run's melt column ("Melt SiO2", "Melt FeOt", "Melt MgO
// (anhydrous)", "Melt Mg#", "Melt Na2O+K2O", "Melt A/CNK", "Melt A/NK"): as given, or
// anhydrous where the column is; NaN for a column samples have no value of (another
// part's column, a mass, FeO or Fe2O3 apart, one the sample lacks).
double SampleColumnValue(const SampleTable& table, std::size_t sample, const std::string& column);
// Its 1 sigma in that column, where the sample states one for an oxide (scaled as the
// oxide is, anhydrous); NaN otherwise.
double SampleColumnSigma(const SampleTable& table, std::size_t sample, const std::string& column);
