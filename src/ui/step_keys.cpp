// Stepping with the keyboard, as in other viewers: Space plays and pauses, Left and
// Right go one step, Page Up and Page Down ten, Home and End to the first and last step.
// Only while no text field has the keyboard and no dialog is open.

#include <imgui.h>

#include "input.h"
#include "view_parts.h"

void StepKeys(ViewContext& view) {
    if (!view.run.Loaded() || view.export_status.running) return;
    const ImGuiIO& io = ImGui::GetIO();
    if (io.WantTextInput || ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel))
        return;
    if (io.KeyCtrl || io.KeyAlt || io.KeySuper) return;
    Cursor& cursor = view.cursor;
    // Every press since the last frame counts (the system repeats a held key).
    auto presses = [&io](ImGuiKey key) { return Input::KeyPresses(io.KeyMap[key]); };
    const bool toggle = presses(ImGuiKey_Space) % 2 == 1;
    int step = cursor.step;
    if (toggle) {
        cursor.playing = !cursor.playing;
        cursor.last_advance = view.now;
        // Playing from the last step starts again from the first.
        if (cursor.playing && cursor.step >= view.run.StepCount()) step = 1;
    }
    step += presses(ImGuiKey_RightArrow) - presses(ImGuiKey_LeftArrow);
    step += 10 * (presses(ImGuiKey_PageDown) - presses(ImGuiKey_PageUp));
    if (presses(ImGuiKey_Home) > 0) step = 1;
    if (presses(ImGuiKey_End) > 0) step = view.run.StepCount();
    if (step != cursor.step) {
        cursor.step = ClampStep(view.run, step);
        // A step chosen by hand stops the animation, as the slider does.
        if (!toggle) cursor.playing = false;
    }
}
