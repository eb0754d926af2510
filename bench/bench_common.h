#pragma once
// What the benchmark programs share: a millisecond clock and, for the GL ones, a hidden
// 1366 x 768 window set up as the viewer sets up its own, without vertical sync.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

inline double Now() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The process's peak resident memory so far.
inline double PeakRssMib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// This program run again in a fresh process with `mode` and `argument`: what it printed,
// how it ended, and its peak resident memory, so that nothing of the caller's heap counts.
struct FreshRun {
    std::string output;
    int status = 0;
    double peak_mib = -1;
};
inline FreshRun RunFresh(const char* name, const char* mode, const std::string& argument) {
    FreshRun run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        execl("/proc/self/exe", name, mode, argument.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    rusage usage{};
    wait4(pid, &run.status, 0, &usage);
    run.peak_mib = usage.ru_maxrss / 1024.0;
    return run;
}

#ifdef VARNOK_BENCH_GL
#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include "gl_window.h"

inline GLFWwindow* OpenBenchWindow(const char* title, int width = 1366, int height = 768) {
    GLFWwindow* window = CreateHiddenWindow(width, height, title);
    if (!window) {
        std::fprintf(stderr, "no OpenGL 3.3 context\n");
        return nullptr;
    }
    glfwSwapInterval(0);
    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(32.0f / 255.0f, 85.0f / 255.0f, 125.0f / 255.0f, 1.0f);
    return window;
}
#endif
