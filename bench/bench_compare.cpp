// bench-compare: four 2000-step runs set side by side on the viewer's Compare tab, in a
// hidden 1366 x 768 window set up as the viewer's, stepped one step a frame; set against
// four frames of one run stepped on the model tab (the same runs, the same steps).

#define VARNOK_BENCH_GL
#include "bench_common.h"

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "application.h"
#include "run_generator.h"

namespace {
void Frame(Application& app) {
    glfwPollEvents();
    app.RequestRedraw();  // every frame drawn, though nothing in it changed
    if (app.Frame()) app.Show();
}

// Milliseconds a frame while the shown run steps from `first` one step a frame.
double Stepping(Application& app, int first, int frames) {
    app.ShownCursor().step = first;
    for (int i = 0; i < 3; ++i) Frame(app);  // its pictures and piles made
    glFinish();
    const double t0 = Now();
    for (int i = 1; i <= frames; ++i) {
        app.ShownCursor().step = first + i;
        Frame(app);
    }
    glFinish();
    return (Now() - t0) / frames;
}
}  // namespace

int main() {
    const int runs = 4, steps = 2000, frames = 40;
    GLFWwindow* window = OpenBenchWindow("bench-compare");
    if (!window) return 1;
    const std::string dir = "/tmp/bench-compare-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);  // the default settings
    std::vector<std::string> paths;
    for (int i = 1; i <= runs; ++i) {
        paths.push_back(dir + "/run" + std::to_string(i) + ".xlsx");
        if (!gen::WriteRun(paths.back(), steps)) return 1;
    }
    double compare_ms = 0, single_ms = 0;
    {
        Application app(window, paths);
        if (app.RunCount() != static_cast<std::size_t>(runs)) return 1;
        for (const bool block : {true, false}) {
            app.Settings().block_mode = block;
            app.SelectModelTab();
            const double one = Stepping(app, steps / 2, frames);
            app.SelectCompareTab();
            for (int i = 0; i < 3; ++i) Frame(app);  // the tab comes to the front
            if (app.Compared().size() != static_cast<std::size_t>(runs)) {
                std::fprintf(stderr, "bench-compare: %zu chambers compared, not %d\n", app.Compared().size(), runs);
                return 1;
            }
            const double all = Stepping(app, steps / 2, frames);
            std::printf("%s mode: compare_frame_ms=%.2f single_frame_ms=%.2f ratio_to_four_single=%.2f\n",
                        block ? "block" : "pixel", all, one, all / (4 * one));
            compare_ms = std::max(compare_ms, all);
            single_ms = std::max(single_ms, one);
        }
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::printf("bench-compare runs=%d steps=%d frame_ms=%.2f single_ms=%.2f ratio=%.2f\n", runs, steps, compare_ms,
                single_ms, compare_ms / (4 * single_ms));
    return 0;
}
