// Entry point: window, OpenGL 3.3 core context, the application and the main loop.

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <cstdio>

#include "application.h"
#include "gl_window.h"
#include "input.h"

namespace {
void Say(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
    Say("Starting GLFW context, OpenGL 3.3");
    if (!glfwInit()) Say("Failed to initialize GLFW");
    glfwWindowHint(GLFW_SAMPLES, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);

    const char* title = "Varnok Visualizer [version " VARNOK_VERSION " Win64]";
    GLFWwindow* window = glfwCreateWindow(1366, 768, title, nullptr, nullptr);
    if (window == nullptr) {
        Say("Failed to create GLFW window");
        glfwTerminate();
        return -1;
    }
    glfwMakeContextCurrent(window);
    glfwSetWindowSizeLimits(window, 854, 480, GLFW_DONT_CARE, GLFW_DONT_CARE);
    glfwSetWindowAspectRatio(window, 16, 9);
    glfwSwapInterval(1);
    if (!LoadGL()) {
        Say("Failed to initialize OpenGL context");
        return -1;
    }
    SetViewerDrawState(1366, 768);

    {
        Application app(window, argc >= 2 ? argv[1] : nullptr);
        Input::SetUpInput(window, ImGui::GetIO());
        while (!glfwWindowShouldClose(window)) {
            glfwPollEvents();
            Input::UpdateMouse(window);
            app.Frame();
            glfwSwapBuffers(window);
        }
    }
    glfwTerminate();
    return 0;
}
