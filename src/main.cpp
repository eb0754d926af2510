// Entry point: window, OpenGL 3.3 core context, the application object and the main loop.

#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <imgui.h>

#include <cstdio>

#include "imgui_input.h"
#include "imgui_opengl.h"

namespace {
void Say(const char* text) {
    std::printf("%s\n", text);
    // Flushed at once, because stdout is fully buffered when it goes to a pipe or a file.
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
    Say("Starting GLFW context, OpenGL 3.3");
    if (!glfwInit()) Say("Failed to initialize GLFW");
    // Hints affect only windows created after them, so they stand before glfwCreateWindow.
    glfwWindowHint(GLFW_SAMPLES, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);

    GLFWwindow* window = glfwCreateWindow(1366, 768, "Varnok Visualizer [version 1.1.2 Win64]", nullptr, nullptr);
    if (window == nullptr) {
        Say("Failed to create GLFW window");
        glfwTerminate();
        return -1;
    }
    // The context must be current before gladLoadGL can look up the GL functions, and no gl call
    // works until it has.
    glfwMakeContextCurrent(window);
    glfwSetWindowSizeLimits(window, 854, 480, GLFW_DONT_CARE, GLFW_DONT_CARE);
    glfwSetWindowAspectRatio(window, 16, 9);
    // Makes glfwSwapBuffers wait for one screen refresh, which paces the main loop.
    glfwSwapInterval(1);
    if (!gladLoadGL(glfwGetProcAddress)) {
        Say("Failed to initialize OpenGL context");
        return -1;
    }

    glViewport(0, 0, 1366, 768);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glClearColor(32.0f / 255.0f, 85.0f / 255.0f, 125.0f / 255.0f, 1.0f);

    {
        // The enclosing block ends the lifetime of app before glfwTerminate destroys the window
        // and its context.
        ImGuiOpenGL app(window, argc >= 2 ? argv[1] : nullptr);
        Input::SetUpInput(window, ImGui::GetIO());
        while (!glfwWindowShouldClose(window)) {
            glfwPollEvents();
            Input::UpdateMouse(window);
            // Depth is cleared along with colour, since the depth test would otherwise compare
            // against the previous frame.
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            app.UpdateAndRender();
            glfwSwapBuffers(window);
        }
        app.DestroyAssets();
    }
    glfwTerminate();
    return 0;
}
