// bench-runs: eight 2000-step runs open at once in the viewer's application, in a hidden
// 1366 x 768 window set up as the viewer's. Each is loaded (not yet drawn), then shown
// once (its drawing built), then switched to again; a switch is set against a frame of
// the run already shown, and the memory of eight runs against that of one, measured in a
// fresh process of this program.

#define VARNOK_BENCH_GL
#include "bench_common.h"

#include <glad/gl.h>
#include <GLFW/glfw3.h>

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

struct Figures {
    double load_ms = 0, first_show_ms = 0, switch_ms = 0, frame_ms = 0;
};

// Opens `count` copies of the run in `dir`, shows each once, then switches among them.
Figures Measure(GLFWwindow* window, const std::vector<std::string>& paths, int rounds) {
    Figures f;
    Application app(window);
    app.SelectModelTab();
    for (int i = 0; i < 3; ++i) Frame(app);  // settle the GUI layout
    const std::size_t count = paths.size();
    double t0 = Now();
    for (const std::string& path : paths)
        if (!app.Load(path, false)) std::exit(1);
    f.load_ms = (Now() - t0) / static_cast<double>(count);
    // Each run shown once at its last step: its drawing is built then.
    t0 = Now();
    for (std::size_t i = 0; i < count; ++i) {
        app.ShowRun(i);
        app.ShownCursor().step = app.ShownRun().StepCount();
        Frame(app);
    }
    glFinish();
    f.first_show_ms = (Now() - t0) / static_cast<double>(count);
    // Switching among drawn runs, a frame each, against frames of one run.
    t0 = Now();
    for (int r = 0; r < rounds; ++r)
        for (std::size_t i = 0; i < count; ++i) {
            app.ShowRun(i);
            Frame(app);
        }
    glFinish();
    f.switch_ms = (Now() - t0) / static_cast<double>(rounds * static_cast<int>(count));
    t0 = Now();
    for (int r = 0; r < rounds * static_cast<int>(count); ++r) Frame(app);
    glFinish();
    f.frame_ms = (Now() - t0) / static_cast<double>(rounds * static_cast<int>(count));
    return f;
}
}  // namespace

int main(int argc, char** argv) {
    // "one DIR": a single run of DIR, in a process of its own, for its memory.
    const bool one = argc == 3 && std::string(argv[1]) == "one";
    const int runs = 8, steps = 2000;
    GLFWwindow* window = OpenBenchWindow("bench-runs");
    if (!window) return 1;
    std::string dir;
    if (one) {
        dir = argv[2];
    } else {
        dir = "/tmp/bench-runs-" + std::to_string(getpid());
        std::filesystem::create_directories(dir);
        if (!gen::WriteRun(dir + "/run1.xlsx", steps)) return 1;
        for (int i = 2; i <= runs; ++i)
            std::filesystem::copy_file(dir + "/run1.xlsx", dir + "/run" + std::to_string(i) + ".xlsx");
    }
    // Measured with the default settings, whatever the user chose.
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    std::vector<std::string> paths;
    for (int i = 1; i <= (one ? 1 : runs); ++i) paths.push_back(dir + "/run" + std::to_string(i) + ".xlsx");
    const Figures f = Measure(window, paths, one ? 1 : 5);
    const double peak = PeakRssMib();
    glfwDestroyWindow(window);
    glfwTerminate();
    if (one) {
        std::printf("%.1f\n", peak);
        return 0;
    }
    const FreshRun single = RunFresh("bench-runs", "one", dir);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::printf("bench-runs runs=%d steps=%d load_ms=%.1f first_show_ms=%.1f switch_ms=%.2f frame_ms=%.2f "
                "switch_ratio_to_frame=%.2f peak_rss_mib=%.1f one_run_peak_rss_mib=%.1f rss_ratio_to_one=%.2f\n",
                runs, steps, f.load_ms, f.first_show_ms, f.switch_ms, f.frame_ms, f.switch_ms / f.frame_ms, peak,
                single.peak_mib, peak / single.peak_mib);
    return peak <= 1024 ? 0 : 1;
}
