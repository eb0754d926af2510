#pragma once
// The export session: every chosen step of the shown run as images or one movie, filmed
// from the window, the chamber figure or the comparison figure; started, advanced one
// step a frame (each step's picture captured), finished or cancelled. Its progress and
// the note its end leaves are in the status the window shows.

#include <memory>
#include <string>
#include <vector>

#include "chamber_picture.h"
#include "chamber_renderer.h"
#include "compared_pictures.h"
#include "event_log.h"
#include "frame_target.h"
#include "image_export.h"
#include "offscreen_gui.h"
#include "open_runs.h"
#include "view_settings.h"
#include "views.h"

class ExportSession {
public:
    ExportSession(Elog& log, ExportStatus& status) : log(log), status(status) {}
    ~ExportSession();
    ExportSession(const ExportSession&) = delete;
    ExportSession& operator=(const ExportSession&) = delete;

    // What each step's picture is.
    enum class Film { Window, ChamberFigure, Comparison };
    struct Plan {
        std::string folder, name;
        ExportKind kind = ExportKind::Png;
        Film film = Film::Window;
        int width = 0, height = 0;        // each picture's size
        PictureOptions figure;            // the chamber or comparison figure filmed
        std::vector<int> compared_runs;   // Film::Comparison: the open runs, by index
    };
    // Starts exporting the steps the settings choose of a run of `step_count` steps,
    // shown at `shown_step` (which Finish gives back); false (said in the log and the
    // status) when there is no such step or the folder cannot be made.
    bool Start(const Plan& plan, const ViewSettings& settings, int step_count, int shown_step);
    bool Running() const { return job != nullptr; }
    // Whether the shown run's step follows the export's (the window or the comparison it
    // leads is filmed); a chamber figure is drawn apart and leaves the window as it is.
    bool MovesTheShownStep() const { return job && plan.film != Film::ChamberFigure; }
    // Whether each image is the window's frame (else a picture of its own).
    bool FilmsTheWindow() const { return job && plan.film == Film::Window; }
    // The step this frame films.
    int Step() const { return job ? job->Step() : 0; }
    // The job's progress into the status.
    void UpdateStatus();
    // Films this frame's step: the window's frame as drawn in `window` (fb_* its size), or
    // the figure drawn here. False once the export is over (Finish then).
    bool Capture(const FrameTarget& window, int fb_width, int fb_height, ChamberRenderer& renderer, OffscreenGui& gui,
                 OpenRuns& runs, ComparedPictures& compared, const ViewSettings& settings);
    // Waits for the last writes, logs how it ended; returns the step shown before it.
    int Finish();
    void Cancel();

private:
    Elog& log;
    ExportStatus& status;
    Plan plan;
    std::unique_ptr<ImageExport> job;
    int step_before = 1;
    // The figure filmed, drawn into targets of their own (a figure may be far larger than
    // the window): released when the export ends.
    std::unique_ptr<FrameTarget> figure_target;
    std::vector<std::unique_ptr<FrameTarget>> comparison_parts;
};
