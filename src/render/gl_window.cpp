#include "gl_window.h"

#include <glad/gl.h>
#include <GLFW/glfw3.h>

GLFWwindow* CreateHiddenWindow(int width, int height, const char* title) {
    if (!glfwInit()) return nullptr;
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    GLFWwindow* window = glfwCreateWindow(width, height, title, nullptr, nullptr);
    if (window) {
        glfwMakeContextCurrent(window);
        if (gladLoadGL(glfwGetProcAddress)) return window;
        glfwDestroyWindow(window);
    }
    glfwTerminate();
    return nullptr;
}

bool LoadGL() { return gladLoadGL(glfwGetProcAddress) != 0; }

void SetViewerDrawState(int width, int height) {
    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void BeginFrame(int width, int height, const float background[3]) {
    glViewport(0, 0, width, height);
    glClearColor(background[0], background[1], background[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
