#pragma once
// Loading a simulator workbook into a Run: all or nothing.

#include <string>
#include <vector>

#include "event_log.h"
#include "run.h"

class PhaseColors;

// Loads the workbook at `path`. On success `out` is the new run and every new phase has
// a colour; on failure `out` is left as it was. `messages` holds what the load has to say
// (why it failed, what it had to assume), for the caller to show or log.
struct LoadOptions {
    bool keep_columns = true;  // every column of the sheet, for exploring (Run::columns)
};
bool LoadRun(const std::string& path, Run& out, PhaseColors& colors, std::vector<LogMessage>& messages,
             LoadOptions options = {});

// Phase name of a phase-column header: the last two space-separated words ending with
// the first '}'. Returns false when the header does not have that form.
bool ParsePhaseName(const std::string& header, std::string& name);
