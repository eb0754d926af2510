// bench-export: exporting every step of a 200-step run as PNG images against drawing
// the same number of ordinary frames, in one run, in a hidden 1366 x 768 window.

#define VARNOK_BENCH_GL
#include "bench_common.h"

#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "application.h"
#include "run_generator.h"
#include "png_writer.h"
#include "read_back.h"

int main() {
    const int steps = 200;
    GLFWwindow* window = OpenBenchWindow("bench-export");
    if (!window) return 1;

    const std::string dir = "/tmp/bench-export-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    const std::filesystem::path old_cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    if (!gen::WriteRun("run.xlsx", steps)) return 1;
    int width = 0, height = 0;
    double frames_ms = 0, export_ms = 0, draw_ms = 0, read_ms = 0, encode_ms = 0;
    {
        Application app(window, "run.xlsx");
        app.select_model_tab = true;
        for (int i = 0; i < 3; ++i) {  // settle the GUI layout
            app.Frame();
            glfwSwapBuffers(window);
        }
        glfwGetFramebufferSize(window, &width, &height);

        // Ordinary frames over every step.
        glFinish();
        double t0 = Now();
        for (int i = 1; i <= steps; ++i) {
            app.cursor.step = i;
            app.Frame();
            glfwSwapBuffers(window);
        }
        glFinish();
        frames_ms = Now() - t0;

        // The export as the viewer runs it.
        t0 = Now();
        app.StartExport("bench");
        while (app.ExportRunning()) {
            app.Frame();
            glfwSwapBuffers(window);
        }
        glFinish();
        export_ms = Now() - t0;

        // Its parts, one after another, for the per-image figures.
        const int sample = 20;
        for (int i = 1; i <= sample; ++i) {
            app.cursor.step = i;
            double a = Now();
            app.Frame();
            glFinish();
            double b = Now();
            Screenshot shot = ReadBackFramebuffer(width, height);
            double c = Now();
            WritePng("sample.png", shot);
            double d = Now();
            draw_ms += b - a;
            read_ms += c - b;
            encode_ms += d - c;
        }
        draw_ms /= sample;
        read_ms /= sample;
        encode_ms /= sample;
    }
    std::filesystem::current_path(old_cwd);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    glfwDestroyWindow(window);
    glfwTerminate();

    std::printf("per image: draw %.2f ms, read back %.2f ms, encode and write %.2f ms (sequential)\n", draw_ms, read_ms,
                encode_ms);
    std::printf("%d steps: export %.1f ms, ordinary frames %.1f ms\n", steps, export_ms, frames_ms);
    std::printf("bench-export steps=%d export_ms=%.1f frames_ms=%.1f ratio=%.2f encode_ms_per_image=%.2f\n", steps,
                export_ms, frames_ms, export_ms / frames_ms, encode_ms);
    return 0;
}
