// The left column of the model and simple tabs: the control group at the top (the button
// of the "Setup / Save" dialog, RUN, STOP, RESET, the run switcher, block or pixel mode,
// grid and outline), the step animation and the step slider.

#include <imgui.h>

#include "pixel_geometry.h"
#include "view_parts.h"

void PlayButtons(ViewContext& view) {
    Cursor& cursor = view.cursor;
    if (ImGui::Button("RUN")) {
        cursor.playing = true;
        cursor.last_advance = view.now;
    }
    ImGui::SameLine();
    if (ImGui::Button("STOP")) cursor.playing = false;
    ImGui::SameLine();
    if (ImGui::Button("RESET")) {
        cursor.step = 1;
        cursor.playing = false;
    }
}

void LeftControls(ViewContext& view) {
    ViewSettings& settings = view.settings;
    Cursor& cursor = view.cursor;

    ImGui::Dummy(ImVec2(1, 0));
    ImGui::SameLine();
    if (ImGui::Button("Setup/Save")) {
        ImGui::OpenPopup("Setup / Save");
        cursor.playing = false;
    }

    SetupSaveDialog(view);

    ImGui::SameLine();
    PlayButtons(view);
    // The shown run, named on the tab, and the others a click away.
    ImGui::SameLine();
    RunSwitcher(view);

    ImGui::Dummy(ImVec2(0, 1));
    ImGui::Dummy(ImVec2(6, 0));
    ImGui::SameLine();
    if (ImGui::RadioButton("Block", settings.block_mode)) settings.block_mode = true;
    ImGui::SameLine();
    if (ImGui::RadioButton("Pixel", !settings.block_mode)) settings.block_mode = false;
    ImGui::SameLine();
    ImGui::Checkbox("Grid", &settings.grid);
    if (settings.grid) {
        ImGui::SameLine();
        ImGui::Text("(unit %.2f g)", static_cast<double>(PixelUnitMass(view.run)));
    }
    ImGui::SameLine();
    ImGui::Checkbox("Initial WR outline", &settings.wallrock_outline);

}

void StepSlider(ViewContext& view, float width) {
    if (width > 0) ImGui::SetNextItemWidth(width);
    ImGui::SliderInt("Step", &view.cursor.step, 1, view.run.StepCount(), "%d");
    // A typed step outside the run would name no state.
    view.cursor.step = ClampStep(view.run, view.cursor.step);
}

bool LeftColumn(ViewContext& view, float width) {
    ImGui::BeginChild("Left", ImVec2(width * 0.51f, 0), false);
    if (!view.run.Loaded()) {
        ImGui::EndChild();
        return false;
    }
    ImGui::Spacing();
    LeftControls(view);
    ImGui::Dummy(ImVec2(1, 0));
    ImGui::SameLine();
    StepSlider(view);
    ImGui::EndChild();
    return true;
}
