/*
 * Turns steps of workbooks into PNG pictures, movies and vector figures, or into one picture or
 * figure handed back in memory. Render and RenderCompare load their runs, turn down a size the key
 * leaves too little room in, choose the step numbers and give WriteFrames a callback that draws
 * one frame; Render's vector figures follow in a second pass, once the raster pass has succeeded.
 * Raster pictures are all drawn into the one `target`, so each has to be read back, or its read
 * started, before the next is drawn. `colors`, `gui` and `drawing` are shared too: a call replaces
 * what an earlier one left there.
 */
#include "batch_render.h"

#include "vector_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <new>
#include <optional>
#include <vector>

#include "event_log.h"
#include "gl_window.h"
#include "image_writer.h"
#include "movie_writer.h"
#include "read_back.h"
#include "run_loader.h"
#include "run_names.h"

// The GUI made here has scale 1, the value gui_scale starts with, so the first Gui(1) finds a
// match and builds nothing.
BatchRenderer::BatchRenderer() {
    renderer.Initialize();
    gui = std::make_unique<OffscreenGui>(1.0f);
}

BatchRenderer::~BatchRenderer() = default;

// Keeps a single GUI and rebuilds it only when the scale changes. Scales out of range are pulled
// in: 0 becomes 1 and 9 becomes 4. A call with another scale destroys the GUI returned before, so
// ask again for each use instead of keeping the reference.
OffscreenGui& BatchRenderer::Gui(int text_scale) {
    text_scale = std::clamp(text_scale, 1, 4);
    if (text_scale != gui_scale) {
        // gui_scale is set only after the new GUI exists; if making it throws, the old GUI and its
        // scale still belong together.
        gui = std::make_unique<OffscreenGui>(static_cast<float>(text_scale));
        gui_scale = text_scale;
    }
    return *gui;
}

// Draws from the drawing BuildDrawing left, so `run` must be the run it was built from. With no
// drawing nothing is drawn, which is also the state after a successful Picture, since that
// releases it.
void BatchRenderer::DrawOnly(const Run& run, int step, const RenderOptions& options) {
    if (drawing) DrawChamberPicture(renderer, Gui(options.text_scale), target, *drawing, run, colors, step, options.settings, options.picture);
    FinishDrawing();
}

// Copies the given colours into the member, where they stay after the call. The room is checked
// before the drawing is built, so a size that cannot work costs no build.
bool BatchRenderer::Picture(const Run& run, const PhaseColors& given, int step, const RenderOptions& options,
                            Screenshot& shot, std::string& why) {
    colors = given;
    why = ChamberRoomProblem(Gui(options.text_scale), run, colors, step, options.picture);
    if (!why.empty()) return false;
    try {
        drawing = ChamberRenderer::Build(run, colors);
    } catch (const std::exception& e) {
        why = DrawingFailure(e);
        return false;
    }
    const bool drawn = DrawChamberPicture(renderer, Gui(options.text_scale), target, *drawing, run, colors, step,
                                          options.settings, options.picture);
    // The pixels are in `target` by now, so the drawing can go before they are read back.
    // Drawing() gives null from here until another one is built.
    drawing.reset();
    return ReadPicture(drawn, options, PictureCaption(run, step), shot, why);
}

// The common end of Picture and ComparePicture. It reads whatever `target` holds, so nothing else
// may be drawn there between their drawing and this call. `shot` is left as it was when `drawn` is
// false.
bool BatchRenderer::ReadPicture(bool drawn, const RenderOptions& options, const std::string& title, Screenshot& shot,
                                std::string& why) {
    if (!drawn) {
        why = "the picture of " + std::to_string(options.picture.width) + " x " + std::to_string(options.picture.height) +
              " pixels cannot be drawn here (too large for this OpenGL)";
        return false;
    }
    shot = ReadBackFramebuffer(target.ResolvedFramebuffer(), options.picture.width, options.picture.height);
    shot.dpi = options.dpi;
    shot.title = title;
    return true;
}

