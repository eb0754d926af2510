#pragma once
// Writes a realistic simulator run: a wallrock row, the liquidus step, fractional
// crystallisation steps with assimilation (AFC) and recharge (RFC) events and their
// companion rows, a few rows the reader skips, cumulate, recharge and wallrock phases
// (one of them missing from the colour table) and the three composition blocks.

#include <string>
#include <vector>

#include "xlsx_writer.h"

namespace gen {

struct RunLayout {
    std::vector<std::string> cumulate_phases, recharge_phases, wallrock_phases;
    int phase_columns() const {
        return static_cast<int>(2 * cumulate_phases.size() + recharge_phases.size() + wallrock_phases.size());
    }
    int composition_column() const { return 26 + phase_columns(); }
    int last_column() const { return composition_column() + 49; }  // one trailing column
};

const RunLayout& DefaultLayout();

// Rows 1 to the end of a run with `steps` model steps; without `wallrock`, a run of
// fractional crystallisation and recharge alone (no wallrock, no AFC step).
std::vector<xlsxw::RowSpec> GenerateRun(int steps, bool wallrock = true);

// Writes the run as a workbook; false on failure.
bool WriteRun(const std::string& path, int steps, bool wallrock = true);

}  // namespace gen
