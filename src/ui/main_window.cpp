// The full-window main window with its tab bar, and the model tab's frame.

#include <imgui.h>
#include <imgui_internal.h>

#include "view_parts.h"

const char* const kOxideChoices[17] = {"None", "SiO2", "TiO2", "Al2O3", "Fe2O3", "Cr2O3", "FeO", "MnO", "MgO",
                                       "NiO",  "CoO",  "CaO",  "Na2O",  "K2O",   "P2O5",  "H2O", "CO2"};

namespace {
// Escape leaves a text field (the field does that itself), else closes the topmost popup,
// else asks to quit.
void HandleEscape(ViewContext& view) {
    if (!ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false) || ImGui::IsAnyItemActive()) return;
    const int popups = GImGui->OpenPopupStack.Size;
    if (popups > 0) ImGui::ClosePopupToLevel(popups - 1, true);
    else view.requests.quit = true;
}
}  // namespace

void DrawMainWindow(ViewContext& view) {
    HandleEscape(view);
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always, ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize, ImGuiCond_Always);
    ImGui::Begin("Varnok Visualizer", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBackground);

    if (ImGui::BeginTabBar("TabBar")) {
        if (ImGui::BeginTabItem("Load")) {
            LoadTab(view);
            ImGui::EndTabItem();
        }
        ModelTab(view);
        SimpleTab(view);
        PlotTab(view);
        InformationTab();
        ImGui::EndTabBar();
    }
    if (view.settings.show_labels_and_axes && view.run.Loaded() && view.requests.chamber_visible) ChamberOverlay(view);

    ImGui::End();
}

void ModelTab(ViewContext& view) {
    const ImGuiTabItemFlags flags = view.select_model_tab ? ImGuiTabItemFlags_SetSelected : 0;
    if (!ImGui::BeginTabItem("Varnok Model", nullptr, flags)) return;
    view.requests.chamber_visible = true;
    if (LeftColumn(view, ImGui::GetContentRegionAvail().x)) {
        if (const VarnokState* S = view.run.State(view.cursor.step)) {
            ImGui::SameLine();
            StatePanel(view, *S);
        }
    }
    ImGui::EndTabItem();
}
