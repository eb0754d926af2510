// The numeric state of the chamber beside the model tab's drawing: the magma chamber
// column and, for models with wallrock or recharge, the column of event tabs beside it.

#include <imgui.h>

#include <string>

#include "state_table.h"
#include "tas.h"
#include "view_parts.h"

void StatePanel(ViewContext& view, const VarnokState& S) {
    const Run& run = view.run;
    ViewSettings& settings = view.settings;

    const bool second_column = run.initial_wallrock || !run.recharge_steps.empty();
    // Fractions of the whole tab's width, not of what the left column leaves.
    const float width = ImGui::GetWindowContentRegionWidth();
    // On a small window the panels scroll sideways too: nothing is cut off for good.
    ImGui::BeginChild("Right", ImVec2(ShareOf(width, second_column ? 0.245f : 0.49f, 3), 0), true,
                      ImGuiWindowFlags_HorizontalScrollbar);

    ImGui::Text("Magma chamber state");
    // This step's numbers for a spreadsheet: pasted, or saved beside the workbook. On their
    // own line where the title leaves no room for them.
    const ImGuiStyle& style = ImGui::GetStyle();
    const float buttons = ImGui::CalcTextSize("Copy").x + ImGui::CalcTextSize("CSV").x + 4 * style.FramePadding.x +
                          2 * style.ItemSpacing.x;
    if (ImGui::GetContentRegionAvail().x - ImGui::GetItemRectSize().x >= buttons) ImGui::SameLine();
    if (ImGui::SmallButton("Copy")) ImGui::SetClipboardText(StateTable(run, S, '\t').c_str());
    TooltipOnHover("Copies this step's numbers as a table that a spreadsheet pastes.");
    ImGui::SameLine();
    if (ImGui::SmallButton("CSV")) view.requests.save_state_csv = true;
    TooltipOnHover("Saves this step's numbers as a CSV file in " + OutputFolder(view) + "/.");
    SavedNote(view, SavedFrom::StepTable);
    ImGui::Separator();
    ImGui::Text("Process: %s", S.event_name.c_str());
    if (const TasField* field = TasFieldOfMelt(S.melt_composition)) {
        ImGui::Text("melt: %s", field->name);
        TooltipOnHover(std::string("The field of the TAS diagram (Le Bas et al. 1986) the melt falls in, "
                                   "anhydrous: ") + field->code + ".");
    }
    ImGui::Text("T magma: %.2f\xC2\xB0" "C", S.t_magma);
    ImGui::Text("T wallrock: %.2f\xC2\xB0" "C", S.t_wallrock);
    ImGui::Text("m magma: %.2f g", S.m_magma);
    auto mass_line = [&](const char* name, const char* label, const char* full, double value) {
        Swatch(view, name, name);
        if (settings.phase_names_colored) {
            PhaseLabel(settings, label, view.colors.Get(name));
            ImGui::SameLine();
            ImGui::Text("%.2f g", value);
        } else {
            ImGui::Text(full, value);
        }
    };
    mass_line("generic melt", "m melt:", "m melt: %.2f g", S.m_melt);
    mass_line("fluid", "m fluid:", "m fluid: %.2f g", S.m_fluid);
    ImGui::Text(" step: %.2f g (f H2O: %.2f)", S.m_fluid_step, S.f_h2o_fluid);
    ImGui::Text("m cumulate:");
    ImGui::Text(" step: %.2f g; tot: %.2f g", S.m_cumulate_step, S.m_cumulate_total);
    ImGui::Text(" ");

    ImGui::SetNextItemOpen(true, ImGuiCond_Once);
    if (ImGui::TreeNode("Incremental & total cumulate")) {
        if (ImGui::RadioButton("Mass", settings.cumulate_as_mass)) settings.cumulate_as_mass = true;
        ImGui::SameLine();
        if (ImGui::RadioButton("Wt%", !settings.cumulate_as_mass)) settings.cumulate_as_mass = false;
        ImGui::Separator();
        for (const auto& [name, masses] : S.cumulate_phases) {
            if (masses.second != masses.second) continue;
            ImGui::Unindent();
            SwatchLabel(view, name, name, name);
            if (settings.cumulate_as_mass)
                ImGui::Text(" step: %.2f g; tot: %.2f g", masses.first, masses.second);
            else
                ImGui::Text(" step: %.1f %%; tot: %.1f %%", masses.first / S.m_cumulate_step * 100,
                            masses.second / S.m_cumulate_total * 100);
            ImGui::Indent();
        }
        ImGui::TreePop();
    }
    ImGui::Separator();
    if (ImGui::TreeNode("Melt composition (wt%)")) {
        OxideList(S.melt_composition);
        ImGui::TreePop();
    }
    ImGui::EndChild();

    if (!second_column) return;
    ImGui::SameLine();
    EventColumn(view, S, ShareOf(width, 0.244f, 3));
}
