#pragma once
// Loading a simulator workbook into a Run: all or nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "event_log.h"
#include "run.h"

class PhaseColors;

// Loads the workbook at `path`. On success `out` is the new run and every new phase has
// a colour; on failure `out` is left as it was. `messages` holds what the load has to say
// (why it failed, what it had to assume), for the caller to show or log.
// What a run may take in memory once loaded, unless asked otherwise. Every step holds
// every phase column, so a hostile header of thousands of phases over many rows would
// otherwise take all there is; a 20,000-step run takes about 40 MiB.
constexpr std::uint64_t kRunMemoryLimit = 512ull << 20;
struct LoadOptions {
    bool keep_columns = true;  // every column of the sheet, for exploring (Run::columns)
    // Bytes the run's steps and columns may take (a viewer near its own budget asks less).
    std::uint64_t memory_limit = kRunMemoryLimit;
};
bool LoadRun(const std::string& path, Run& out, PhaseColors& colors, std::vector<LogMessage>& messages,
             LoadOptions options = {});

// Phase name of a phase-column header: the last two space-separated words ending with
// the first '}'. Returns false when the header does not have that form.
bool ParsePhaseName(const std::string& header, std::string& name);
