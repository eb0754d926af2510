// The column of event tabs beside the chamber state, for models with wallrock or
// recharge: the wallrock and the last recharge at the shown step, the last AFC and RFC
// events, and the wallrock at FmZero.

#include <imgui.h>

#include <string>

#include "view_parts.h"

namespace {
// Shared by the Last AFC page, which passes the last wallrock step, and the FmZero page, which
// passes the initial wallrock. The phases are listed in grams whatever the choice between mass and
// percent on the first page.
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

// Shared by the first page and the Last RFC page, so both list a recharge alike. The caller passes
// the state of the recharge step, not of the shown one.
void RechargeMasses(const VarnokState& R) {
    // The degree sign is written as its two UTF-8 bytes. The literal is split before the C because
    // C is a hex digit and would otherwise be read as part of the escape.
    ImGui::Text("T recharge: %.2f\xC2\xB0" "C", R.t_recharge);
    ImGui::Text("m recharge (step): %.2f g", R.m_recharge_step);
    ImGui::Text("m melt: %.2f g", R.m_recharge_melt);
    ImGui::Text("m crystals: %.2f g", R.m_recharge_crystals);
    ImGui::Text("m fluid: %.2f g", R.m_recharge_fluid);
    ImGui::SameLine();
    ImGui::Text("(f H2O: %.2f)", R.f_h2o_recharge);
}

// The event tabs: their names, short names (the same id) and whole names for tooltips.
constexpr int kEventTabs = 4;
// The index is the page number: these names, the short names, the titles, `shown` and the calls
// tab(0) to tab(3) must all keep one order. ImGui takes the id from the part after ###, so a tab
// stays the same one when the panel's width switches its name.
const char* const kEventTabNames[kEventTabs] = {"AFC/RFC###AFC/RFC", "Last AFC###Last AFC", "Last RFC###Last RFC",
                                                "WR at FmZero###WR at FmZero"};
const char* const kEventTabShort[kEventTabs] = {"A/R###AFC/RFC", "AFC###Last AFC", "RFC###Last RFC",
                                                "Fm0###WR at FmZero"};
// Used as the tooltips of short tabs and as the entries of the list that replaces the tabs.
const char* const kEventTabTitles[kEventTabs] = {"AFC/RFC: the wallrock and the last recharge",
                                                 "Last AFC: the last assimilation step",
                                                 "Last RFC: the last recharge step",
                                                 "WR at FmZero: the wallrock at its percolation threshold"};

// Whether the shown tabs fit `room` under `names`, the list button included.
bool EventTabsFit(const bool shown[kEventTabs], float room, const char* const names[kEventTabs]) {
    // Each shown tab takes its text, the padding on both sides and one spacing; the text is
    // measured without its ### part. With a button of 22, padding and spacing of 4 and texts of
    // 60, 50 and 50, the tabs need 22 + 72 + 62 + 62 = 218 pixels: they fit a room of 220 but not
    // one of 210.
    const ImGuiStyle& style = ImGui::GetStyle();
    float width = ImGui::GetFrameHeight();  // the list button
    for (int i = 0; i < kEventTabs; ++i)
        if (shown[i]) width += ImGui::CalcTextSize(names[i], nullptr, true).x + 2 * style.FramePadding.x + style.ItemInnerSpacing.x;
    return width <= room;
}
}  // namespace


