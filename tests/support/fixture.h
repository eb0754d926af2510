#pragma once
// Test helpers: a temporary folder, and small simulator workbooks with a compact layout.
//
// The compact layout: columns 1-25 as the simulator writes them, cumulate pairs for
// olivine {1} (26, 27) and feldspar {1} (28, 29), recharge clinopyroxene {1} (30),
// wallrock quartz {1} (31); the melt composition from column 32 (F), the recharge melt
// composition from F + 16, the wallrock melt composition from F + 33, and a trailing
// column F + 49 that the reader never names.

#include <cstdint>
#include <string>
#include <vector>

#include "phase_colors.h"
#include "run.h"
#include "run_loader.h"
#include "xlsx_writer.h"

namespace fixture {

class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return dir; }
    std::string File(const std::string& name) const { return dir + "/" + name; }

private:
    std::string dir;
};

constexpr std::uint32_t kF = 32;

// Header row of the compact layout.
xlsxw::RowSpec Header();

// A data row: ID, run mode, event and cells given as (column, stored text); a text
// starting with '\'' is stored as a text cell (without the quote).
struct Data {
    std::uint32_t row;
    std::string event;
    std::vector<std::pair<std::uint32_t, std::string>> cells;
    std::string mode = "isobaric";
    std::string id = "1";
};
xlsxw::RowSpec Row(const Data& data);

// Writes header + rows to `path`; returns the path.
std::string Write(const std::string& path, const std::vector<xlsxw::RowSpec>& rows, bool shared_strings = true);

// A complete data row for the given event with a magma mass, so that it loads.
Data Plain(std::uint32_t row, const std::string& event, double magma_mass = 100);

// A run, the colour table it was loaded with and what the last load said. A failed load
// leaves the run as it was: that is the loader's promise, not the fixture's.
struct Model {
    Run run;
    PhaseColors colors;
    std::vector<LogMessage> messages;
    bool Load(const std::string& path) { return LoadRun(path, run, colors, messages); }
    // The last load's message texts, in order.
    std::vector<std::string> Texts() const;
};

// Log entries added since `mark` (a size of the event log taken earlier).
std::vector<std::string> LogSince(const Elog& log, std::size_t mark);

}  // namespace fixture
