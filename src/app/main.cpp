// Entry point: window, OpenGL 3.3 core context, the application and the main loop.

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <CLI/CLI.hpp>

#include <cstdio>
#include <algorithm>
#include <string>
#include <vector>

#include "application.h"
#include "event_log.h"
#include "gl_window.h"
#include "input.h"

namespace {
void Say(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Varnok Visualizer: shows the magma chamber of a Varnok simulator run, step by step.",
                 "varnok-visualizer"};
    std::string workbook;
    cli.add_option("workbook", workbook, "A workbook (.xlsx) to open on the model tab");
    cli.set_version_flag("--version", "Varnok Visualizer " VARNOK_VERSION);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end here with status 0; anything else is bad usage.
        if (e.get_exit_code() == 0) return cli.exit(e);
        std::fprintf(stderr, "varnok-visualizer: %s\n\n%s", e.what(), cli.help().c_str());
        return 2;
    }

    Say("Starting GLFW context, OpenGL 3.3");
    if (!glfwInit()) Say("Failed to initialize GLFW");
    const char* title = "Varnok Visualizer [version " VARNOK_VERSION "]";
    GLFWwindow* window = CreateViewerWindow(1366, 768, title, true);
    if (window == nullptr) {
        Say("Failed to create GLFW window");
        return -1;
    }
    glfwSetWindowSizeLimits(window, 854, 480, GLFW_DONT_CARE, GLFW_DONT_CARE);
    glfwSetWindowAspectRatio(window, 16, 9);
    glfwSwapInterval(1);
    SetViewerDrawState(1366, 768);

    Elog::Log()->EchoTo(stdout);
    {
        Application app(window, workbook.empty() ? nullptr : workbook.c_str());
        Input::SetUpInput(window, ImGui::GetIO());
        // A workbook dropped on the window is loaded.
        glfwSetWindowUserPointer(window, &app);
        glfwSetDropCallback(window, [](GLFWwindow* w, int count, const char** paths) {
            std::vector<std::string> dropped(paths, paths + std::max(0, count));
            static_cast<Application*>(glfwGetWindowUserPointer(w))->Drop(dropped);
        });
        double last_frame = 0;
        while (!glfwWindowShouldClose(window)) {
            // Idle, the loop sleeps until input comes; it draws without waiting only while
            // something moves on its own, and for a few frames after input, while the GUI
            // settles.
            if (app.ExportRunning()) {
                glfwPollEvents();
            } else if (app.Busy() || Input::TakeActivity(3)) {
                // At most some 60 frames a second, also where swapping does not wait for
                // the display.
                const double wait = last_frame + 1.0 / 60.0 - glfwGetTime();
                if (wait > 0) glfwWaitEventsTimeout(wait);
                else glfwPollEvents();
            } else {
                const double timeout = app.IdleTimeout();
                if (timeout < 0) glfwWaitEvents();
                else glfwWaitEventsTimeout(timeout);
            }
            Input::UpdateMouse(window);
            last_frame = glfwGetTime();
            if (app.Frame()) glfwSwapBuffers(window);
        }
    }
    glfwTerminate();
    return 0;
}
