// bench-movie [STEPS]: renders every step of a generated run (2000 steps by default) as
// varnok-render does, without a display: to PNG files, to an MP4 and to a GIF movie, against
// drawing the same pictures without writing anything. Each ratio is the time per step
// against the time of drawing one frame.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "batch_render.h"
#include "bench_common.h"
#include "headless_context.h"
#include "run_generator.h"
#include "run_loader.h"

int main(int argc, char** argv) {
    const int steps = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (steps < 2) {
        std::fprintf(stderr, "usage: bench-movie [STEPS >= 2]\n");
        return 2;
    }
    HeadlessContext context;
    std::string error;
    if (!context.Create(error)) {
        std::fprintf(stderr, "bench-movie: %s\n", error.c_str());
        return 1;
    }
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("bench-movie-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string workbook = (dir / "run.xlsx").string();
    if (!gen::WriteRun(workbook, steps)) {
        std::fprintf(stderr, "bench-movie: the run could not be written\n");
        return 1;
    }
    BatchRenderer batch;
    Run run;
    std::vector<LogMessage> messages;
    if (!LoadRun(workbook, run, batch.Colors(), messages)) return 1;
    batch.BuildDrawing(run);

    RenderOptions options;
    options.out_dir = (dir / "out").string();
    // Frames: every step drawn and waited for, nothing read back or written.
    double t0 = Now();
    for (int s = 1; s <= steps; ++s) batch.DrawOnly(run, s, options);
    const double frame_ms = (Now() - t0) / steps;

    options.png = true;
    options.mp4 = options.gif = false;
    t0 = Now();
    BatchRenderer::Result png = batch.Render(workbook, options, nullptr);
    const double png_ms = (Now() - t0) / steps;

    options.png = false;
    options.mp4 = true;
    t0 = Now();
    BatchRenderer::Result mp4 = batch.Render(workbook, options, nullptr);
    const double mp4_ms = (Now() - t0) / steps;

    // A GIF's palette holds each frame's own colours: its cost beside the others'.
    options.mp4 = false;
    options.gif = true;
    t0 = Now();
    BatchRenderer::Result gif = batch.Render(workbook, options, nullptr);
    const double gif_ms = (Now() - t0) / steps;
    std::filesystem::remove_all(dir);
    if (!png.ok || !mp4.ok || !gif.ok) {
        std::fprintf(stderr, "bench-movie: %s\n", (!png.ok ? png : !mp4.ok ? mp4 : gif).message.c_str());
        return 1;
    }
    std::printf("bench-movie steps=%d frame_ms=%.2f png_ms_per_step=%.2f mp4_ms_per_step=%.2f gif_ms_per_step=%.2f "
                "ratio_png=%.2f ratio_mp4=%.2f ratio_gif=%.2f\n",
                steps, frame_ms, png_ms, mp4_ms, gif_ms, png_ms / frame_ms, mp4_ms / frame_ms, gif_ms / frame_ms);
    return 0;
}
