#pragma once
// Runs side by side as one picture: each run's chamber as its own chamber picture (at one
// mass scale, or each at its own), titled with its run, step and magma temperature, and
// one colour key for all. The viewer's comparison figure and varnok-render --compare both
// draw it here.

#include <memory>
#include <string>
#include <vector>

#include "chamber_picture.h"
#include "comparison_layout.h"

struct ComparedRun {
    const Run* run = nullptr;
    std::shared_ptr<RunDrawing> drawing;  // its drawing, built
    int step = 1;
    bool reached = true;  // it has a step where the leading run is
};

struct ComparisonOptions {
    bool by_step = false;    // the runs follow the first's step number (else its magma temperature)
    bool own_scale = false;  // each run to its own mass scale (else all to the largest)
    // The magma temperature the runs were matched at, when one was asked for (NaN: the
    // first run's at its step).
    double at_celsius = __builtin_nan("");
};

// Each run's title, as the picture shows it before it is fitted to its column.
std::vector<ComparisonTitle> ComparisonTitles(const std::vector<ComparedRun>& runs, const ComparisonOptions& options);
// The titles whole in one line ("a.xlsx, step 3/9, 1100 °C; b.xlsx, ..."): the file's title.
std::string ComparisonPictureTitle(const std::vector<ComparedRun>& runs, const ComparisonOptions& options);

// The title band's height for this GUI's font: two lines.
float ComparisonTitleHeight(OffscreenGui& gui);
// The gap between compared chambers.
constexpr float kComparedGap = 8;

// How wide each chamber's column is in that picture, its key (of the runs' last steps,
// where most phases show) beside them.
float ComparisonColumnWidth(OffscreenGui& gui, const std::vector<ComparedRun>& runs, const PhaseColors& colors,
                            const PictureOptions& picture);

// Draws the runs side by side into `target` (picture.width x picture.height, a key when
// picture.key), each chamber first drawn into a target of `parts` (made as needed), and
// resolves it. False when a target cannot be made.
bool DrawComparisonPicture(ChamberRenderer& renderer, OffscreenGui& gui, std::vector<std::unique_ptr<FrameTarget>>& parts,
                           FrameTarget& target, const std::vector<ComparedRun>& runs, const PhaseColors& colors,
                           const ViewSettings& settings, const PictureOptions& picture, const ComparisonOptions& options);
