// bench-diagrams: a frame of the Harker grid (8 panels, every oxide against SiO2) with 8
// runs of 2000 steps overlaid, beside a frame of the Explore plot of one panel (MgO
// against SiO2) with the same runs, each defined and drawn as the plot tab does every
// frame, in a hidden 1366 x 768 window set up as the viewer's.

#define VARNOK_BENCH_GL
#include "bench_common.h"

#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "event_log.h"
#include "explore_plot.h"
#include "explore_view.h"
#include "offscreen_gui.h"
#include "phase_colors.h"
#include "plot_widget.h"
#include "run.h"
#include "run_generator.h"
#include "run_loader.h"

namespace {
// Milliseconds a frame of the plot of `choice`, over `frames` frames.
double FrameMs(OffscreenGui& gui, GLFWwindow* window, const std::vector<const Run*>& runs, const ExploreChoice& choice,
               int frames) {
    auto frame = [&] {
        gui.Begin(1366, 768);
        ImGui::SetCursorScreenPos(ImVec2(0, 0));
        const std::vector<int> steps(runs.size(), 1000);
        const ExplorePlot plot = DefineExplore(runs, steps, choice);
        DrawExplorePlot(plot, choice, ImVec2(1040, 700), ExploreGeneration(choice, runs, 0), 0, true);
        gui.End();
        glfwSwapBuffers(window);
    };
    for (int i = 0; i < 3; ++i) frame();
    glFinish();
    const double t0 = Now();
    for (int i = 0; i < frames; ++i) frame();
    glFinish();
    return (Now() - t0) / frames;
}
}  // namespace

int main() {
    const int run_count = 8, steps = 2000, frames = 30;
    GLFWwindow* window = OpenBenchWindow("bench-diagrams");
    if (!window) return 1;
    const std::string dir = "/tmp/bench-diagrams-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    std::vector<Run> loaded(run_count);
    std::vector<const Run*> runs;
    for (int i = 0; i < run_count; ++i) {
        const std::string path = dir + "/run" + std::to_string(i + 1) + ".xlsx";
        gen::RunOptions options;
        options.steps = steps;
        options.seed = static_cast<unsigned long long>(i);
        PhaseColors colors;
        std::vector<LogMessage> messages;
        if (!gen::WriteRun(path, options) || !LoadRun(path, loaded[static_cast<std::size_t>(i)], colors, messages)) return 1;
        runs.push_back(&loaded[static_cast<std::size_t>(i)]);
    }
    std::filesystem::remove_all(dir);
    {
        OffscreenGui gui;
        ExploreChoice harker;
        harker.diagram = kDiagramHarker;
        ExploreChoice single;
        single.x = "Melt SiO2 (anhydrous)";
        single.y = {"Melt MgO (anhydrous)"};
        const int panels = static_cast<int>(DiagramColumns(harker).y.size());
        // In turns, the best round of each: the software renderer's threads and the
        // machine's other work slow single rounds of either at random.
        double frame_ms = 1e9, single_ms = 1e9;
        for (int round = 0; round < 5; ++round) {
            frame_ms = std::min(frame_ms, FrameMs(gui, window, runs, harker, frames));
            single_ms = std::min(single_ms, FrameMs(gui, window, runs, single, frames));
        }
        std::printf("bench-diagrams panels=%d runs=%d frame_ms=%.2f single_ms=%.2f ratio=%.2f (target <= 2)\n", panels,
                    run_count, frame_ms, single_ms, frame_ms / single_ms);
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
