#pragma once
// Compared pictures: the Compare tab's chambers, each a picture of its own drawn anew only
// when what shows in it changes (run, step, settings, size, scale) and placed into the
// frame, and the comparison as one figure (for a file or each step of an export).

#include <memory>
#include <string>
#include <vector>

#include "chamber_renderer.h"
#include "comparison_picture.h"
#include "frame_target.h"
#include "offscreen_gui.h"
#include "open_runs.h"
#include "view_settings.h"
#include "views.h"

class ComparedPictures {
public:
    ComparedPictures(OpenRuns& runs, ChamberRenderer& renderer) : runs(runs), renderer(renderer) {}

    // Draws the compared chambers that changed into their pictures (`scale`: framebuffer
    // pixels a GUI unit); none are kept while none are shown.
    void Draw(const std::vector<ViewRequests::ComparedChamber>& chambers, OffscreenGui& gui,
              const ViewSettings& settings, float scale);
    // Copies each drawn picture into `frame`, where the tab shows it.
    void Place(FrameTarget& frame, const std::vector<ViewRequests::ComparedChamber>& chambers, float scale) const;

    // The comparison of open runs `run_indices` (by index), each at its step in `steps`,
    // into `target` at `figure`'s size; `parts` holds each chamber's picture. False when
    // a run cannot be drawn or a target cannot be made. `title`, when given, receives the
    // runs' titles whole (the file's title).
    bool DrawFigure(const std::vector<int>& run_indices, const std::vector<TemperatureMatch>& steps, OffscreenGui& gui,
                    const ViewSettings& settings, const PictureOptions& figure, FrameTarget& target,
                    std::vector<std::unique_ptr<FrameTarget>>& parts, std::string* title = nullptr);
    // The steps of those runs led by the first at `step`, as the settings link them.
    std::vector<TemperatureMatch> LinkedStepsOf(const std::vector<int>& run_indices, int step, bool by_step) const;

    // The comparison figure's size and key as the settings ask (1366 x 768 when no figure
    // size is set).
    static PictureOptions FigureOptions(const ViewSettings& settings);

private:
    struct Picture {
        std::unique_ptr<FrameTarget> target;
        std::uint64_t run = 0, generation = 0;
        int step = 0, width = 0, height = 0;
        float mass_scale = 1;
        std::string settings;  // the view settings drawn with, as the settings file has them
    };
    OpenRuns& runs;
    ChamberRenderer& renderer;
    std::vector<Picture> pictures;
};
