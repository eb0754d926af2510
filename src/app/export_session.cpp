/*
 * Runs one export at a time, handing its job one picture per step. Start checks the request and
 * creates the job, Capture is then called once a frame until it returns false, and Finish releases
 * the job and gives back the step to show again. The job pointer is the shared state: while it is
 * null, the other calls change nothing. A refused or ended export is told both in the log and in
 * the status note.
 */
#include "export_session.h"

#include <algorithm>

#include "export_names.h"

ExportSession::~ExportSession() {
    // Cancelled first, so that Finish ends the job early rather than completing it; the outcome is
    // not logged here.
    if (job) {
        job->Cancel();
        job->Finish();
    }
}

bool ExportSession::Start(const Plan& asked, const ViewSettings& settings, int step_count, int shown_step) {
    if (job) return false;
    std::vector<int> steps = StepsIn({settings.export_first, settings.export_last, settings.export_stride}, step_count);
    if (steps.empty()) {
        // The leading line break is for the log, and substr(1) drops it for the status note. With
        // first 20, last 0 and 12 steps, the text reads "no step from 20 to 12".
        const std::string why = "\nNot exported: no step from " + std::to_string(settings.export_first) + " to " +
                                std::to_string(settings.export_last > 0 ? settings.export_last : step_count) + ".";
        log.AddLog(why, Warning);
        status.note = why.substr(1);
        status.note_severity = Warning;
        return false;
    }
    // The upper limit depends on the kind, as a GIF has its own maximum.
    const int fps = std::clamp(settings.export_fps, kFpsMin, asked.kind == ExportKind::Gif ? kGifFpsMax : kFpsMax);
    // Built in a local first: if the folder fails, the member stays null, so Running() is false
    // and the earlier plan and step are untouched.
    auto started = std::make_unique<ImageExport>(asked.folder, asked.name, std::move(steps), step_count, asked.kind,
                                                 asked.width, asked.height, fps);
    if (!started->Ok()) {
        log.AddLog(started->FolderError(), CriticalError);
        status.note = started->FolderError().substr(1);
        status.note_severity = CriticalError;
        return false;
    }
    plan = asked;
    status.note.clear();
    status.movie = asked.kind != ExportKind::Png;
    step_before = shown_step;
    job = std::move(started);
    return true;
}

void ExportSession::UpdateStatus() {
    // Without a job the status keeps its last figures; Finish is what clears `running`.
    if (!job) return;
    status.running = true;
    status.step = job->Step();
    status.total = job->Total();
    status.written = job->Written();
    status.elapsed_seconds = job->ElapsedSeconds();
    status.folder = job->Folder();
}

bool ExportSession::Capture(const FrameTarget& window, int fb_width, int fb_height, ChamberRenderer& renderer,
                            OffscreenGui& gui, OpenRuns& runs, ComparedPictures& compared, const ViewSettings& settings) {
    if (!job) return false;
    switch (plan.film) {
        case Film::Comparison: {
            // The comparison of this step, not the window.
            if (!figure_target) figure_target = std::make_unique<FrameTarget>();
            // The step comes from the shown run's cursor, not from the job, so the caller must
            // have moved the shown run to Step() before this call.
            const std::vector<TemperatureMatch> steps =
                compared.LinkedStepsOf(plan.compared_runs, runs.Shown().cursor.step, settings.compare_by_step);
            std::string title;
            // A failed drawing skips the job's Capture and returns false, which the caller treats
            // like the end of the export.
            return compared.DrawFigure(plan.compared_runs, steps, gui, settings, plan.figure, *figure_target,
                                       comparison_parts, &title) &&
                   job->Capture(figure_target->ResolvedFramebuffer(), plan.figure.width, plan.figure.height, title);
        }
        case Film::ChamberFigure: {
            // The chamber figure of this step, not the window.
            OpenRun& shown = runs.Shown();
            if (!figure_target) figure_target = std::make_unique<FrameTarget>();
            // The order matters: MakeDrawing must succeed before shown.drawing is dereferenced in
            // the next operand.
            return runs.MakeDrawing(shown) &&
                   DrawChamberPicture(renderer, gui, *figure_target, *shown.drawing, shown.run, runs.Colors(),
                                      job->Step(), settings, plan.figure) &&
                   job->Capture(figure_target->ResolvedFramebuffer(), plan.figure.width, plan.figure.height,
                                PictureCaption(shown.run, job->Step()));
        }
        case Film::Window:
            break;
    }
    // The window's frame must already be drawn by now, since this only reads its resolved
    // framebuffer.
    return job->Capture(window.ResolvedFramebuffer(), fb_width, fb_height);
}

int ExportSession::Finish() {
    // A repeated call is harmless and returns the same step again.
    if (!job) return step_before;
    const ExportMessage message = DescribeExport(job->Finish());
    // From here Running() is false and Start accepts a new export; the figure targets are released
    // with the job.
    job.reset();
    comparison_parts.clear();
    figure_target.reset();
    log.AddLog(message.text, static_cast<Severity>(message.severity));
    status.running = false;
    status.note = message.text.substr(1);
    status.note_severity = message.severity;
    return step_before;
}

void ExportSession::Cancel() {
    // The job is kept, so Running() stays true until Finish is called.
    if (job) job->Cancel();
}
