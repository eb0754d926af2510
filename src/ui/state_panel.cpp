// The numeric state of the chamber beside the model tab's drawing: the magma chamber
// column and, for models with wallrock or recharge, the column of event tabs.

#include <imgui.h>

#include <filesystem>
#include <string>

#include "state_table.h"
#include "view_parts.h"

namespace {

const char* const kOxideFormats[16] = {"SiO2: %.3f", "TiO2: %.3f",  "Al2O3: %.3f", "Fe2O3: %.3f",
                                       "Cr2O3: %.3f", "FeO: %.3f",  "MnO: %.3f",   "MgO: %.3f",
                                       "NiO: %.3f",  "CoO: %.3f",   "CaO: %.3f",   "Na2O: %.3f",
                                       "K2O: %.3f",  "P2O5: %.3f",  "H2O: %.3f",   "CO2: %.3f"};

}  // namespace

void Swatch(const glm::vec4& color) {
    ImVec4 c(color.r, color.g, color.b, color.a);
    ImGui::ColorEdit4("Color", &c.x,
                      ImGuiColorEditFlags_NoPicker | ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoTooltip |
                          ImGuiColorEditFlags_NoLabel | ImGuiColorEditFlags_NoDragDrop);
    ImGui::SameLine();
}

void SavedNote(const ViewContext& view, SavedFrom from) {
    const SaveNote& note = view.export_status.saved;
    if (note.from != from || view.now >= note.until) return;
    const std::string text = note.failure.empty()
                                 ? "Saved " + std::filesystem::path(note.file).filename().string()
                                 : "Not saved (" + note.failure + ")";
    // Beside the button where it fits, else under it.
    ImGui::SameLine();
    if (ImGui::GetContentRegionAvail().x < ImGui::CalcTextSize(text.c_str()).x) ImGui::NewLine();
    const ImVec4 colour = note.failure.empty() ? ImVec4(0.55f, 0.9f, 0.55f, 1) : ImVec4(1, 0.35f, 0.3f, 1);
    ImGui::TextColored(colour, "%s", text.c_str());
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", note.file.c_str());
}

void PhaseLabel(const ViewSettings& settings, const std::string& text, const glm::vec4& color) {
    if (settings.phase_names_colored)
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(color.r, color.g, color.b, color.a));
    ImGui::TextUnformatted(text.c_str());
    if (settings.phase_names_colored) ImGui::PopStyleColor();
}

void OxideList(const std::vector<double>& composition) {
    for (std::size_t k = 0; k < 16 && k < composition.size(); ++k) ImGui::Text(kOxideFormats[k], composition[k]);
}

namespace {
void WallrockResidue(const ViewContext& view, const VarnokState& state);
void RechargeMasses(const VarnokState& recharge);
}  // namespace

