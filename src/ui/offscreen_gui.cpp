#include "ink.h"
#include "offscreen_gui.h"

#include <imgui.h>

#include "plot_widget.h"

OffscreenGui::OffscreenGui(float s) : scale(s) {
    ImGuiContext* caller = ImGui::GetCurrentContext();
    context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    // Pictures keep no window positions: the window's own settings file stays the window's.
    ImGui::GetIO().IniFilename = nullptr;
    SetViewerStyle(scale);
    backend.announce = false;
    backend.Initialize(scale);
    ImGui::SetCurrentContext(caller);
}

OffscreenGui::~OffscreenGui() {
    ImGuiContext* caller = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context);
    backend.Destroy();
    Plot::DestroyContext();
    ImGui::DestroyContext(context);
    ImGui::SetCurrentContext(caller == context ? nullptr : caller);
}

void OffscreenGui::Begin(float width, float height, const float* background) {
    previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context);
    // The GUI's own colours (a plot's text, grid and frame) read on the picture's background.
    SetViewerColours(background && IsLightBackground(background));
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(width, height);
    io.DisplayFramebufferScale = ImVec2(1, 1);
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
    ImGui::SetNextWindowSize(io.DisplaySize, ImGuiCond_Always);
    // What a picture holds fills it to its edges: a scroll bar (from the content of the
    // picture before) would be drawn into the next one.
    ImGui::Begin("Picture", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoScrollbar);
}

void OffscreenGui::End() {
    ImGui::End();
    ImGui::Render();
    backend.RenderDrawData(ImGui::GetDrawData());
    ImGui::SetCurrentContext(previous);
    previous = nullptr;
}

ImFont* OffscreenGui::Font() const {
    ImGuiContext* caller = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context);
    ImFont* font = ImGui::GetIO().Fonts->Fonts.empty() ? nullptr : ImGui::GetIO().Fonts->Fonts[0];
    ImGui::SetCurrentContext(caller);
    return font;
}
