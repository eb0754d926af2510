// The GUI frame bracket, the full-window main window with its tab bar, and the frame
// of the model tab.

#include <GLFW/glfw3.h>
#include <imgui.h>

#include "imgui_opengl.h"

void ImGuiOpenGL::UpdateImGUI() {
    ImGuiIO& io = ImGui::GetIO();
    const double now = glfwGetTime();
    io.DeltaTime = last_frame_time > 0.0 ? static_cast<float>(now - last_frame_time) : 1.0f / 60.0f;
    // A clock that stands still (or a first frame) must not hand the GUI a zero step.
    if (!(io.DeltaTime > 0.0f)) io.DeltaTime = 1.0f / 60.0f;
    last_frame_time = now;

    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always, ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize, ImGuiCond_Always);
    ImGui::Begin("Varnok Visualizer", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBackground);

    if (ImGui::BeginTabBar("TabBar")) {
        if (ImGui::BeginTabItem("Load")) {
            LoadTab();
            ImGui::EndTabItem();
        }
        ModelTab();
        SimplifiedVisualizationTab();
        PlotTab();
        InformationTab();
        ImGui::EndTabBar();
    }
    if (show_labels_and_axes && reader.Initialized() && (model_tab_open || simplified_tab_open)) DrawOverlay();

    ImGui::End();
    ImGui::EndFrame();
}

void ImGuiOpenGL::ModelTab() {
    const ImGuiTabItemFlags flags = select_model_tab ? ImGuiTabItemFlags_SetSelected : 0;
    select_model_tab = false;
    if (!ImGui::BeginTabItem("Varnok Model", nullptr, flags)) {
        model_tab_open = false;
        return;
    }
    model_tab_open = true;
    if (!LeftColumn(ImGui::GetContentRegionAvail().x)) {
        ImGui::EndTabItem();
        return;
    }
    if (const VarnokState* S = StepState(reader.current_step)) {
        ImGui::SameLine();
        StatePanel(*S);
    }
    ImGui::EndTabItem();
}

bool ImGuiOpenGL::LeftColumn(float width) {
    ImGui::BeginChild("Left", ImVec2(width * 0.51f, 0), false);
    if (!reader.Initialized()) {
        ImGui::EndChild();
        return false;
    }
    ImGui::Spacing();
    LeftControls();
    StepSlider();
    ImGui::EndChild();
    return true;
}

void ImGuiOpenGL::StepSlider() {
    ImGui::Dummy(ImVec2(1, 0));
    ImGui::SameLine();
    const int steps = static_cast<int>(reader.steps.size());
    ImGui::SliderInt("Step", &reader.current_step, 1, steps, "%d");
    // A typed step outside the run would name no state.
    if (reader.current_step < 1) reader.current_step = 1;
    if (reader.current_step > steps) reader.current_step = steps;
}
