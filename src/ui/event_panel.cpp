// The column of event tabs beside the chamber state, for models with wallrock or
// recharge: the wallrock and the last recharge at the shown step, the last AFC and RFC
// events, and the wallrock at FmZero.

#include <imgui.h>

#include <string>

#include "view_parts.h"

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


void EventColumn(ViewContext& view, const VarnokState& S, float width) {
    const Run& run = view.run;
    ViewSettings& settings = view.settings;
    const int current_step = view.cursor.step;
    const int last_wallrock_step = LastWallrockStep(run, current_step);
    const int last_recharge_step = LastRechargeStep(run, current_step);
    ImGui::BeginChild("Rightmost", ImVec2(width, 0), true, ImGuiWindowFlags_HorizontalScrollbar);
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
                            SwatchLabel(view, "wallrock melt", "melt:", "melt");
                            ImGui::SameLine();
                            ImGui::Text("%.2f g", W->m_wallrock_melt);
                            SwatchLabel(view, "wallrock fluid", "fluid:", "fluid");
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
                                SwatchLabel(view, name, name, name);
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

