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
    SameLineIfRoom(ButtonWidth("STOP"));
    if (ImGui::Button("STOP")) cursor.playing = false;
    SameLineIfRoom(ButtonWidth("RESET"));
    if (ImGui::Button("RESET")) {
        cursor.step = 1;
        cursor.playing = false;
    }
}

bool LeftControls(ViewContext& view) {
    ViewSettings& settings = view.settings;
    Cursor& cursor = view.cursor;

    ImGui::Dummy(ImVec2(1, 0));
    ImGui::SameLine();
    if (ImGui::Button("Setup/Save")) {
        ImGui::OpenPopup("Setup / Save");
        cursor.playing = false;
    }

    SetupSaveDialog(view);

    SameLineIfRoom(ButtonWidth("RUN"));
    PlayButtons(view);
    // The shown run, named on the tab, and the others a click away.
    SameLineIfRoom(Em(90));
    RunSwitcher(view);

    ImGui::Dummy(ImVec2(0, 1));
    const float first_row = ImGui::GetCursorPosY();
    ImGui::Dummy(ImVec2(6, 0));
    ImGui::SameLine();
    if (ImGui::RadioButton("Block", settings.block_mode)) settings.block_mode = true;
    SameLineIfRoom(CheckWidth("Pixel"));
    if (ImGui::RadioButton("Pixel", !settings.block_mode)) settings.block_mode = false;
    SameLineIfRoom(CheckWidth("Grid"));
    ImGui::Checkbox("Grid", &settings.grid);
    if (settings.grid) {
        char unit[48];
        std::snprintf(unit, sizeof unit, "(unit %.2f g)", static_cast<double>(PixelUnitMass(view.run)));
        SameLineIfRoom(ImGui::CalcTextSize(unit).x);
        ImGui::TextUnformatted(unit);
    }
    SameLineIfRoom(CheckWidth("Initial WR outline"));
    const float row = ImGui::GetCursorPosY();
    ImGui::Checkbox("Initial WR outline", &settings.wallrock_outline);
    // On a narrow window that box starts a line of its own: the step slider then shares
    // it, so the controls keep to three lines above the chamber.
    return row > first_row + 0.5f * ImGui::GetFrameHeight();

}

void StepSlider(ViewContext& view, float width) {
    if (width > 0) ImGui::SetNextItemWidth(width);
    ImGui::SliderInt("Step", &view.cursor.step, 1, view.run.StepCount(), "%d");
    // A typed step outside the run would name no state.
    view.cursor.step = ClampStep(view.run, view.cursor.step);
}

bool LeftColumn(ViewContext& view, float width) {
    ImGui::BeginChild("Left", ImVec2(ShareOf(width, 0.51f, 3), 0), false);
    if (!view.run.Loaded()) {
        ImGui::EndChild();
        return false;
    }
    ImGui::Spacing();
    const bool wrapped = LeftControls(view);
    const float rest = ImGui::GetWindowPos().x + ImGui::GetContentRegionMax().x - ImGui::GetItemRectMax().x -
                       ImGui::GetStyle().ItemSpacing.x;
    if (wrapped && rest > Em(200)) {
        ImGui::SameLine();
        StepSlider(view, ImGui::GetContentRegionAvail().x - ImGui::CalcTextSize("Step").x -
                             ImGui::GetStyle().ItemInnerSpacing.x);
    } else {
        ImGui::Dummy(ImVec2(1, 0));
        ImGui::SameLine();
        StepSlider(view);
    }
    ImGui::EndChild();
    return true;
}
