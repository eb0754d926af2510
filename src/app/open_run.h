#pragma once
// One run open in the viewer: the run as loaded, its own step and plot series, the file's
// watch, and its drawing, built when the run is first shown and kept while it is open.

#include <cstdint>
#include <memory>
#include <string>

#include "chamber_renderer.h"
#include "file_watch.h"
#include "plot_series.h"
#include "run.h"

struct OpenRun {
    std::uint64_t id = 0;   // unique while the viewer runs: its plots' view is kept under it
    std::string absolute;   // the workbook's absolute path: one open run per file
    Run run;
    Cursor cursor;
    PlotSeries plots;
    FileWatch watch;
    std::shared_ptr<RunDrawing> drawing;  // null until first shown
    std::string reload_failure;  // why the last reload failed ("" when it did not)
};
