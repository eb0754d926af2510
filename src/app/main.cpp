// Entry point: window, OpenGL 3.3 core context, the application and the main loop.

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "huge_pages.h"
#include "application.h"
#include "command_line.h"
#include "event_log.h"
#include "gl_window.h"
#include "input.h"
#include "library_versions.h"

namespace {
// SIGINT and SIGTERM close the window as its close button does (a running export is
// cancelled and leaves nothing, the settings are kept): a thread of its own waits for them
// and wakes the main loop.
std::atomic<int> stop_signal{0};
std::mutex glfw_mutex;
bool glfw_running = false;

void WatchStopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked here for every thread made after this one; only the watcher takes them.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals] {
        int signal_number = 0;
        if (sigwait(&signals, &signal_number) != 0) return;
        stop_signal = signal_number;
        std::lock_guard<std::mutex> lock(glfw_mutex);
        if (glfw_running) glfwPostEmptyEvent();
    }).detach();
}

// Under VARNOK_FRAME_LOG (set by the end-to-end tests) the count of frames run so far is
// kept in that file, so that a driver waits for the frame that took its input instead of
// sleeping a guessed while.
class FrameLog {
public:
    FrameLog() {
        const char* path = std::getenv("VARNOK_FRAME_LOG");
        if (path && *path) fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
    ~FrameLog() {
        if (fd >= 0) close(fd);
    }
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;
    void Count() {
        if (fd < 0) return;
        char text[24];
        // One write of a fixed width: a reader never sees half a number.
        const int length = std::snprintf(text, sizeof text, "%020llu\n", ++frames);
        if (pwrite(fd, text, static_cast<std::size_t>(length), 0) < 0) {
            close(fd);
            fd = -1;
        }
    }

private:
    int fd = -1;
    unsigned long long frames = 0;
};

void Say(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}
// The first window: 1366 x 768 at the monitor's content scale, made smaller (16:9, not
// below 854 x 480) where the monitor's work area has less room.
void FitToMonitor(GLFWwindow* window) {
    const double scale = ContentScale(window);
    double width = 1366 * scale, height = 768 * scale;
    int x = 0, y = 0, area_width = 0, area_height = 0;
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) glfwGetMonitorWorkarea(monitor, &x, &y, &area_width, &area_height);
    if (area_width > 0 && area_height > 0) {
        const double fit = std::min({1.0, area_width / width, area_height / height});
        width = std::max(854.0, width * fit);
        height = width * 9.0 / 16.0;
    }
    if (static_cast<int>(width) != 1366 || static_cast<int>(height) != 768) {
        glfwSetWindowSize(window, static_cast<int>(width), static_cast<int>(height));
        if (area_width > 0) glfwSetWindowPos(window, x, y);
    }
}
}  // namespace

int main(int argc, char** argv) {
    UseHugePages(argv);
    CLI::App cli{"Varnok Visualizer: shows the magma chamber of a Varnok simulator run, step by step: the chamber "
                 "drawn as mass-proportional blocks or unit-mass pixels, its numbers, plots against magma "
                 "temperature, the animation of its steps, pictures, figures and movies.",
                 "varnok-visualizer"};
    std::vector<std::string> workbooks;
    cli.add_option("workbooks", workbooks,
                   "Workbooks (.xlsx) of the simulator: all are opened, the first is shown on the model tab, the "
                   "others are a click away in the run list");
    cli.set_version_flag("--version", [] {
        return std::string("Varnok Visualizer " VARNOK_VERSION "\nLibraries: Dear ImGui " IMGUI_VERSION ", ") +
               LibraryVersions() + "\nOpenGL: the Information tab names the renderer once the window is open";
    });
    cli.footer(
        "In the window: Space plays and pauses the steps, Left and Right step, Page Up and Page Down step by "
        "ten, Home and End go to the first and last step, Escape closes a dialog or the window. A workbook "
        "dropped on the window opens too.\n\n"
        "Files: the view settings, the recent workbooks and the window layout are kept in "
        "$XDG_CONFIG_HOME/varnok-visualizer/ (else ~/.config/varnok-visualizer/): settings.json and imgui.ini. "
        "Pictures, movies, figures and CSV files go to the output folder chosen in Setup/Save (the working "
        "directory unless chosen).\n\n"
        "Without a display: varnok-render draws pictures and movies of runs, varnok-plot plots any column of runs "
        "against any other, varnok-dump prints a run as JSON or CSV.");
    // --help and --version end here with status 0; anything else wrong is one line, status 2.
    if (const int status = ParseCommandLine(cli, argc, argv); status >= 0) return status;

    WatchStopSignals();
    Say("Starting GLFW context, OpenGL 3.3");
    if (!glfwInit()) Say("Failed to initialize GLFW");
    {
        std::lock_guard<std::mutex> lock(glfw_mutex);
        glfw_running = true;
    }
    const char* title = "Varnok Visualizer [version " VARNOK_VERSION "]";
    GLFWwindow* window = CreateViewerWindow(1366, 768, title, true);
    if (window == nullptr) {
        Say("Failed to create GLFW window");
        return -1;
    }
    FitToMonitor(window);
    glfwSetWindowSizeLimits(window, 854, 480, GLFW_DONT_CARE, GLFW_DONT_CARE);
    glfwSetWindowAspectRatio(window, 16, 9);
    glfwSwapInterval(1);
    SetViewerDrawState(1366, 768);

    {
        Application app(window, workbooks, stdout);
        Input::SetUpInput(window, ImGui::GetIO());
        // A workbook dropped on the window is loaded.
        glfwSetWindowUserPointer(window, &app);
        glfwSetDropCallback(window, [](GLFWwindow* w, int count, const char** paths) {
            std::vector<std::string> dropped(paths, paths + std::max(0, count));
            static_cast<Application*>(glfwGetWindowUserPointer(w))->Drop(dropped);
        });
        // Uncovered or resized, the window shows nothing of its own: the next frame is drawn.
        glfwSetWindowRefreshCallback(window, [](GLFWwindow* w) {
            static_cast<Application*>(glfwGetWindowUserPointer(w))->RequestRedraw();
        });
        double last_frame = 0;
        FrameLog frame_log;
        while (!glfwWindowShouldClose(window)) {
            if (stop_signal != 0) {
                glfwSetWindowShouldClose(window, GLFW_TRUE);
                break;
            }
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
            if (app.Frame()) app.Show();
            frame_log.Count();
        }
    }
    {
        std::lock_guard<std::mutex> lock(glfw_mutex);
        glfw_running = false;
    }
    glfwTerminate();
    return stop_signal != 0 ? 128 + stop_signal : 0;
}