void StatePanel(ViewContext& view, const VarnokState& S) {
    const Run& run = view.run;
    ViewSettings& settings = view.settings;
    const int current_step = view.cursor.step;
    const int last_wallrock_step = LastWallrockStep(run, current_step);
    const int last_recharge_step = LastRechargeStep(run, current_step);

    const bool second_column = run.initial_wallrock || !run.recharge_steps.empty();
    // Fractions of the whole tab's width, not of what the left column leaves.
    const float width = ImGui::GetWindowContentRegionWidth();
    // On a small window the panels scroll sideways too: nothing is cut off for good.
    ImGui::BeginChild("Right", ImVec2(width * (second_column ? 0.245f : 0.49f), 0), true,
                      ImGuiWindowFlags_HorizontalScrollbar);

    ImGui::Text("Magma chamber state");
    // This step's numbers for a spreadsheet: pasted, or saved beside the workbook. On their
    // own line where the title leaves no room for them.
    const ImGuiStyle& style = ImGui::GetStyle();
    const float buttons = ImGui::CalcTextSize("Copy").x + ImGui::CalcTextSize("CSV").x + 4 * style.FramePadding.x +
                          2 * style.ItemSpacing.x;
    if (ImGui::GetContentRegionAvail().x - ImGui::GetItemRectSize().x >= buttons) ImGui::SameLine();
    if (ImGui::SmallButton("Copy")) ImGui::SetClipboardText(StateTable(run, S, '\t').c_str());
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Copies this step's numbers as a table that a spreadsheet pastes.");
    ImGui::SameLine();
    if (ImGui::SmallButton("CSV")) view.requests.save_state_csv = true;
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Saves this step's numbers as a CSV file in %s/.", OutputFolder(view).c_str());
    SavedNote(view, SavedFrom::StepTable);
    ImGui::Separator();
    ImGui::Text("Process: %s", S.event_name.c_str());
    ImGui::Text("T magma: %.2f\xC2\xB0" "C", S.t_magma);
    ImGui::Text("T wallrock: %.2f\xC2\xB0" "C", S.t_wallrock);
    ImGui::Text("m magma: %.2f g", S.m_magma);
    auto mass_line = [&](const char* name, const char* label, const char* full, double value) {
        const glm::vec4 color = view.colors.Get(name);
        ImGui::PushID(name);
        Swatch(color);
        ImGui::PopID();
        if (settings.phase_names_colored) {
            PhaseLabel(settings, label, color);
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
            const glm::vec4 color = view.colors.Get(name);
            SwatchLabel(settings, name, name, color);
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
    ImGui::BeginChild("Rightmost", ImVec2(width * 0.244f, 0), true, ImGuiWindowFlags_HorizontalScrollbar);
    // Tabs keep their whole names; where the panel is narrow, a list button reaches each.
    if (ImGui::BeginTabBar("afcrfc", ImGuiTabBarFlags_FittingPolicyScroll | ImGuiTabBarFlags_TabListPopupButton)) {
        const VarnokState* I = run.initial_wallrock.get();
        if (ImGui::BeginTabItem("AFC/RFC")) {
            if (I) {
                ImGui::SetNextItemOpen(true, ImGuiCond_Once);
                if (ImGui::TreeNode("Wallrock state")) {
                    ImGui::Unindent();
                    // Before any wallrock step there is no state to show: the heading alone.
                    if (const VarnokState* W = run.State(last_wallrock_step)) {
                        ImGui::Text("T wallrock: %.2f\xC2\xB0" "C", S.t_wallrock);
                        ImGui::Text("m wallrock: %.2f g/%.2f g", W->m_wallrock, I->m_wallrock);
                        ImGui::Text("Mass added to magma chamber");
                        ImGui::Text(" step: %.2f g; tot: %.2f g", W->m_added_step, W->m_added_total);
                        if (last_wallrock_step > 1) {
                            ImGui::Text("m residual phases ");
                            const glm::vec4 melt = view.colors.Get("melt"), fluid = view.colors.Get("fluid");
                            SwatchLabel(settings, "wallrock melt", "melt:", melt);
                            ImGui::SameLine();
                            ImGui::Text("%.2f g", W->m_wallrock_melt);
                            SwatchLabel(settings, "wallrock fluid", "fluid:", fluid);
                            ImGui::SameLine();
                            ImGui::Text("%.2f g", W->m_wallrock_fluid);
                            ImGui::Spacing();
                            ImGui::Text("Residual solids: %.2f g", W->m_wallrock_solid);
                            ImGui::Indent();
                            if (ImGui::RadioButton("Mass", settings.wallrock_as_mass)) settings.wallrock_as_mass = true;
                            ImGui::SameLine();
                            if (ImGui::RadioButton("Wt% of solids", !settings.wallrock_as_mass))
                                settings.wallrock_as_mass = false;
                            ImGui::Unindent();
                            for (const auto& [name, mass] : W->wallrock_phases) {
                                const glm::vec4 color = view.colors.Get(name);
                                SwatchLabel(settings, name, name, color);
                                ImGui::SameLine();
                                if (settings.wallrock_as_mass) ImGui::Text(": %.2f g", mass);
                                else ImGui::Text(": %.2f %%", mass / W->m_wallrock_solid * 100);
                            }
                            if (ImGui::TreeNode("WR residual melt (wt%)")) {
                                OxideList(S.wallrock_melt_composition);
                                ImGui::TreePop();
                            }
                        }
                    }
                    ImGui::Indent();
                    ImGui::TreePop();
                }
            }
            if (!run.recharge_steps.empty()) {
                ImGui::Separator();
                ImGui::SetNextItemOpen(true, ImGuiCond_Once);
                if (ImGui::TreeNode("Last recharge")) {
                    ImGui::Unindent();
                    const VarnokState* R = run.State(last_recharge_step);
                    if (R && last_recharge_step > 0 && current_step >= last_recharge_step) {
                        ImGui::Text("Last recharge event (step %i)", R->step);
                        RechargeMasses(*R);
                        if (ImGui::TreeNode("Recharge minerals")) {
                            for (const auto& [name, mass] : R->recharge_phases) {
                                if (mass != mass) continue;
                                ImGui::TextUnformatted(name.c_str());
                                ImGui::SameLine();
                                ImGui::Text(": %.2f g", mass);
                            }
                            ImGui::TreePop();
                        }
                        if (ImGui::TreeNode("Recharge melt (wt%)")) {
                            OxideList(R->recharge_melt_composition);
                            ImGui::TreePop();
                        }
                    }
                    ImGui::Indent();
                    ImGui::TreePop();
                }
            }
            ImGui::EndTabItem();
        }
        if (I && run.wallrock_steps.size() >= 2 && ImGui::BeginTabItem("Last AFC")) {
            const VarnokState* A = run.State(last_wallrock_step);
            if (A && last_wallrock_step > 1 && current_step >= last_wallrock_step) {
                ImGui::Text("Last AFC event at step %i", A->step);
                ImGui::Text("T wallrock: %.2f\xC2\xB0" "C", A->t_wallrock);
                ImGui::Text("m wallrock: %.2f g/%.2f g", A->m_wallrock, I->m_wallrock);
                ImGui::Text("m melt: %.2f g", A->m_wallrock_melt);
                ImGui::Text("m fluid: %.2f g", A->m_wallrock_fluid);
                ImGui::SameLine();
                ImGui::Text("(f H2O: %.2f)", A->f_h2o_wallrock);
                ImGui::Text("m solid: %.2f g", A->m_wallrock_solid);
                ImGui::Text("Mass added to magma chamber");
                ImGui::Text(" step: %.2f g; tot: %.2f g", A->m_added_step, A->m_added_total);
                WallrockResidue(view, *A);
            }
            ImGui::EndTabItem();
        }
        if (!run.recharge_steps.empty() && ImGui::BeginTabItem("Last RFC")) {
            const VarnokState* R = run.State(last_recharge_step);
            if (R && last_recharge_step > 0 && current_step >= last_recharge_step) {
                ImGui::Text("Last recharge event (step %i)", last_recharge_step);
                ImGui::Text("T magma chamber: %.2f\xC2\xB0" "C", R->t_magma);
                RechargeMasses(*R);
                ImGui::Separator();
                ImGui::Text("Recharge minerals");
                for (const auto& [name, mass] : R->recharge_phases) ImGui::Text("%s: %.2f g", name.c_str(), mass);
                ImGui::Separator();
                ImGui::TextUnformatted("Recharge melt (wt%)");
                ImGui::Separator();
                OxideList(R->recharge_melt_composition);
            }
            ImGui::EndTabItem();
        }
        if (I && !run.wallrock_mass_from_afc && !run.wallrock_hidden && ImGui::BeginTabItem("WR at FmZero")) {
            ImGui::TextWrapped("WR state at percolation threshold");
            ImGui::Text("T wallrock: %.2f\xC2\xB0" "C", I->t_wallrock);
            ImGui::Text("m wallrock: %.2f g", I->m_wallrock);
            ImGui::Text("m melt: %.2f g", I->m_wallrock_melt);
            ImGui::Text("m solid: %.2f g", I->m_wallrock_solid);
            ImGui::Text("m fluid: %.2f g (f H2O: %.2f)", I->m_wallrock_fluid, I->f_h2o_wallrock);
            WallrockResidue(view, *I);
            ImGui::EndTabItem();
        }
        ImGui::EndTabBar();
    }
    ImGui::EndChild();
}

namespace {
void WallrockResidue(const ViewContext& view, const VarnokState& state) {
    ImGui::Separator();
    ImGui::Text("WR residual minerals");
    for (const auto& [name, mass] : state.wallrock_phases) {
        PhaseLabel(view.settings, name, view.colors.Get(name));
        ImGui::SameLine();
        ImGui::Text(": %.2f g", mass);
    }
    ImGui::Separator();
    ImGui::TextUnformatted("WR residual melt (wt%)");
    ImGui::Separator();
    OxideList(state.wallrock_melt_composition);
}

void RechargeMasses(const VarnokState& R) {
    ImGui::Text("T recharge: %.2f\xC2\xB0" "C", R.t_recharge);
    ImGui::Text("m recharge (step): %.2f g", R.m_recharge_step);
    ImGui::Text("m melt: %.2f g", R.m_recharge_melt);
    ImGui::Text("m crystals: %.2f g", R.m_recharge_crystals);
    ImGui::Text("m fluid: %.2f g", R.m_recharge_fluid);
    ImGui::SameLine();
    ImGui::Text("(f H2O: %.2f)", R.f_h2o_recharge);
}

}  // namespace

void SwatchLabel(const ViewSettings& settings, const std::string& id, const std::string& text, const glm::vec4& color) {
    ImGui::PushID(id.c_str());
    Swatch(color);
    ImGui::PopID();
    PhaseLabel(settings, text, color);
}
