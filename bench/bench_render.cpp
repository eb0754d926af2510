// bench-render: building the chamber geometry of a 2000-step run and drawing one step,
// in block and pixel mode, at the first, middle and last step. A frame's cost must not
// grow with the step shown.

#define VARNOK_BENCH_GL
#include "bench_common.h"

#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "chamber_renderer.h"
#include "frame_target.h"
#include "phase_colors.h"
#include "run_generator.h"
#include "run_loader.h"

namespace {

// The median time of one draw, and the draw calls of the last frame timed.
struct DrawFigure {
    double ms;
    std::uint64_t calls;
};

// Frames are drawn as the viewer draws them: into its frame target. Each call adds 25
// draws of the step to `times`.
void TimeDraw(FrameTarget& target, ChamberRenderer& renderer, const RunDrawing& drawing, const Run& run, int step,
              bool block, std::vector<double>& times, std::uint64_t& calls) {
    ChamberDrawOptions options;
    options.block = block;
    const ChamberFrame frame(1366, 768);
    const float background[3] = {32.0f / 255.0f, 85.0f / 255.0f, 125.0f / 255.0f};
    for (int i = 0; i < 25; ++i) {
        target.Begin(1366, 768, background);
        glFinish();
        const std::uint64_t before = RectPainter::draw_calls;
        const double t0 = Now();
        renderer.Draw(drawing, run, step, frame, options);
        glFinish();
        times.push_back(Now() - t0);
        calls = RectPainter::draw_calls - before;
    }
}

DrawFigure Median(std::vector<double> times, std::uint64_t calls) {
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], calls};
}

}  // namespace

int main() {
    const int steps = 2000;
    GLFWwindow* window = OpenBenchWindow("bench-render");
    if (!window) return 1;

    const std::string path = "/tmp/bench-render-" + std::to_string(getpid()) + ".xlsx";
    if (!gen::WriteRun(path, steps)) return 1;
    Run run;
    PhaseColors colors;
    const double l0 = Now();
    std::vector<LogMessage> messages;
    if (!LoadRun(path, run, colors, messages)) return 1;
    const double load_ms = Now() - l0;
    std::remove(path.c_str());

    double build_ms = 0;
    {
        FrameTarget target;
        ChamberRenderer renderer;
        renderer.Initialize();
        // Warm-up build, then the measured one (the first pays for driver start-up).
        std::shared_ptr<RunDrawing> drawing = ChamberRenderer::Build(run, colors);
        glFinish();
        const double b0 = Now();
        drawing = ChamberRenderer::Build(run, colors);
        glFinish();
        build_ms = Now() - b0;

        const int at[3] = {1, steps / 2, steps};
        // Four rounds through the steps, so that a slow spell of the machine falls on every
        // step alike rather than on one.
        std::vector<double> block_times[3], pixel_times[3];
        std::uint64_t block_calls[3] = {0, 0, 0}, pixel_calls[3] = {0, 0, 0};
        for (int round = 0; round < 4; ++round)
            for (int i = 0; i < 3; ++i) {
                TimeDraw(target, renderer, *drawing, run, at[i], true, block_times[i], block_calls[i]);
                TimeDraw(target, renderer, *drawing, run, at[i], false, pixel_times[i], pixel_calls[i]);
            }
        DrawFigure block[3], pixel[3];
        for (int i = 0; i < 3; ++i) {
            block[i] = Median(block_times[i], block_calls[i]);
            pixel[i] = Median(pixel_times[i], pixel_calls[i]);
            std::printf("step %4d: block %.3f ms (%llu draw calls), pixel %.3f ms (%llu draw calls)\n", at[i], block[i].ms,
                        static_cast<unsigned long long>(block[i].calls), pixel[i].ms,
                        static_cast<unsigned long long>(pixel[i].calls));
        }
        std::printf("load %.1f ms, geometry build (both modes) %.1f ms\n", load_ms, build_ms);
        std::printf("bench-render steps=%d samples=%d build_ms=%.2f load_ms=%.2f block_step1_ms=%.3f block_stepN_ms=%.3f "
                    "block_ratio=%.2f pixel_step1_ms=%.3f pixel_stepN_ms=%.3f pixel_ratio=%.2f block_calls_stepN=%llu\n",
                    steps, target.Samples(), build_ms, load_ms, block[0].ms, block[2].ms, block[2].ms / block[0].ms, pixel[0].ms,
                    pixel[2].ms, pixel[2].ms / pixel[0].ms, static_cast<unsigned long long>(block[2].calls));
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
