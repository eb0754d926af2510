// bench-export: exporting every step of a 2000-step run as PNG images (the chamber figure,
// the default) against saving as many step-1 figures (drawn, read back, written; and
// beside it, only drawn and read back), in one run, in a
// hidden 1366 x 768 window set up as the viewer's, with the viewer's main loop (swapping
// only when a frame is shown). The step-1 frames of the window are printed beside them.

#define VARNOK_BENCH_GL
#include "bench_common.h"

#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "application.h"
#include "chamber_picture.h"
#include "phase_colors.h"
#include "png_writer.h"
#include "read_back.h"
#include "run_generator.h"


int main(int argc, char** argv) {
    const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    GLFWwindow* window = OpenBenchWindow("bench-export");
    if (!window) return 1;

    const std::string dir = "/tmp/bench-export-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    const std::filesystem::path old_cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    // Measured with the default settings, whatever the user chose.
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    if (!gen::WriteRun("run.xlsx", steps)) return 1;
    int width = 0, height = 0, samples = 0;
    double frame1_ms = 0, figure1_ms = 0, saved1_ms = 0, export_ms = 0, encode_ms = 0, peak_before = 0, peak_after = 0;
    int written = 0;
    {
        Application app(window, {"run.xlsx"});
        app.SelectModelTab();
        for (int i = 0; i < 3; ++i) {  // settle the GUI layout
            if (app.Frame()) app.Show();
        }
        glfwGetFramebufferSize(window, &width, &height);
        samples = app.Target().Samples();

        // Step-1 frames, as many as there are steps.
        app.ShownCursor().step = 1;
        glFinish();
        double t0 = Now();
        for (int i = 1; i <= steps; ++i) {
            glfwPollEvents();
            app.RequestRedraw();  // each drawn, though nothing in it changes
            if (app.Frame()) app.Show();
        }
        glFinish();
        frame1_ms = (Now() - t0) / steps;

        // Step-1 figures as the export draws them (the figure's size and GUI, its own
        // target), each read back, as many as there are steps; then as many saved, each
        // also written as a PNG file, as saving a figure does.
        {
            ChamberRenderer renderer;
            renderer.Initialize();
            OffscreenGui picture_gui(1.0f);
            FrameTarget target;
            PhaseColors colors;
            const PictureOptions figure = app.ChamberFigure();
            const OpenRun& shown = app.Open(app.ShownIndex());
            AsyncReadBack reads;
            SharedFrame shot;
            int tag = 0;
            glFinish();
            t0 = Now();
            for (int i = 1; i <= steps; ++i) {
                DrawChamberPicture(renderer, picture_gui, target, *shown.drawing, shown.run, colors, 1, app.Settings(),
                                   figure);
                if (reads.Full()) reads.Take(shot, tag, true);
                reads.Start(target.ResolvedFramebuffer(), figure.width, figure.height, i);
            }
            while (reads.Take(shot, tag, true)) {
            }
            figure1_ms = (Now() - t0) / steps;
            const int saves = std::min(steps, 200);
            glFinish();
            t0 = Now();
            for (int i = 1; i <= saves; ++i) {
                DrawChamberPicture(renderer, picture_gui, target, *shown.drawing, shown.run, colors, 1, app.Settings(),
                                   figure);
                WritePng("figure.png", ReadBackFramebuffer(target.ResolvedFramebuffer(), figure.width, figure.height));
            }
            saved1_ms = (Now() - t0) / saves;
        }
        peak_before = PeakRssMib();

        // The export as the viewer runs it.
        t0 = Now();
        app.StartExport("bench");
        while (app.ExportRunning()) {
            glfwPollEvents();
            if (app.Frame()) app.Show();
        }
        glFinish();
        export_ms = Now() - t0;
        peak_after = PeakRssMib();
        written = static_cast<int>(std::distance(std::filesystem::directory_iterator("bench_images"),
                                                 std::filesystem::directory_iterator()));

        // Encoding one image alone, for the per-image figure.
        const int sample = 20;
        Screenshot shot = ReadBackFramebuffer(app.Target().ResolvedFramebuffer(), width, height);
        const double e0 = Now();
        for (int i = 0; i < sample; ++i) WritePng("sample.png", shot);
        encode_ms = (Now() - e0) / sample;
    }
    std::filesystem::current_path(old_cwd);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    glfwDestroyWindow(window);
    glfwTerminate();

    std::printf("%d steps, %d images written: export %.1f ms, step-1 figure %.2f ms, step-1 frame %.2f ms; peak memory "
                "%.1f MiB before the export, %.1f MiB after\n",
                steps, written, export_ms, figure1_ms, frame1_ms, peak_before, peak_after);
    std::printf("bench-export steps=%d samples=%d export_ms=%.1f figure1_ms=%.2f saved_figure1_ms=%.2f frame1_ms=%.2f "
                "ratio=%.2f (target <= 1.5) ratio_to_drawn=%.2f encode_ms_per_image=%.2f peak_rss_mib=%.1f\n",
                steps, samples, export_ms, figure1_ms, saved1_ms, frame1_ms, export_ms / (steps * saved1_ms),
                export_ms / (steps * figure1_ms), encode_ms, peak_after);
    return written == steps ? 0 : 1;
}
