// bench-frames: the cost of the viewer's frames (Application::Frame and Show, as the main
// loop calls them) on the model tab of a 2000-step run at its last step, in hidden windows
// of 1366 x 768 and 2560 x 1440 set up as the viewer's: a frame where only the GUI changes
// (the mouse moves from one button to another), a frame of the next step (as the animation
// moves on), and a frame of pixel mode's pulse; a frame where nothing changes, which is not
// drawn; and the GUI-only frame drawn whole (as after the window was uncovered). Beside
// them, one clear of the whole window and its swap: what a frame drawn whole cannot cost
// less than. `parts` says whether frames were drawn and shown only where they changed.

#define VARNOK_BENCH_GL
#include "bench_common.h"

#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <imgui.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "application.h"
#include "input.h"
#include "run_generator.h"

namespace {
struct Figures {
    double gui_ms = 0, gui_whole_ms = 0, step_ms = 0, pulse_ms = 0, fill_ms = 0, unchanged_ms = 0;
    bool parts = false;
};

Figures Measure(int width, int height, const std::string& workbook, int frames) {
    Figures f;
    GLFWwindow* window = OpenBenchWindow("bench-frames", width, height);
    if (!window) std::exit(1);
    {
        Application app(window, {workbook});
        app.SelectModelTab();
        app.FreezePulse(0);
        // Block mode at both sizes: the first window's pixel mode is kept in its settings.
        app.Settings().block_mode = true;
        const int last = app.ShownRun().StepCount();
        app.ShownCursor().step = last;
        f.parts = app.ShowsParts();
        auto frame = [&](float mouse_x, float mouse_y = 600) {
            glfwPollEvents();
            ImGui::GetIO().MousePos = ImVec2(mouse_x, mouse_y);
            if (app.Frame()) app.Show();
        };
        for (int i = 0; i < 5; ++i) frame(900);  // settle the GUI layout
        // Nothing changes: the frame is not drawn.
        glFinish();
        double t0 = Now();
        for (int i = 0; i < frames; ++i) frame(900);
        glFinish();
        f.unchanged_ms = (Now() - t0) / frames;
        // Only the GUI: the mouse moves from the RUN button to the STOP button and back.
        t0 = Now();
        for (int i = 0; i < frames; ++i) frame(i % 2 ? 150.0f : 220.0f, 56);
        glFinish();
        f.gui_ms = (Now() - t0) / frames;
        // The same GUI drawn whole each frame.
        t0 = Now();
        for (int i = 0; i < frames; ++i) {
            app.RequestRedraw();
            frame(static_cast<float>(800 + i % 50));
        }
        glFinish();
        f.gui_whole_ms = (Now() - t0) / frames;
        // A new step each frame, as the animation moves on to the last.
        app.ShownCursor().step = last - frames;
        for (int i = 0; i < 3; ++i) frame(900);
        t0 = Now();
        for (int i = 0; i < frames; ++i) {
            app.ShownCursor().step = last - frames + 1 + i;
            frame(900);
        }
        glFinish();
        f.step_ms = (Now() - t0) / frames;
        // Pixel mode's pulse, moving on each frame.
        app.ShownCursor().step = last;
        app.Settings().block_mode = false;
        for (int i = 0; i < 3; ++i) frame(900);
        t0 = Now();
        for (int i = 0; i < frames; ++i) {
            app.FreezePulse(1.0 + (i + 0.5) / kPulseRate);  // the next tick each frame
            frame(900);
        }
        glFinish();
        f.pulse_ms = (Now() - t0) / frames;
        t0 = Now();
        for (int i = 0; i < frames; ++i) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDisable(GL_SCISSOR_TEST);
            glViewport(0, 0, width, height);
            glClear(GL_COLOR_BUFFER_BIT);
            glfwSwapBuffers(window);
            glFinish();
        }
        f.fill_ms = (Now() - t0) / frames;
    }
    glfwDestroyWindow(window);
    return f;
}
}  // namespace

int main() {
    const std::string dir = "/tmp/bench-frames-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    // Measured with the default settings, whatever the user chose.
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    const std::string workbook = dir + "/run.xlsx";
    if (!gen::WriteRun(workbook, 2000)) return 1;
    const Figures small = Measure(1366, 768, workbook, 60);
    const Figures large = Measure(2560, 1440, workbook, 60);
    glfwTerminate();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    for (const auto& [size, f] : {std::pair<const char*, Figures>{"1366x768", small}, {"2560x1440", large}})
        std::printf("bench-frames size=%s parts=%d gui_ms=%.2f step_ms=%.2f pulse_ms=%.2f gui_ratio_to_step=%.2f "
                    "step_ratio_to_1366=%.2f gui_whole_ms=%.2f fill_ms=%.2f fill_ratio_to_1366=%.2f unchanged_ms=%.2f\n",
                    size, f.parts ? 1 : 0, f.gui_ms, f.step_ms, f.pulse_ms, f.gui_ms / f.step_ms, f.step_ms / small.step_ms,
                    f.gui_whole_ms, f.fill_ms, f.fill_ms / small.fill_ms, f.unchanged_ms);
    return 0;
}
