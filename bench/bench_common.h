#pragma once
// What the benchmark programs share: a millisecond clock and, for the GL ones, a hidden
// 1366 x 768 window set up as the viewer sets up its own, without vertical sync.

#include <chrono>
#include <cstdio>

inline double Now() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

#ifdef VARNOK_BENCH_GL
#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include "gl_window.h"

inline GLFWwindow* OpenBenchWindow(const char* title) {
    GLFWwindow* window = CreateHiddenWindow(1366, 768, title);
    if (!window) {
        std::fprintf(stderr, "no OpenGL 3.3 context\n");
        return nullptr;
    }
    glfwSwapInterval(0);
    glViewport(0, 0, 1366, 768);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(32.0f / 255.0f, 85.0f / 255.0f, 125.0f / 255.0f, 1.0f);
    return window;
}
#endif
