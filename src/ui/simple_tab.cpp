// The "Simple" tab: the controls and the chamber with one compact column of the step's values.

#include <imgui.h>

#include "view_parts.h"

void SimpleTab(ViewContext& view) {
    // EndTabItem belongs only to a BeginTabItem that returned true. So this return goes without
    // it, while the two early returns further down have to call it.
    if (!ImGui::BeginTabItem("Simple")) return;
    // Set before the checks below, so it holds even on a frame where there is no step to show.
    view.requests.chamber_visible = true;
    const Run& run = view.run;
    ViewSettings& settings = view.settings;
    const float width = ImGui::GetContentRegionAvail().x;
    if (!LeftColumn(view, width)) {
        ImGui::EndTabItem();
        return;
    }
    // Read after LeftColumn has run, so a change it makes to the cursor already counts in this
    // frame.
    const int current_step = view.cursor.step;
    const VarnokState* current = run.State(current_step);
    if (!current) {
        ImGui::EndTabItem();
        return;
    }
    const VarnokState& S = *current;

    ImGui::SameLine();
    // The result is ignored on purpose: ImGui wants EndChild after every BeginChild, even when the
    // child is clipped. A height of 0 takes the room that is left.
    ImGui::BeginChild("Right", ImVec2(ShareOf(width, 0.49f, 3), 0), true, ImGuiWindowFlags_HorizontalScrollbar);
    const int last_wallrock_step = LastWallrockStep(run, current_step);
    ImGui::Checkbox("Show solids as wt%", &settings.simple_solids_as_wt);
    ImGui::SameLine();
    ImGui::Dummy(ImVec2(0, 6));
    ImGui::Text("Step: %i <> Process: %s", current_step, S.event_name.c_str());
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, 3));
    ImGui::Text("Magma chamber");
    ImGui::Separator();
    ImGui::Text("T magma: %.2f\xC2\xB0" "C", S.t_magma);
    ImGui::Text("m total magma: %.2f g", S.m_magma);
    SwatchLabel(view, "melt", "m melt:", "generic melt");
    ImGui::SameLine();
    ImGui::Text("%.2f g", S.m_melt);
    SwatchLabel(view, "fluid", "m fluid:", "fluid");
    ImGui::SameLine();
    ImGui::Text("step: %.2f g (f H2O: %.2f); tot: %.2f g ", S.m_fluid_step, S.f_h2o_fluid, S.m_fluid);
    ImGui::Text("m total cumulate: step: %.2f g; tot: %.2f g", S.m_cumulate_step, S.m_cumulate_total);
    // For each phase the pair holds the mass formed in this step first and the total second.
    for (const auto& [name, masses] : S.cumulate_phases) {
        // Only NaN differs from itself, so this skips a phase without a total.
        if (masses.second != masses.second) continue;
        SwatchLabel(view, name, name, name);
        ImGui::SameLine();
        // Each share is taken of its own sum: 5 g out of a step's 20 g of cumulate shows as 25.0
        // %, while the total is divided by the total cumulate.
        if (settings.simple_solids_as_wt)
            ImGui::Text(" step: %.1f %%; tot: %.1f %%", masses.first / S.m_cumulate_step * 100,
                        masses.second / S.m_cumulate_total * 100);
        else
            ImGui::Text(" step: %.2f g; tot: %.2f g", masses.first, masses.second);
    }
    // Without an initial wallrock the whole section is left out, heading included.
    if (const VarnokState* I = run.initial_wallrock.get()) {
        ImGui::Separator();
        ImGui::Dummy(ImVec2(0, 3));
        ImGui::Text("Wallrock");
        // Before any wallrock step there is no state to show: the heading alone.
        if (const VarnokState* W = run.State(last_wallrock_step)) {
            ImGui::Separator();
            ImGui::Text("T wallrock: %.2f\xC2\xB0" "C", S.t_wallrock);
            // The mass at the last wallrock step against the initial one. That step can lie before
            // the one shown, so W and S may be different states.
            ImGui::Text("m wallrock: %.2f g/%.2f g", W->m_wallrock, I->m_wallrock);
            // Up to step 1 only the temperature and the mass are listed; melt, fluid and solids
            // follow from step 2.
            if (last_wallrock_step > 1) {
                SwatchLabel(view, "wallrock melt", "m melt", "melt");
                ImGui::SameLine();
                ImGui::Text("%.2f g", W->m_wallrock_melt);
                SwatchLabel(view, "wallrock fluid", "m fluid", "fluid");
                ImGui::SameLine();
                ImGui::Text("%.2f g (f H2O = %.2f)", W->m_wallrock_fluid, W->f_h2o_wallrock);
                ImGui::Text("m solid: %.2f g", W->m_wallrock_solid);
                for (const auto& [name, mass] : W->wallrock_phases) {
                    // The same phase may also be among the cumulates above; the prefix keeps the
                    // two entries apart, while the label shows the plain name.
                    SwatchLabel(view, "wr " + name, name, name);
                    ImGui::SameLine();
                    // Share of the wallrock's solid mass, so melt and fluid are left out of the
                    // 100 %.
                    if (settings.simple_solids_as_wt) ImGui::Text(": %.2f %%", mass / W->m_wallrock_solid * 100);
                    else ImGui::Text(": %.2f g", mass);
                }
            }
        }
    }
    ImGui::EndChild();
    ImGui::EndTabItem();
}
