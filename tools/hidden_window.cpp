/*
 * Starts GLFW, makes a hidden window and loads OpenGL, undoing the earlier steps when a later one
 * fails.
 */
#include "hidden_window.h"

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
        // Must come before gladLoadGL, which looks the functions up in the current context.
        glfwMakeContextCurrent(window);
        if (gladLoadGL(glfwGetProcAddress)) return window;
        glfwDestroyWindow(window);
    }
    glfwTerminate();
    return nullptr;
}
