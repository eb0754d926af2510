#pragma once
// One run open in the viewer: the run as loaded, its own step and plot series, the file's
// watch, and its drawing, built when the run is first shown and kept while it is open.

#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include "chamber_renderer.h"
#include "file_watch.h"
#include "phase_colors.h"
#include "plot_series.h"
#include "run.h"

// A drawing whose geometry a worker builds (a long run's first show): the colours it is
// built with and the memory the viewer held when it began.
struct PendingDrawing {
    std::future<ChamberRenderer::Geometry> geometry;
    PhaseColors colors;
    std::uint64_t before = 0;
};

struct OpenRun {
    std::uint64_t id = 0;   // unique while the viewer runs: its plots' view is kept under it
    std::string absolute;   // the workbook's absolute path: one open run per file
    Run run;
    Cursor cursor;
    PlotSeries plots;
    FileWatch watch;
    std::shared_ptr<RunDrawing> drawing;  // null until first shown
    std::string reload_failure;  // why the last reload failed ("" when it did not)
    // Last: it goes first, waiting for its worker, which reads `run`.
    std::unique_ptr<PendingDrawing> pending;
};