// Goes the same way as Picture up to the room check, but makes shapes instead of pixels: neither
// `drawing` nor `target` is touched.
bool BatchRenderer::VectorPicture(const Run& run, const PhaseColors& given, int step, const RenderOptions& options,
                                  Figure& figure, std::string& why) {
    colors = given;
    why = ChamberRoomProblem(Gui(options.text_scale), run, colors, step, options.picture);
    if (!why.empty()) return false;
    try {
        ChamberShapes shapes(run, colors);
        figure = ChamberFigureShapes(Gui(options.text_scale), shapes, run, colors, step, options.settings, options.picture);
    } catch (const std::exception& e) {
        why = DrawingFailure(e);
        return false;
    }
    figure.width_mm = options.width_mm;
    figure.height_mm = options.height_mm;
    return true;
}

// Paths are made absolute and normalised first, so that two spellings of one place compare alike:
// in /w, both "run.xlsx" and "x/../run.xlsx" become "/w/run.xlsx". This works on the text alone
// and does not follow symbolic links. PrepareCompared relies on getting one name for each
// workbook, in the same order.
std::vector<std::string> WorkbookNames(const std::vector<std::string>& workbooks) {
    std::vector<std::string> absolute;
    for (const std::string& workbook : workbooks) {
        std::error_code ec;
        const std::filesystem::path path = std::filesystem::absolute(workbook, ec);
        // A path that cannot be made absolute is used as given; naming a run is no reason to fail.
        absolute.push_back(ec ? workbook : path.lexically_normal().string());
    }
    return NamesApart(absolute);
}

// Static, so it can run before any BatchRenderer exists. A failed load is not reported here: `ok`
// and the messages travel with the run, and Render reports them as if it had loaded the workbook
// itself.
BatchRenderer::LoadedRun BatchRenderer::LoadAhead(const std::string& workbook, const RenderOptions& options) {
    LoadedRun loaded;
    loaded.workbook = workbook;
    // Render replaces its own colours with these, so the options given here should ask for the
    // same phase colours as those given to Render.
    loaded.colors.Choose(options.settings.phase_colours);
    loaded.ok = LoadRun(workbook, loaded.run, loaded.colors, loaded.messages, LoadOptions{false});
    return loaded;
}

BatchRenderer::Result BatchRenderer::Render(const std::string& workbook, const RenderOptions& options,
                                            const Progress& progress, const std::string& shown_name) {
    Result result;
    Run run;
    std::vector<LogMessage> messages;
    colors.Choose(options.settings.phase_colours);
    bool loaded = false;
    // The paths are compared as text: "./run.xlsx" does not match "run.xlsx", and that workbook is
    // then loaded afresh while the one loaded ahead stays held.
    if (ahead && ahead->workbook == workbook) {
        run = std::move(ahead->run);
        colors = std::move(ahead->colors);
        messages = std::move(ahead->messages);
        loaded = ahead->ok;
        // Its contents have been moved out, so it serves one Render only; a second one of the same
        // workbook loads it again.
        ahead.reset();
    } else {
        loaded = LoadRun(workbook, run, colors, messages, LoadOptions{false});
    }
    if (!loaded) {
        result.message = MessagesText(messages, Warning);
        if (result.message.empty()) result.message = "the workbook could not be loaded";
        return result;
    }
    if (!shown_name.empty()) run.name = shown_name;
    // Taken after shown_name has replaced the run's name, so that the files and the default folder
    // follow the name shown in the captions.
    const std::string name = OutputStem(run.name);
    try {
        drawing = ChamberRenderer::Build(run, colors);
    } catch (const std::exception& e) {
        result.message = DrawingFailure(e);
        return result;
    }
    // Steps are numbered from 1, so the count is also the last step's number.
    const int steps = static_cast<int>(run.StepCount());
    const std::vector<int> numbers = StepsIn(options.steps, steps);
    if (numbers.empty()) {
        result.message = "the steps asked for (from " + std::to_string(options.steps.first) +
                         ") lie beyond the run's last step, " + std::to_string(steps);
        return result;
    }
    // A key that leaves the chamber too little room: said, not drawn broken (the last
    // step's key is the longest).
    if (const std::string problem = ChamberRoomProblem(Gui(options.text_scale), run, colors, numbers.back(), options.picture);
        !problem.empty()) {
        result.message = problem;
        result.too_small = true;
        return result;
    }
    // Takes a place in `numbers`, not a step: with numbers {3, 5, 7}, draw(1) draws step 5.
    auto draw = [&](std::size_t i) {
        return DrawChamberPicture(renderer, Gui(options.text_scale), target, *drawing, run, colors, numbers[i], options.settings,
                                  options.picture);
    };
    // The digits in the file names come from the whole run's step count, not from the steps
    // chosen, so rendering a few steps names them just as rendering all would. Without a raster
    // format the result is set to ok here, which lets the vector pass below run.
    if (options.png || options.mp4 || options.gif)
        WriteFrames(name, name + "_render", numbers, StepDigits(steps), options, draw,
                    [&](std::size_t i) { return PictureCaption(run, numbers[i]); }, progress, result);
    else
        result.ok = true;
    if (result.ok && (options.svg || options.pdf)) {
        // WriteFrames may not have run, so the folder is worked out here as well, by the same
        // rule, and both passes write to one place.
        result.out_dir = options.out_dir.empty() ? name + "_render" : options.out_dir;
        WriteVectors(name, numbers, StepDigits(steps), run, options, result);
    }
    return result;
}

