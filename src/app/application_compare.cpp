// The application's side of comparing runs: the Compare tab's chambers, each a kept
// picture of its own placed into the frame, and the comparison as a figure and as the
// pictures of an export.

#include <algorithm>
#include <cmath>

#include "application.h"
#include "comparison_picture.h"
#include "settings_store.h"

// Draws one picture of a comparison export into comparison_target, with the step taken from the
// shown run's cursor. It returns false before drawing anything when a listed run is no longer
// among the open ones or its drawing cannot be made.
bool Application::DrawComparisonStep() {
    std::vector<const Run*> plain;
    std::vector<ComparedRun> compared;
    for (int index : comparison_runs) {
        // The sign is tested before the cast, since a negative index would turn into a huge
        // unsigned one.
        if (index < 0 || static_cast<std::size_t>(index) >= runs.size()) return false;
        OpenRun& open = *runs[static_cast<std::size_t>(index)];
        if (!MakeDrawing(open)) return false;
        plain.push_back(&open.run);
        // Step 1 and `reached` are only placeholders: the loop below overwrites both once the
        // steps are linked.
        compared.push_back({&open.run, open.drawing, 1, true});
    }
    // `plain` and `compared` are filled in the same order, so steps[i] belongs to compared[i].
    const std::vector<TemperatureMatch> steps = LinkedSteps(plain, Shown().cursor.step, settings.compare_by_step);
    for (std::size_t i = 0; i < compared.size(); ++i) {
        compared[i].step = steps[i].step;
        compared[i].reached = steps[i].reached;
    }
    const bool drawn = DrawComparisonPicture(renderer, PictureGui(1), comparison_parts, comparison_target, compared, colors,
                                             settings, comparison_figure,
                                             {settings.compare_by_step, settings.compare_own_scale});
    // The comparison goes through the window's own renderer, so the shown run's drawing is put
    // back whether or not the picture succeeded.
    renderer.Show(Shown().drawing);
    return drawn;
}

// Width and height fall back separately: a set width with a height of 0 gives that width, clamped,
// by 768.
PictureOptions Application::ComparisonFigure() const {
    PictureOptions figure;
    figure.width = settings.figure_width > 0 ? std::clamp(settings.figure_width, kFigureMin, kFigureMax) : 1366;
    figure.height = settings.figure_height > 0 ? std::clamp(settings.figure_height, kFigureMin, kFigureMax) : 768;
    figure.key = settings.figure_key;
    return figure;
}

// Takes the runs and steps from last_compared, as the tab last drew them, and does not link them
// again. The shown run's step serves only for the file name and the log text.
bool Application::SaveComparisonFigure() {
    if (last_compared.size() < 2) {
        log.AddLog("\nComparison figure not saved: the Compare tab shows fewer than two runs.", Warning);
        return false;
    }
    std::vector<ComparedRun> compared;
    for (const ViewRequests::ComparedChamber& chamber : last_compared) {
        if (chamber.run < 0 || static_cast<std::size_t>(chamber.run) >= runs.size()) return false;
        OpenRun& open = *runs[static_cast<std::size_t>(chamber.run)];
        if (!MakeDrawing(open)) return false;
        compared.push_back({&open.run, open.drawing, chamber.step, chamber.reached});
    }
    const PictureOptions figure = ComparisonFigure();
    const std::string what = "Comparison figure of step " + std::to_string(Shown().cursor.step);
    // Targets of their own, released once written: a figure may be far larger than the window.
    FrameTarget picture;
    std::vector<std::unique_ptr<FrameTarget>> parts;
    const bool drawn = DrawComparisonPicture(renderer, PictureGui(1), parts, picture, compared, colors, settings, figure,
                                             {settings.compare_by_step, settings.compare_own_scale});
    renderer.Show(Shown().drawing);
    if (!drawn) {
        log.AddLog("\n" + what + " not saved: a picture of " + std::to_string(figure.width) + " x " +
                       std::to_string(figure.height) + " pixels cannot be drawn here.",
                   CriticalError);
        return false;
    }
    return WritePicture(picture, "compare_" + std::to_string(Shown().cursor.step), what, SavedFrom::Figure);
}

// Keeps one picture for each chamber position and redraws it only when something it was drawn from
// has changed. PlaceCompared() later copies these pictures into the frame.
void Application::DrawCompared(const std::vector<ViewRequests::ComparedChamber>& chambers, int width, int fb_width) {
    if (chambers.empty()) {
        compared_pictures.clear();  // their buffers are not kept while the tab is not shown
        return;
    }
    // Chamber sizes are in window units and pictures in framebuffer pixels: a window 1280 wide
    // with a framebuffer of 2560 gives 2, so a chamber 400 wide becomes a picture of 800.
    const float scale = width > 0 ? static_cast<float>(fb_width) / static_cast<float>(width) : 1.0f;
    compared_pictures.resize(chambers.size());
    // The settings are compared as one text, so a change to any setting written in it redraws all
    // the chambers.
    const std::string drawn_with = SettingsText(settings);
    for (std::size_t i = 0; i < chambers.size(); ++i) {
        const ViewRequests::ComparedChamber& chamber = chambers[i];
        if (chamber.run < 0 || static_cast<std::size_t>(chamber.run) >= runs.size() || chamber.width < 16 ||
            chamber.height < 16)
            continue;
        OpenRun& open = *runs[static_cast<std::size_t>(chamber.run)];
        ComparedPicture& picture = compared_pictures[i];
        PictureOptions options;
        options.width = static_cast<int>(std::lround(chamber.width * scale));
        options.height = static_cast<int>(std::lround(chamber.height * scale));
        options.mass_scale = chamber.mass_scale;
        // The run is matched by its id, as an index may name another run after one is closed. A
        // null target means never drawn or last failed, so it is tried again.
        if (picture.target && picture.run == open.id && picture.generation == open.plots.generation &&
            picture.step == chamber.step && picture.width == options.width && picture.height == options.height &&
            picture.mass_scale == options.mass_scale && picture.settings == drawn_with)
            continue;
        if (!MakeDrawing(open)) continue;
        if (!picture.target) picture.target = std::make_unique<FrameTarget>();
        renderer.Show(open.drawing);
        if (DrawChamberPicture(renderer, PictureGui(1), *picture.target, open.run, colors, chamber.step, settings,
                               options)) {
            // The key is recorded only after a successful drawing; otherwise a failed picture
            // would pass for a current one in the next frame.
            picture.run = open.id;
            picture.generation = open.plots.generation;
            picture.step = chamber.step;
            picture.width = options.width;
            picture.height = options.height;
            picture.mass_scale = options.mass_scale;
            picture.settings = drawn_with;
        } else {
            picture.target.reset();
        }
    }
    // With no run open there is no shown drawing to return to, so the renderer is given null.
    renderer.Show(runs.empty() ? nullptr : Shown().drawing);
}

// Uses the same scale and the same 16-unit minimum as DrawCompared(), so a picture lands at its
// drawn size and one skipped there as too small is not placed here.
void Application::PlaceCompared(const std::vector<ViewRequests::ComparedChamber>& chambers, int width, int fb_width) {
    const float scale = width > 0 ? static_cast<float>(fb_width) / static_cast<float>(width) : 1.0f;
    for (std::size_t i = 0; i < chambers.size() && i < compared_pictures.size(); ++i)
        if (compared_pictures[i].target && chambers[i].width >= 16 && chambers[i].height >= 16)
            target.Place(*compared_pictures[i].target, static_cast<int>(std::lround(chambers[i].x * scale)),
                         static_cast<int>(std::lround(chambers[i].y * scale)));
}
