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

// What a generated run is like. The defaults give the project's usual run: the same one
// every time.
struct RunOptions {
    int steps = 120;
    bool wallrock = true;         // without: fractional crystallisation and recharge alone
    unsigned long long seed = 0;  // 0: the usual run; another: another run of the same kind
    // Cumulate phases: 0 the usual eleven, else that many (the usual ones first, then
    // more, named as the simulator names them), each crystallising from its own temperature.
    int phases = 0;
    // Each phase crystallises only over a window of temperatures of its own: phases appear
    // and vanish step by step, so that the pile's layers change colours all the way up.
    bool windows = false;
    int afc_every = 7, rfc_every = 23;  // an assimilation (recharge) step every so many steps
};

// Rows 1 to the end of a run.
std::vector<xlsxw::RowSpec> GenerateRun(const RunOptions& options);
// The usual run of `steps` steps, with or without wallrock.
std::vector<xlsxw::RowSpec> GenerateRun(int steps, bool wallrock = true);

// Writes the run as a workbook; false on failure.
bool WriteRun(const std::string& path, const RunOptions& options);
bool WriteRun(const std::string& path, int steps, bool wallrock = true);

}  // namespace gen