// `runs` and `compared` must already have one element for each workbook, since they are filled by
// index. On false they may be partly filled.
bool BatchRenderer::PrepareCompared(const std::vector<std::string>& workbooks, const RenderOptions& options,
                                    std::vector<Run>& runs, std::vector<ComparedRun>& compared, std::string& why,
                                    bool& too_small) {
    colors.Choose(options.settings.phase_colours);
    for (std::size_t i = 0; i < workbooks.size(); ++i) {
        std::vector<LogMessage> messages;
        if (!LoadRun(workbooks[i], runs[i], colors, messages, LoadOptions{false})) {
            why = workbooks[i] + ": " + MessagesText(messages, Warning);
            return false;
        }
        try {
            compared[i].drawing = ChamberRenderer::Build(runs[i], colors);
        } catch (const std::exception& e) {
            why = workbooks[i] + ": " + DrawingFailure(e);
            return false;
        }
        // Points into the caller's vector: `runs` must not grow or go away while `compared` is in
        // use.
        compared[i].run = &runs[i];
    }
    // Titles tell runs of one file name apart.
    const std::vector<std::string> names = WorkbookNames(workbooks);
    // Set once the runs are loaded and before a caller makes titles; RenderCompare also takes its
    // default folder from the first name.
    for (std::size_t i = 0; i < runs.size(); ++i) runs[i].name = names[i];
    // A key that leaves the chambers too little room: said, not drawn broken.
    const float column = ComparisonColumnWidth(Gui(options.text_scale), compared, colors, options.picture);
    // The width in the message is cut to whole pixels, so 99.7 is told as 99.
    if (column < kComparedColumnMin) {
        too_small = true;
        why = "the picture of " + std::to_string(options.picture.width) + " x " + std::to_string(options.picture.height) +
              " pixels leaves " + std::to_string(compared.size()) + " chambers " + std::to_string(static_cast<int>(column)) +
              " pixels each beside their key (" + std::to_string(kComparedColumnMin) +
              " at least): make it wider, or leave out --key";
        return false;
    }
    return true;
}

