// Application object: start-up, the frame cycle and shut-down order.

#include "imgui_opengl.h"

#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <imgui.h>

#include "e_utility.h"
#include "folder_scan.h"
#include "imgui_input.h"

#include <filesystem>

// Builds the GUI context, the GL resources and the renderer, loads a workbook if a path is given,
// and then runs the frames. A frame draws the model first and the GUI over it; an image export
// asked for during the GUI pass runs after both. The ImGui context must exist before its style and
// IO are touched, and the window's GL context must be current throughout.
ImGuiOpenGL::ImGuiOpenGL(GLFWwindow* w, const char* path) {
    reader.PopulateColors();
    window = w;

    ImGui::CreateContext();
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0.0f;
    style.FrameRounding = 0.0f;

    gui_program = LoadShaders();
    LoadImGuiTexture();
    SetupOpenGL();

    ImGuiIO& io = ImGui::GetIO();
    int width = 0, height = 0, fb_width = 0, fb_height = 0;
    glfwGetWindowSize(window, &width, &height);
    glfwGetFramebufferSize(window, &fb_width, &fb_height);
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DisplayFramebufferScale =
        ImVec2(width > 0 ? static_cast<float>(fb_width) / static_cast<float>(width) : 0.0f,
               height > 0 ? static_cast<float>(fb_height) / static_cast<float>(height) : 0.0f);
    io.DeltaTime = 1.0f / 60.0f;
    Input::SetKeyMap(io);

    renderer.Initialize(window);

    std::error_code ec;
    std::string cwd = std::filesystem::current_path(ec).string();
    // If the current folder cannot be found, the list stays empty instead of scanning an empty
    // path.
    workbook_files = ec ? std::vector<std::string>() : ScanWorkbookFolder(cwd, true);

    if (path != nullptr) {
        double start = glfwGetTime();
        if (!LoadWorkbook(path, start))
            Elog::Log()->AddLog("\nInvalid command line argument or file.", Warning);
    }
}

// Members are released in reverse order; the renderer frees its GL objects itself, so
// the context must still be current here.
ImGuiOpenGL::~ImGuiOpenGL() = default;

// `start` is a glfwGetTime() value taken by the caller, so the logged time covers reading and
// filling buffers. A failed read returns before the plots are marked dirty or buffers refilled.
bool ImGuiOpenGL::LoadWorkbook(const std::string& path, double start) {
    if (!reader.ReadColumnNames(path)) return false;
    plot_data_dirty = true;
    renderer.FillBuffersVertical(reader);
    renderer.FillBuffers(reader);
    long long ms = static_cast<long long>((glfwGetTime() - start) * 1000.0);
    Elog::Log()->AddLog("\n File: " + path + "\n loaded successfully in " + std::to_string(ms) + " ms.", Info);
    return true;
}

void ImGuiOpenGL::UpdateAndRender() {
    UpdateAndRenderAnimationOnly();
    UpdateAndRenderImGuiOnly();
    // Waits until the GUI frame has ended, since the export runs whole GUI frames of its own.
    if (save_requested) SaveModelToImages(image_base_name);
}

void ImGuiOpenGL::UpdateAndRenderAnimationOnly() {
    // Nothing is drawn unless a model tab is open and both buffers and data are ready.
    if (!(model_tab_open || simplified_tab_open) || !renderer.buffers_ready || !reader.Initialized()) return;
    if (block_mode)
        renderer.RenderBlock(reader, simplified_tab_open, render_grid, render_wallrock_outline);
    else
        renderer.Render(reader, simplified_tab_open, render_grid, render_wallrock_outline);
}

void ImGuiOpenGL::UpdateAndRenderImGuiOnly() {
    UpdateImGUI();
    ImGui::Render();
    RenderGUI(ImGui::GetDrawData());
}
