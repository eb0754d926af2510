// The "Simple" tab: the controls and the chamber with one compact column of the step's values.

#include <imgui.h>

#include "imgui_opengl.h"

// Reuses LeftColumn for the controls and fills the right side from the selected step. Once
// BeginTabItem has succeeded, each return path must call EndTabItem. The simplified_tab_open flag
// tells UpdateImGUI whether the overlay may be drawn for this tab.
void ImGuiOpenGL::SimplifiedVisualizationTab() {
    static bool wtp = false;
    if (!ImGui::BeginTabItem("Simple")) {
        simplified_tab_open = false;
        return;
    }
    simplified_tab_open = true;
    // Measured before either column is placed: LeftColumn takes 0.51 of it and the right child
    // 0.49, so 1000 pixels split into 510 and 490.
    const float width = ImGui::GetContentRegionAvail().x;
    // False means the reader is not initialized. LeftColumn has already closed its own child, so
    // only the tab item is left to end.
    if (!LeftColumn(width)) {
        ImGui::EndTabItem();
        return;
    }
    // Looked up after LeftColumn, whose slider may have just changed current_step, so the values
    // match the slider in the same frame.
    const VarnokState* current = StepState(reader.current_step);
    if (!current) {
        ImGui::EndTabItem();
        return;
    }
    const VarnokState& S = *current;

    ImGui::SameLine();
    ImGui::BeginChild("Right", ImVec2(width * 0.49f, 0), true);
    UpdateEventSteps();
    ImGui::Checkbox("Show solids as wt%", &wtp);
    ImGui::SameLine();
    ImGui::Dummy(ImVec2(0, 6));
    ImGui::Text("Step: %i <> Process: %s", reader.current_step, S.event_name.c_str());
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, 3));
    ImGui::Text("Magma chamber");
    ImGui::Separator();
    // The literal is split because a hex escape takes every hex digit that follows, and the C
    // would be read as part of it.
    ImGui::Text("T magma: %.2f\xC2\xB0" "C", S.t_magma);
    ImGui::Text("m total magma: %.2f g", S.m_magma);
    const glm::vec4 melt = reader.GetColor("generic melt"), fluid = reader.GetColor("fluid");
    SwatchLabel("melt", "m melt:", melt);
    ImGui::SameLine();
    ImGui::Text("%.2f g", S.m_melt);
    SwatchLabel("fluid", "m fluid:", fluid);
    ImGui::SameLine();
    ImGui::Text("step: %.2f g (f H20: %.2f); tot: %.2f g ", S.m_fluid_step, S.f_h2o_fluid, S.m_fluid);
    ImGui::Text("m total cumulate: step: %.2f g; tot: %.2f g", S.m_cumulate_step, S.m_cumulate_total);
    for (const auto& [name, masses] : S.cumulate_phases) {
        // Only NaN differs from itself, so a phase whose total is NaN gets no row.
        if (masses.second != masses.second) continue;
        const glm::vec4 color = reader.GetColor(name);
        SwatchLabel(name, name, color);
        ImGui::SameLine();
        // Each share has its own base: 2 g in a step that cumulates 8 g shows 25.0 %, while the
        // total is divided by the cumulate total.
        if (wtp)
            ImGui::Text(" step: %.1f %%; tot: %.1f %%", masses.first / S.m_cumulate_step * 100,
                        masses.second / S.m_cumulate_total * 100);
        else
            ImGui::Text(" step: %.2f g; tot: %.2f g", masses.first, masses.second);
    }
    if (const VarnokState* I = reader.initial_wallrock.get()) {
        ImGui::Separator();
        ImGui::Dummy(ImVec2(0, 3));
        ImGui::Text("Wallrock");
        // Before any wallrock step there is no state to show: the heading alone.
        if (const VarnokState* W = StepState(reader.last_wallrock_step)) {
            ImGui::Separator();
            // The temperature comes from the selected step, but the masses below come from W, the
            // state at last_wallrock_step.
            ImGui::Text("T wallrock: %.2f\xC2\xB0" "C", S.t_wallrock);
            ImGui::Text("m wallrock: %.2f g/%.2f g", W->m_wallrock, I->m_wallrock);
            if (reader.last_wallrock_step > 1) {
                const glm::vec4 wr_melt = reader.GetColor("melt");
                SwatchLabel("wallrock melt", "m melt", wr_melt);
                ImGui::SameLine();
                ImGui::Text("%.2f g", W->m_wallrock_melt);
                SwatchLabel("wallrock fluid", "m fluid", fluid);
                ImGui::SameLine();
                ImGui::Text("%.2f g (f H2O = %.2f)", W->m_wallrock_fluid, W->f_h2o_wallrock);
                ImGui::Text("m solid: %.2f g", W->m_wallrock_solid);
                for (const auto& [name, mass] : W->wallrock_phases) {
                    const glm::vec4 color = reader.GetColor(name);
                    // The prefix keeps this first argument distinct from that of a chamber phase
                    // with the same name.
                    SwatchLabel(("wr " + name), name, color);
                    ImGui::SameLine();
                    if (wtp) ImGui::Text(": %.2f %%", mass / W->m_wallrock_solid * 100);
                    else ImGui::Text(": %.2f g", mass);
                }
            }
        }
    }
    // The child has to be closed before the tab item that contains it.
    ImGui::EndChild();
    ImGui::EndTabItem();
}
