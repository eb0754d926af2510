#include "batch_render.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <vector>

#include "event_log.h"
#include "gl_window.h"
#include "image_writer.h"
#include "movie_writer.h"
#include "read_back.h"
#include "run_loader.h"

BatchRenderer::BatchRenderer() {
    renderer.Initialize();
    gui = std::make_unique<OffscreenGui>(1.0f);
}

BatchRenderer::~BatchRenderer() = default;

void BatchRenderer::DrawOnly(const Run& run, int step, const RenderOptions& options) {
    DrawChamberPicture(renderer, *gui, target, run, colors, step, options.settings, options.picture);
    FinishDrawing();
}

BatchRenderer::Result BatchRenderer::Render(const std::string& workbook, const RenderOptions& options,
                                            const Progress& progress) {
    Result result;
    const std::string name = std::filesystem::path(workbook).stem().string();
    Run run;
    std::vector<LogMessage> messages;
    if (!LoadRun(workbook, run, colors, messages)) {
        result.message = MessagesText(messages, Warning);
        if (result.message.empty()) result.message = "the workbook could not be loaded";
        return result;
    }
    try {
        renderer.Upload(run, colors);
    } catch (const std::exception& e) {
        result.message = std::string("the chamber cannot be drawn (") +
                         (dynamic_cast<const std::bad_alloc*>(&e) ? "not enough memory" : e.what()) + ")";
        return result;
    }
    const int steps = static_cast<int>(run.StepCount());
    const int first = options.steps.first, last = options.steps.last == 0 ? steps : std::min(options.steps.last, steps);
    if (first > steps) {
        result.message = "the steps asked for (from " + std::to_string(first) + ") lie beyond the run's last step, " +
                         std::to_string(steps);
        return result;
    }
    result.out_dir = options.out_dir.empty() ? name + "_render" : options.out_dir;
    std::error_code ec;
    std::filesystem::create_directories(result.out_dir, ec);
    if (ec || !std::filesystem::is_directory(result.out_dir)) {
        result.message = "the folder " + result.out_dir + " could not be created" + (ec ? " (" + ec.message() + ")" : "");
        return result;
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
            for (auto& m : movies) m->Finish(true);
            return result;
        }
        movies.push_back(std::move(movie));
    }

    const int digits = StepDigits(steps);
    const int total = (last - first) / options.steps.stride + 1;
    bool failed = false;
    AsyncReadBack reads;
    auto take = [&](bool wait) {
        Screenshot shot;
        int step = 0;
        if (!reads.Take(shot, step, wait)) return false;
        if (failed) return true;
        for (std::size_t i = 0; i < movies.size() && !failed; ++i) {
            // The last consumer takes the pixels, the others a copy.
            const bool last_use = i + 1 == movies.size() && !pngs;
            if (!movies[i]->Push(last_use ? std::move(shot) : shot)) failed = true;
        }
        if (pngs && !failed && !pngs->Push(StepPictureName(result.out_dir, name, step, digits), std::move(shot)))
            failed = true;
        ++result.pictures;
        if (progress) progress(result.pictures, total);
        return true;
    };
    bool stopped = false;
    for (int step = first; step <= last && !failed; step += options.steps.stride) {
        if (stop && stop()) {
            stopped = true;
            if (pngs) pngs->Discard();
            break;
        }
        if (!DrawChamberPicture(renderer, *gui, target, run, colors, step, options.settings, options.picture)) {
            result.message = "the picture of " + std::to_string(width) + " x " + std::to_string(height) +
                             " pixels cannot be drawn here (too large for this OpenGL)";
            failed = true;
            break;
        }
        if (reads.Full()) take(true);
        reads.Start(target.ResolvedFramebuffer(), width, height, step);
        while (take(false)) {
        }
    }
    while (take(true)) {
    }

    if (pngs) {
        const ImageWriter::Outcome outcome = pngs->Finish();
        if (!outcome.failed_path.empty() && result.message.empty())
            result.message = "the file " + outcome.failed_path + " could not be written (" + outcome.reason + ")";
    }
    const bool cancel = failed || stopped || !result.message.empty();
    for (auto& movie : movies) {
        const bool complete = movie->Finish(cancel);
        // The movie that failed is named, not one cancelled because of it.
        if (!complete && result.message.empty() && !movie->Error().empty())
            result.message = "the movie " + movie->Path() + " could not be written (" + movie->Error() + ")";
        if (complete && movie->Displaced())
            result.note += std::string(result.note.empty() ? "" : "; ") + "another render wrote " + movie->Intended() +
                           " meanwhile: this one is " + movie->Path();
    }
    result.stopped = stopped;
    if (stopped && result.message.empty()) result.message = "stopped; the unfinished files were removed";
    result.ok = result.message.empty() && !failed;
    if (!result.ok && result.message.empty()) result.message = "the pictures could not be written";
    return result;
}