// Loads every workbook anew on each call. At least one is needed, because the first run leads the
// others when no temperature is given.
bool BatchRenderer::ComparePicture(const std::vector<std::string>& workbooks, const RenderOptions& options,
                                   const ComparisonOptions& comparison, int step, Screenshot& shot, std::string& why) {
    std::vector<Run> runs(workbooks.size());
    std::vector<ComparedRun> compared(workbooks.size());
    bool too_small = false;
    if (!PrepareCompared(workbooks, options, runs, compared, why, too_small)) return false;
    ComparisonOptions titled = comparison;
    // NaN stands for no temperature asked. It needs isnan, since NaN is unequal even to itself.
    if (!std::isnan(comparison.at_celsius)) {
        for (std::size_t r = 0; r < compared.size(); ++r) {
            const TemperatureMatch match = StepAtTemperature(runs[r], comparison.at_celsius);
            compared[r].step = match.step;
            compared[r].reached = match.reached;
        }
    } else {
        std::vector<const Run*> plain;
        for (const Run& run : runs) plain.push_back(&run);
        // The step goes through ClampStep for the first run before the others are linked to it.
        // The answers come in the order of `plain`, which is that of `compared`.
        const std::vector<TemperatureMatch> linked = LinkedSteps(plain, ClampStep(runs[0], step), comparison.by_step);
        for (std::size_t r = 0; r < compared.size(); ++r) {
            compared[r].step = linked[r].step;
            compared[r].reached = linked[r].reached;
        }
    }
    const bool drawn = DrawComparisonPicture(renderer, Gui(options.text_scale), parts, target, compared, colors,
                                             options.settings, options.picture, titled);
    return ReadPicture(drawn, options, ComparisonPictureTitle(compared, titled), shot, why);
}

// Works in two ways. Without temperatures, `numbers` holds steps of the first run; with them it
// holds places counted from 1, and options.steps is not read. For temperatures {1200, 1100, 1000}
// the numbers are {1, 2, 3}, and the frame numbered 2 shows each run at its step for 1100.
BatchRenderer::Result BatchRenderer::RenderCompare(const std::vector<std::string>& workbooks,
                                                   const RenderOptions& options, const ComparisonOptions& comparison,
                                                   const std::vector<double>& temperatures, const Progress& progress) {
    Result result;
    std::vector<Run> runs(workbooks.size());
    std::vector<ComparedRun> compared(workbooks.size());
    if (!PrepareCompared(workbooks, options, runs, compared, result.message, result.too_small)) return result;
    std::vector<const Run*> plain;
    for (const Run& run : runs) plain.push_back(&run);
    const int steps = runs[0].StepCount();
    std::vector<int> numbers;
    if (temperatures.empty()) {
        numbers = StepsIn(options.steps, steps);
        if (numbers.empty()) {
            result.message = "the steps asked for (from " + std::to_string(options.steps.first) +
                             ") lie beyond the first run's last step, " + std::to_string(steps);
            return result;
        }
    } else {
        for (std::size_t i = 0; i < temperatures.size(); ++i) numbers.push_back(static_cast<int>(i) + 1);
    }
    std::string title;  // the frame drawn last
    // Sets each run's step anew for this frame, then leaves the frame's title in `title` for the
    // title callback below.
    auto draw = [&](std::size_t i) {
        if (temperatures.empty()) {
            const std::vector<TemperatureMatch> linked = LinkedSteps(plain, numbers[i], comparison.by_step);
            for (std::size_t r = 0; r < compared.size(); ++r) {
                compared[r].step = linked[r].step;
                compared[r].reached = linked[r].reached;
            }
        } else {
            for (std::size_t r = 0; r < compared.size(); ++r) {
                const TemperatureMatch match = StepAtTemperature(runs[r], temperatures[i]);
                compared[r].step = match.step;
                compared[r].reached = match.reached;
            }
        }
        // The titles name the temperature asked for, not the first run's at its step.
        ComparisonOptions titled = comparison;
        if (!temperatures.empty()) titled.at_celsius = temperatures[i];
        title = ComparisonPictureTitle(compared, titled);
        return DrawComparisonPicture(renderer, Gui(options.text_scale), parts, target, compared, colors, options.settings, options.picture,
                                     titled);
    };
    const std::string first_name = OutputStem(runs[0].name);
    // The title callback ignores its index and gives the title of the last frame drawn. That holds
    // because WriteFrames asks for title(i) after draw(i) and before the next draw.
    WriteFrames("compare", first_name + "_compare", numbers,
                StepDigits(temperatures.empty() ? steps : static_cast<int>(temperatures.size())), options, draw,
                [&](std::size_t) { return title; }, progress, result);
    return result;
}

