/*
 * Draws several open runs beside one another, either as separate chamber pictures kept between
 * frames or as one figure. For the frame, Draw renews the kept pictures whose inputs differ and
 * Place then copies them, pairing picture and chamber by list position, so both need the same list
 * and scale. For a figure, LinkedStepsOf gives each run its step and DrawFigure takes those steps
 * in the order of the runs. Both ways use the drawings and colours held by the open runs.
 */
#include "compared_pictures.h"

#include <algorithm>
#include <cmath>

#include "settings_store.h"

std::vector<TemperatureMatch> ComparedPictures::LinkedStepsOf(const std::vector<int>& run_indices, int step,
                                                              bool by_step) const {
    std::vector<const Run*> plain;
    for (int index : run_indices) {
        // One index out of range empties the whole answer, since leaving out just that run would
        // shift later steps onto the wrong runs.
        if (index < 0 || static_cast<std::size_t>(index) >= runs.Count()) return {};
        plain.push_back(&runs.At(static_cast<std::size_t>(index)).run);
    }
    return LinkedSteps(plain, step, by_step);
}

bool ComparedPictures::DrawFigure(const std::vector<int>& run_indices, const std::vector<TemperatureMatch>& steps,
                                  OffscreenGui& gui, const ViewSettings& settings, const PictureOptions& figure,
                                  FrameTarget& target, std::vector<std::unique_ptr<FrameTarget>>& parts,
                                  std::string* title) {
    // Steps pair with runs by position; this also turns away the empty list LinkedStepsOf returns
    // for a bad index.
    if (steps.size() != run_indices.size()) return false;
    std::vector<ComparedRun> compared;
    for (std::size_t i = 0; i < run_indices.size(); ++i) {
        const int index = run_indices[i];
        if (index < 0 || static_cast<std::size_t>(index) >= runs.Count()) return false;
        OpenRun& open = runs.At(static_cast<std::size_t>(index));
        if (!runs.MakeDrawing(open)) return false;
        // The entry points at the run inside the open runs, so that run must stay open until the
        // figure is drawn.
        compared.push_back({&open.run, open.drawing, steps[i].step, steps[i].reached});
    }
    const ComparisonOptions options{settings.compare_by_step, settings.compare_own_scale};
    // Set before drawing, so the title is filled in even when the drawing then fails.
    if (title) *title = ComparisonPictureTitle(compared, options);
    return DrawComparisonPicture(renderer, gui, parts, target, compared, runs.Colors(), settings, figure, options);
}

PictureOptions ComparedPictures::FigureOptions(const ViewSettings& settings) {
    PictureOptions figure;
    // Only a positive size is clamped; otherwise an unset 0 would become kFigureMin instead of the
    // default.
    figure.width = settings.figure_width > 0 ? std::clamp(settings.figure_width, kFigureMin, kFigureMax) : 1366;
    figure.height = settings.figure_height > 0 ? std::clamp(settings.figure_height, kFigureMin, kFigureMax) : 768;
    figure.key = settings.figure_key;
    return figure;
}

void ComparedPictures::Draw(const std::vector<ViewRequests::ComparedChamber>& chambers, OffscreenGui& gui,
                            const ViewSettings& settings, float scale) {
    if (chambers.empty()) {
        pictures.clear();  // their buffers are not kept while the tab is not shown
        return;
    }
    // Shrinking frees the targets of dropped places; new places start without a target and so are
    // drawn below.
    pictures.resize(chambers.size());
    const std::string drawn_with = SettingsText(settings);
    for (std::size_t i = 0; i < chambers.size(); ++i) {
        const ViewRequests::ComparedChamber& chamber = chambers[i];
        // Place applies the same 16-unit floor, so a chamber too small to be redrawn is not shown
        // either.
        if (chamber.run < 0 || static_cast<std::size_t>(chamber.run) >= runs.Count() || chamber.width < 16 ||
            chamber.height < 16)
            continue;
        OpenRun& open = runs.At(static_cast<std::size_t>(chamber.run));
        Picture& picture = pictures[i];
        PictureOptions options;
        // Rounded to whole framebuffer pixels, halves away from zero: 301 units at scale 1.5 give
        // 451.5, so 452.
        options.width = static_cast<int>(std::lround(chamber.width * scale));
        options.height = static_cast<int>(std::lround(chamber.height * scale));
        options.mass_scale = chamber.mass_scale;
        // The target is tested first because a new place, or one whose last drawing failed, has
        // none. The run is compared by id, not index, so another run that takes over the same
        // index is drawn anew.
        if (picture.target && picture.run == open.id && picture.generation == open.plots.generation &&
            picture.step == chamber.step && picture.width == options.width && picture.height == options.height &&
            picture.mass_scale == options.mass_scale && picture.settings == drawn_with)
            continue;
        if (!runs.MakeDrawing(open)) continue;
        if (!picture.target) picture.target = std::make_unique<FrameTarget>();
        if (DrawChamberPicture(renderer, gui, *picture.target, *open.drawing, open.run, runs.Colors(), chamber.step,
                               settings, options)) {
            // What was drawn is recorded only on success, so a later call can skip the work only
            // for a finished picture.
            picture.run = open.id;
            picture.generation = open.plots.generation;
            picture.step = chamber.step;
            picture.width = options.width;
            picture.height = options.height;
            picture.mass_scale = options.mass_scale;
            picture.settings = drawn_with;
        } else {
            // Without a target, Place has nothing to copy and the next Draw tries again.
            picture.target.reset();
        }
    }
}

void ComparedPictures::Place(FrameTarget& frame, const std::vector<ViewRequests::ComparedChamber>& chambers,
                             float scale) const {
    // Bounded by both lists, as this one may be longer than the list last given to Draw.
    for (std::size_t i = 0; i < chambers.size() && i < pictures.size(); ++i)
        if (pictures[i].target && chambers[i].width >= 16 && chambers[i].height >= 16)
            frame.Place(*pictures[i].target, static_cast<int>(std::lround(chambers[i].x * scale)),
                        static_cast<int>(std::lround(chambers[i].y * scale)));
}
