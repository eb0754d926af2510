#include "gl_window.h"

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>

GLFWwindow* CreateViewerWindow(int width, int height, const char* title, bool visible) {
    if (!glfwInit()) return nullptr;
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, visible ? GLFW_TRUE : GLFW_FALSE);
    // Frames are drawn multisampled off screen; the window's buffer needs no samples.
    glfwWindowHint(GLFW_SAMPLES, 0);
    // Nor depth or stencil: only the chamber's own buffers use depth. Software renderers
    // clear a window's depth without its stencil pixel by pixel, a cost on every frame.
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    GLFWwindow* window = glfwCreateWindow(width, height, title, nullptr, nullptr);
    if (window) {
        glfwMakeContextCurrent(window);
        if (gladLoadGL(glfwGetProcAddress)) return window;
        glfwDestroyWindow(window);
    }
    glfwTerminate();
    return nullptr;
}

float ContentScale(GLFWwindow* window) {
    float x = 1, y = 1;
    glfwGetWindowContentScale(window, &x, &y);
    const float scale = std::max(x, y);
    return std::isfinite(scale) ? std::clamp(scale, 1.0f, 4.0f) : 1.0f;
}

int FramebufferSamples() {
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    return samples;
}

void SetViewerDrawState(int width, int height) {
    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    // Everything is drawn in order at one depth: a depth test would drop later shapes.
    glDisable(GL_DEPTH_TEST);
}

void BeginFrame(int width, int height, const float background[3], int from) {
    glViewport(0, 0, width, height);
    // The GUI leaves its last clip rectangle set.
    glClearColor(background[0], background[1], background[2], 1.0f);
    if (from > 0) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(from, 0, width - from, height);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
}

void FinishDrawing() { glFinish(); }