// Expects result.out_dir to be set and result.ok to be true on entry; it only ever turns ok to
// false.
void BatchRenderer::WriteVectors(const std::string& name, const std::vector<int>& numbers, int digits, const Run& run,
                                 const RenderOptions& options, Result& result) {
    std::error_code ec;
    std::filesystem::create_directories(result.out_dir, ec);
    if (ec || !std::filesystem::is_directory(result.out_dir)) {
        result.ok = false;
        result.message = "the folder " + result.out_dir + " could not be created" + (ec ? " (" + ec.message() + ")" : "");
        return;
    }
    // Built once and used for all the steps.
    ChamberShapes shapes(run, colors);
    // Settled before the loop, because the loop itself raises the count. Five steps as PNG and SVG
    // count 5, not 10; five as SVG and PDF alone count 5 too.
    const bool counted = result.pictures > 0;  // the raster pictures counted the steps already
    for (int step : numbers) {
        // Asked between steps only, so a stop never falls between one step's SVG and its PDF.
        if (stop && stop()) {
            result.ok = false;
            result.stopped = true;
            result.message = "stopped; the unfinished files were removed";
            return;
        }
        Figure figure = ChamberFigureShapes(Gui(options.text_scale), shapes, run, colors, step, options.settings, options.picture);
        figure.width_mm = options.width_mm;
        figure.height_mm = options.height_mm;
        for (VectorFormat format : {VectorFormat::Svg, VectorFormat::Pdf}) {
            if (!(format == VectorFormat::Svg ? options.svg : options.pdf)) continue;
            // Built from the PNG's name with the extension exchanged, so a step's files differ in
            // nothing else.
            const std::string path = std::filesystem::path(StepPictureName(result.out_dir, name, step, digits))
                                         .replace_extension(VectorExtension(format))
                                         .string();
            std::string why;
            if (!WriteFigure(path, figure, format, &why)) {
                result.ok = false;
                result.message = "the file " + path + " could not be written (" + why + ")";
                return;
            }
        }
        if (!counted) ++result.pictures;
    }
}