// Works out which pages the run has and how they are chosen, then fills the open one. `S` is the
// shown step's state; most figures come instead from the last wallrock or recharge step, looked up
// for that step.
void EventColumn(ViewContext& view, const VarnokState& S, float width) {
    const Run& run = view.run;
    ViewSettings& settings = view.settings;
    const int current_step = view.cursor.step;
    const int last_wallrock_step = LastWallrockStep(run, current_step);
    const int last_recharge_step = LastRechargeStep(run, current_step);
    // The tabs stay in sight; each tab's page scrolls sideways on its own where it is wider.
    ImGui::BeginChild("Rightmost", ImVec2(width, 0), true);
    // Tabs keep their whole names where the panel has room for them all, else short ones
    // (the whole name in a tooltip); where even those do not fit, a list chooses the page.
    const VarnokState* I = run.initial_wallrock.get();
    // Pages 1 and 3 read `I` without testing it, so their conditions here must keep asking for it.
    // The first page is always there, which makes it the one to fall back on.
    const bool shown[kEventTabs] = {true, I && run.wallrock_steps.size() >= 2, !run.recharge_steps.empty(),
                                    I && !run.wallrock_mass_from_afc && !run.wallrock_hidden};
    const float room = ImGui::GetContentRegionAvail().x;
    // Measured anew each frame, so the form follows the panel's width: whole names, then short
    // ones, then the list.
    const bool short_names = !EventTabsFit(shown, room, kEventTabNames);
    const bool listed = !EventTabsFit(shown, room, kEventTabShort);
    // A reference into the settings, so the choice outlasts the frame. It falls back to 0 when the
    // run lacks that page, as when page 2 was open and the next run has no recharge.
    int& page = settings.event_page;
    if (page < 0 || page >= kEventTabs || !shown[page]) page = 0;
    if (listed) {
        ImGui::SetNextItemWidth(-1);
        // Comes before the pages, so a new choice opens its page in the same frame.
        if (ImGui::BeginCombo("##event page", kEventTabTitles[page])) {
            for (int i = 0; i < kEventTabs; ++i)
                if (shown[i] && ImGui::Selectable(kEventTabTitles[i], i == page)) page = i;
            ImGui::EndCombo();
        }
    }
    // Opens a page and returns true when its contents are to be drawn; the caller must then call
    // end_tab, and must not after false. With tabs ImGui decides which is open and `page` follows
    // it, so the list takes over on the same page when the panel narrows. In the list `page`
    // itself decides.
    const auto tab = [&](int which) {
        if (!shown[which]) return false;
        bool open = which == page;
        if (!listed) {
            open = ImGui::BeginTabItem(short_names ? kEventTabShort[which] : kEventTabNames[which]);
            if (short_names) TooltipOnHover(kEventTabTitles[which]);
            if (open) page = which;
        }
        // BeginChild needs its EndChild whatever it returns, so its result is not asked for.
        if (open) ImGui::BeginChild("##page", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar);
        return open;
    };
    // Closes in the reverse order of opening: the page's child first, then the tab item, which the
    // list never opened.
    const auto end_tab = [&] {
        ImGui::EndChild();
        if (!listed) ImGui::EndTabItem();
    };
    // The list needs no tab bar, so none is begun; the EndTabBar at the end hangs on the same
    // flag.
    if (listed || ImGui::BeginTabBar("afcrfc", ImGuiTabBarFlags_FittingPolicyScroll | ImGuiTabBarFlags_TabListPopupButton)) {
        if (tab(0)) {
            if (I) {
                // Sets the node open the first time only; after that the user's folding holds.
                ImGui::SetNextItemOpen(true, ImGuiCond_Once);
                if (ImGui::TreeNode("Wallrock state")) {
                    // Takes back the indent TreeNode adds, to use the narrow panel's full width.
                    // The Indent before TreePop puts it back, since TreePop takes off one of its
                    // own.
                    ImGui::Unindent();
                    // Before any wallrock step there is no state to show: the heading alone.
                    if (const VarnokState* W = run.State(last_wallrock_step)) {
                        // The temperature is that of the shown step, while the masses below come
                        // from `W`, the last wallrock step, and are set against the initial
                        // wallrock mass.
                        ImGui::Text("T wallrock: %.2f\xC2\xB0" "C", S.t_wallrock);
                        ImGui::Text("m wallrock: %.2f g/%.2f g", W->m_wallrock, I->m_wallrock);
                        ImGui::Text("Mass added to magma chamber");
                        ImGui::Text(" step: %.2f g; tot: %.2f g", W->m_added_step, W->m_added_total);
                        // The residue is listed only when the last wallrock step lies after step
                        // 1; before that the page ends with the masses added.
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
                            // Both buttons work on one setting, so the choice holds for later
                            // steps as well.
                            if (ImGui::RadioButton("Mass", settings.wallrock_as_mass)) settings.wallrock_as_mass = true;
                            ImGui::SameLine();
                            if (ImGui::RadioButton("Wt% of solids", !settings.wallrock_as_mass))
                                settings.wallrock_as_mass = false;
                            ImGui::Unindent();
                            for (const auto& [name, mass] : W->wallrock_phases) {
                                SwatchLabel(view, name, name, name);
                                ImGui::SameLine();
                                // As a percentage the mass is set against the solids alone,
                                // without melt and fluid: 20 g of 80 g solids reads 25.00 %.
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
            // Does not depend on the wallrock: a run with recharge alone has just this section on
            // the first page.
            if (!run.recharge_steps.empty()) {
                ImGui::Separator();
                ImGui::SetNextItemOpen(true, ImGuiCond_Once);
                if (ImGui::TreeNode("Last recharge")) {
                    ImGui::Unindent();
                    const VarnokState* R = run.State(last_recharge_step);
                    // Until the shown step has come to a recharge, the heading stands with nothing
                    // under it.
                    if (R && last_recharge_step > 0 && current_step >= last_recharge_step) {
                        ImGui::Text("Last recharge event (step %i)", R->step);
                        RechargeMasses(*R);
                        if (ImGui::TreeNode("Recharge minerals")) {
                            for (const auto& [name, mass] : R->recharge_phases) {
                                // Only NaN differs from itself: a phase without a mass is left out
                                // of the list.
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
            end_tab();
        }
        if (tab(1)) {
            const VarnokState* A = run.State(last_wallrock_step);
            // A wallrock step counts as an event here only after step 1. Otherwise the page stays
            // empty, but it has been opened and still has to reach end_tab.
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
            end_tab();
        }
        if (tab(2)) {
            const VarnokState* R = run.State(last_recharge_step);
            // The same condition as for the first page's recharge section, so both fill at the
            // same step.
            if (R && last_recharge_step > 0 && current_step >= last_recharge_step) {
                ImGui::Text("Last recharge event (step %i)", last_recharge_step);
                // The chamber's temperature at the recharge step, which can differ from that of
                // the shown step.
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
            end_tab();
        }
        if (tab(3)) {
            ImGui::TextWrapped("WR state at percolation threshold");
            // Every figure on this page comes from the run's initial wallrock, so it stays the
            // same as the shown step moves.
            ImGui::Text("T wallrock: %.2f\xC2\xB0" "C", I->t_wallrock);
            ImGui::Text("m wallrock: %.2f g", I->m_wallrock);
            ImGui::Text("m melt: %.2f g", I->m_wallrock_melt);
            ImGui::Text("m solid: %.2f g", I->m_wallrock_solid);
            ImGui::Text("m fluid: %.2f g (f H2O: %.2f)", I->m_wallrock_fluid, I->f_h2o_wallrock);
            WallrockResidue(view, *I);
            end_tab();
        }
        if (!listed) ImGui::EndTabBar();
    }
    // Closes the column's child, begun whatever pages there are, so it stands outside every
    // condition.
    ImGui::EndChild();
}

