// Stepping with the keyboard, as in other viewers: Space plays and pauses, Left and
// Right go one step, Page Up and Page Down ten, Home and End to the first and last step.
// Only while no text field has the keyboard and no dialog is open.

#include <imgui.h>

#include "view_parts.h"

void StepKeys(ViewContext& view) {
    if (!view.run.Loaded() || view.export_status.running) return;
    const ImGuiIO& io = ImGui::GetIO();
    if (io.WantTextInput || ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel))
        return;
    if (io.KeyCtrl || io.KeyAlt || io.KeySuper) return;
    Cursor& cursor = view.cursor;
    auto pressed = [](ImGuiKey key, bool repeat) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), repeat); };
    int step = cursor.step;
    if (pressed(ImGuiKey_Space, false)) {
        cursor.playing = !cursor.playing;
        cursor.last_advance = view.now;
        // Playing from the last step starts again from the first.
        if (cursor.playing && cursor.step >= view.run.StepCount()) step = 1;
    }
    if (pressed(ImGuiKey_RightArrow, true)) step += 1;
    if (pressed(ImGuiKey_LeftArrow, true)) step -= 1;
    if (pressed(ImGuiKey_PageDown, true)) step += 10;
    if (pressed(ImGuiKey_PageUp, true)) step -= 10;
    if (pressed(ImGuiKey_Home, false)) step = 1;
    if (pressed(ImGuiKey_End, false)) step = view.run.StepCount();
    if (step != cursor.step) {
        cursor.step = ClampStep(view.run, step);
        // A step chosen by hand stops the animation, as the slider does.
        if (!pressed(ImGuiKey_Space, false)) cursor.playing = false;
    }
}