// Frames pass through in stages: draw(i) fills `target`, an asynchronous read copies it out, and
// `take` hands each finished read to the writers. result.ok is set at the very end, so the early
// returns leave it as it came, false from both callers.
void BatchRenderer::WriteFrames(const std::string& name, const std::string& default_dir, const std::vector<int>& numbers,
                                int digits, const RenderOptions& options, const std::function<bool(std::size_t)>& draw,
                                const std::function<std::string(std::size_t)>& title, const Progress& progress,
                                Result& result) {
    result.out_dir = options.out_dir.empty() ? default_dir : options.out_dir;
    std::error_code ec;
    std::filesystem::create_directories(result.out_dir, ec);
    if (ec || !std::filesystem::is_directory(result.out_dir)) {
        result.message = "the folder " + result.out_dir + " could not be created" + (ec ? " (" + ec.message() + ")" : "");
        return;
    }

    const int width = options.picture.width, height = options.picture.height;
    std::optional<ImageWriter> pngs;
    if (options.png) pngs.emplace();
    std::vector<std::unique_ptr<MovieWriter>> movies;
    for (MovieFormat format : {MovieFormat::Mp4, MovieFormat::Gif}) {
        if (!(format == MovieFormat::Mp4 ? options.mp4 : options.gif)) continue;
        auto movie = std::make_unique<MovieWriter>();
        const std::string path =
            (std::filesystem::path(result.out_dir) / (name + "." + MovieExtension(format))).string();
        if (!movie->Open(path, format, width, height, options.fps)) {
            result.message = "the movie " + path + " could not be written (" + movie->Error() + ")";
            // The movie that failed to open is not in the list yet; those opened before it are
            // cancelled.
            for (auto& m : movies) m->Finish(true);
            return;
        }
        movies.push_back(std::move(movie));
    }

    const int total = static_cast<int>(numbers.size());
    bool failed = false;
    // A poster's frames are read one at a time: each read holds a whole frame.
    AsyncReadBack reads(static_cast<long long>(width) * height > kMostPixelsWithPile ? 1 : 3);
    // Titles are made when a frame is drawn but needed when its pixels arrive, possibly after
    // later frames were drawn. The numbers must be distinct, as they are the keys.
    std::map<int, std::string> titles;  // of the frames being read back, by number
    // Hands on one finished read and returns true, or returns false when there is none to take.
    // With `wait` it waits for a pending one.
    auto take = [&](bool wait) {
        SharedFrame frame;
        int step = 0;
        if (!reads.Take(frame, step, wait)) return false;
        std::string shown;
        if (const auto found = titles.find(step); found != titles.end()) {
            shown = std::move(found->second);
            titles.erase(found);
        }
        // After a failure frames are still taken but dropped. Returning true keeps the emptying
        // loop below going until no read is left.
        if (failed) return true;
        // One frame goes to every writer as it was read; each turns it into its own
        // pictures on its own threads.
        for (std::size_t i = 0; i < movies.size() && !failed; ++i)
            if (!movies[i]->Push(frame)) failed = true;
        // The PNG writer comes last because the frame is moved into it; the movies above share it
        // first.
        if (pngs && !failed &&
            !pngs->Push(StepPictureName(result.out_dir, name, step, digits), std::move(frame), options.dpi, std::move(shown)))
            failed = true;
        // Counts frames read back, not frames drawn, so the progress can trail the drawing by the
        // reads still pending.
        ++result.pictures;
        if (progress) progress(result.pictures, total);
        return true;
    };
    bool stopped = false;
    for (std::size_t i = 0; i < numbers.size() && !failed; ++i) {
        // The PNGs are discarded at once; the movies are cancelled further down, through `cancel`.
        if (stop && stop()) {
            stopped = true;
            if (pngs) pngs->Discard();
            break;
        }
        if (!draw(i)) {
            result.message = "the picture of " + std::to_string(width) + " x " + std::to_string(height) +
                             " pixels cannot be drawn here (too large for this OpenGL)";
            failed = true;
            break;
        }
        // Makes room for the read started below. With a limit of one, each frame is thus taken
        // before the next read starts.
        if (reads.Full()) take(true);
        if (pngs && title) titles[numbers[i]] = title(i);
        // Has to start before the next turn of the loop draws over `target`.
        reads.Start(target.ResolvedFramebuffer(), width, height, numbers[i]);
        // Takes whatever is ready without waiting, so the writers get work while drawing goes on.
        while (take(false)) {
        }
    }
    // Waits for the reads still pending. This comes before the writers are finished, or the last
    // frames would miss their files.
    while (take(true)) {
    }
    // Finished before the movies, so that a PNG that could not be written sets the message and
    // thereby cancels them. An earlier message is kept, as it names the first cause.
    if (pngs) {
        const ImageWriter::Outcome outcome = pngs->Finish();
        if (!outcome.failed_path.empty() && result.message.empty())
            result.message = "the file " + outcome.failed_path + " could not be written (" + outcome.reason + ")";
    }
    const bool cancel = failed || stopped || !result.message.empty();
    // `cancel` is already settled, so a movie that fails in this loop makes the result a failure
    // but does not cancel the one after it.
    for (auto& movie : movies) {
        const bool complete = movie->Finish(cancel);
        // The movie that failed is named, not one cancelled because of it.
        if (!complete && result.message.empty() && !movie->Error().empty())
            result.message = "the movie " + movie->Path() + " could not be written (" + movie->Error() + ")";
        // Goes into the note, not the message, because a message would make the result a failure.
        if (complete && movie->Displaced())
            result.note += std::string(result.note.empty() ? "" : "; ") + "another render wrote " + movie->Intended() +
                           " meanwhile: this one is " + movie->Path();
    }
    result.stopped = stopped;
    // A failure found before this keeps its own message, even when the job was stopped as well.
    if (stopped && result.message.empty()) result.message = "stopped; the unfinished files were removed";
    result.ok = result.message.empty() && !failed;
    // A writer can refuse a frame without any reason having been recorded; the result then still
    // says something.
    if (!result.ok && result.message.empty()) result.message = "the pictures could not be written";
}
