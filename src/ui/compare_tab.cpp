// The "Compare" tab: the shown run and up to three other open runs side by side, each
// chamber drawn as the model tab draws it, their steps led by the shown run's (at its
// magma temperature or its step number), at one mass scale or each at its own.

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "chamber_overlay.h"
#include "comparison_layout.h"
#include "picture_text.h"
#include "state_table.h"
#include "view_parts.h"

// The result holds indexes into view.open_runs: the shown run first, the others after it in the
// order they are open. CompareTab relies on that first place when it splits off the runs beside.
// It is empty when shown_run is no index of an open run. With five runs open, run 2 shown, nothing
// chosen and room for three beside it, the result is 2, 0, 1, 3.
std::vector<int> ComparedRuns(const ViewContext& view) {
    std::vector<int> compared;
    const int count = static_cast<int>(view.open_runs.size());
    if (view.shown_run < 0 || view.shown_run >= count) return compared;
    compared.push_back(view.shown_run);
    // The bound counts the shown run too, hence the 1 added to kMostBeside.
    for (int i = 0; i < count && compared.size() < 1 + kMostBeside; ++i) {
        if (i == view.shown_run) continue;
        const std::vector<std::string>& chosen = view.settings.compare_with;
        // The choice is kept as absolute paths, not indexes, so it still fits when runs are opened
        // or closed and the indexes shift. A chosen path that is not among the open runs is passed
        // over.
        if (chosen.empty() || std::find(chosen.begin(), chosen.end(), view.open_runs[static_cast<std::size_t>(i)].info.absolute) != chosen.end())
            compared.push_back(i);
    }
    return compared;
}

namespace {


// Changes the settings and the step in place and leaves the buttons' work as flags in
// view.requests. CompareTab calls it before it links the steps, so a moved slider or a switched
// mode shows in the same frame. `beside` was worked out earlier, so a run ticked or unticked here
// takes its place in the next frame.
void Controls(ViewContext& view, const std::vector<int>& beside) {
    ViewSettings& settings = view.settings;
    PlayButtons(view);
    // A quarter of the free width, up to a cap. The room asked for on the next line adds the word
    // "Step" and the spacing before it, so that the slider wraps together with its label.
    const float slider = std::min(Em(300), ImGui::GetContentRegionAvail().x * 0.25f);
    SameLineIfRoom(slider + ImGui::CalcTextSize("Step").x + ImGui::GetStyle().ItemInnerSpacing.x);
    StepSlider(view, slider);
    TooltipOnHover("The step of " + view.run.name + "; the runs beside it follow.");
    // ImGui's radio buttons share an int, so the bool is copied into one and read back after both
    // buttons have had their turn.
    int by = settings.compare_by_step ? 1 : 0;
    SameLineIfRoom(CheckWidth("by magma temperature"));
    ImGui::RadioButton("by magma temperature", &by, 0);
    SameLineIfRoom(CheckWidth("by step"));
    ImGui::RadioButton("by step", &by, 1);
    settings.compare_by_step = by == 1;
    SameLineIfRoom(CheckWidth("each to its own scale"));
    ImGui::Checkbox("each to its own scale", &settings.compare_own_scale);
    TooltipOnHover("Off: every chamber is drawn to the largest mass of the runs compared, so that sizes compare.");
    SameLineIfRoom(CheckWidth("numbers"));
    ImGui::Checkbox("numbers", &settings.compare_numbers);
    TooltipOnHover("The runs' numbers side by side, with each one's difference to the first.");
    SameLineIfRoom(ButtonWidth("Save figure"));
    if (ImGui::Button("Save figure")) view.requests.save_comparison_figure = true;
    TooltipOnHover("The chambers side by side with their titles and one colour key, as <workbook>_compare_<step>.png "
                          "in the output folder, at the figure size of Setup/Save (1366 x 768 until one is set).");
    SavedNote(view, SavedFrom::ComparisonFigure, true);
    const char* const kinds[3] = {"Export images", "Export MP4", "Export GIF"};
    // The clamp keeps an export_kind outside 0 to 2 from reading past the three names; the button
    // below must index the same way, as its width is measured here.
    SameLineIfRoom(ButtonWidth(kinds[std::clamp(settings.export_kind, 0, 2)]));
    if (ImGui::Button(kinds[std::clamp(settings.export_kind, 0, 2)])) view.requests.export_comparison = true;
    TooltipOnHover("That figure at every step of the shown run, the others following, as Setup/Save exports "
                          "(its kind and name; \"compare\" when none is given) into the output folder.");

    // Which runs stand beside the shown one.
    ImGui::TextUnformatted("Beside it:");
    for (std::size_t i = 0; i < view.open_runs.size(); ++i) {
        if (static_cast<int>(i) == view.shown_run) continue;
        const OpenRunInfo& info = view.open_runs[i].info;
        bool on = std::find(beside.begin(), beside.end(), static_cast<int>(i)) != beside.end();
        SameLineIfRoom(CheckWidth(info.name.c_str()));
        // Two open runs may have the same file name; the index in the id keeps their checkboxes
        // apart.
        ImGui::PushID(static_cast<int>(i));
        // At the limit only the unticked boxes are disabled, so a run can still be taken off to
        // make room for another.
        ImGui::BeginDisabled(!on && beside.size() >= kMostBeside);
        if (ImGui::Checkbox(info.name.c_str(), &on)) {
            // The first choice replaces the default (the first others) with what it shows.
            std::vector<std::string> chosen;
            // The new choice is built from the runs now standing beside, not from the old list.
            // Paths in the old list that were not on show, because their run is not open, drop out
            // with the first click.
            for (int b : beside) chosen.push_back(view.open_runs[static_cast<std::size_t>(b)].info.absolute);
            if (on) chosen.push_back(info.absolute);
            else chosen.erase(std::remove(chosen.begin(), chosen.end(), info.absolute), chosen.end());
            // None chosen would mean the default again: keep the choice of none apart.
            settings.compare_with = chosen.empty() ? std::vector<std::string>{""} : chosen;
        }
        ImGui::EndDisabled();
        ImGui::PopID();
    }
}

// The runs' numbers as a table: a row per quantity, a column per run, then each other
// run's difference to the first; "Copy" and "CSV" as for one step.
void Numbers(ViewContext& view, const std::vector<const Run*>& runs, const std::vector<TemperatureMatch>& steps) {
    // states[i] goes with runs[i], so `steps` must be as long as `runs`. The states are pointers
    // from each run, used only within this frame.
    std::vector<const VarnokState*> states;
    for (std::size_t i = 0; i < runs.size(); ++i) states.push_back(runs[i]->State(steps[i].step));
    // The same table goes out twice: with tabs to the clipboard, for pasting into cells, and with
    // commas as text in view.requests.
    if (ImGui::SmallButton("Copy")) ImGui::SetClipboardText(CompareTable(runs, states, '\t').c_str());
    ImGui::SameLine();
    if (ImGui::SmallButton("CSV")) view.requests.compare_csv = CompareTable(runs, states, ',');
    SavedNote(view, SavedFrom::ComparisonTable);
    const std::vector<std::vector<std::string>> rows = CompareRows(runs, states);
    // rows[0] holds the headings and sets the number of columns, so it must exist before the next
    // line reads it.
    if (rows.empty()) return;
    const int columns = static_cast<int>(rows[0].size());
    // When BeginTable returns false, EndTable must not be called; hence the plain return.
    if (!ImGui::BeginTable("numbers", columns,
                           ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders | ImGuiTableFlags_ScrollY |
                               ImGuiTableFlags_SizingStretchProp))
        return;
    // No frozen column and one frozen row: the headings stay in sight while the table scrolls.
    ImGui::TableSetupScrollFreeze(0, 1);
    for (const std::string& name : rows[0]) ImGui::TableSetupColumn(name.c_str());
    ImGui::TableHeadersRow();
    for (std::size_t r = 1; r < rows.size(); ++r) {
        ImGui::TableNextRow();
        // A row shorter than the headings leaves its last cells blank, and a longer one is cut at
        // the last column.
        for (int c = 0; c < columns && static_cast<std::size_t>(c) < rows[r].size(); ++c) {
            ImGui::TableSetColumnIndex(c);
            ImGui::TextUnformatted(rows[r][static_cast<std::size_t>(c)].c_str());
        }
    }
    ImGui::EndTable();
}

}  // namespace

// Lays out the tab and writes the titles, but draws no chamber: each run's place, step and mass
// scale are pushed to view.requests.compared. Once BeginTabItem has returned true, every way out
// must pass EndTabItem.
void CompareTab(ViewContext& view) {
    const ImGuiTabItemFlags flags = view.select_compare_tab ? ImGuiTabItemFlags_SetSelected : 0;
    if (!ImGui::BeginTabItem("Compare", nullptr, flags)) return;
    if (!view.run.Loaded() || view.shown_run < 0) {
        ImGui::TextWrapped("Open two or more runs (Load tab) to compare them here side by side.");
        ImGui::EndTabItem();
        return;
    }
    const std::vector<int> compared = ComparedRuns(view);
    // All but the shown run. An empty list must not be stepped into by one, which would go past
    // its end.
    const std::vector<int> beside(compared.begin() + (compared.empty() ? 0 : 1), compared.end());
    Controls(view, beside);
    if (view.open_runs.size() < 2) {
        ImGui::TextWrapped("Open another run (Load tab) to set it beside this one.");
        ImGui::EndTabItem();
        return;
    }

    const std::vector<int>& shown = compared;
    std::vector<const Run*> runs;
    for (int i : shown) runs.push_back(view.open_runs[static_cast<std::size_t>(i)].run);
    // Linked only after Controls, to follow this frame's step and mode. From here on runs[i],
    // steps[i] and shown[i] belong to the same run.
    const std::vector<TemperatureMatch> steps = LinkedSteps(runs, view.cursor.step, view.settings.compare_by_step);
    const float common = CommonMassScale(runs);

    ImGui::Separator();
    if (view.settings.compare_numbers) {
        Numbers(view, runs, steps);
        // The runs and their steps, not drawn here: for the figure.
        for (std::size_t i = 0; i < runs.size(); ++i) {
            // Only the run, its step and whether it was reached are set; the place and size keep
            // their defaults, as there is no chamber on the screen.
            ViewRequests::ComparedChamber chamber;
            chamber.run = shown[i];
            chamber.step = steps[i].step;
            chamber.reached = steps[i].reached;
            view.requests.compared.push_back(chamber);
        }
        ImGui::EndTabItem();
        return;
    }
    const ImGuiStyle& style = ImGui::GetStyle();
    const float gap = style.ItemSpacing.x;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 room = ImGui::GetContentRegionAvail();
    // The gaps are taken off first and the rest is shared equally. With 1000 pixels, a gap of 8
    // and three runs, each column is (1000 - 16) / 3 = 328 wide, and the second starts 336 to the
    // right of the first.
    const float column = (room.x - gap * static_cast<float>(runs.size() - 1)) / static_cast<float>(runs.size());
    // Two lines are kept for every column, with or without a note, so that all chambers start at
    // the same height.
    const float titles = 2 * ImGui::GetTextLineHeightWithSpacing();
    const VarnokState* led = view.run.State(view.cursor.step);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Run& run = *runs[i];
        const float x = origin.x + static_cast<float>(i) * (column + gap);
        ImGui::SetCursorScreenPos(ImVec2(x, origin.y));
        ImGui::PushID(static_cast<int>(i));
        ImGui::BeginGroup();
        // Without a state at the shown step there is nothing for the others to fall short of, so
        // each counts as having reached it and the temperature is passed as 0.
        const ComparisonTitle title = TitleOf(run, steps[i].step, steps[i].reached || !led,
                                              view.settings.compare_by_step, view.cursor.step, led ? led->t_magma : 0.0);
        // Each within its column: a long name loses its middle, never runs into the next.
        const TextFonts fonts = GuiFonts(ImGui::GetFont(), ImGui::GetFont());
        const std::string line = FitText(title.line, column - 4, LabelFont::Small, fonts, run.name.size());
        ImGui::TextUnformatted(line.c_str());
        // The tooltip gives the whole title, and only where it was shortened.
        if (line != title.line) TooltipOnHover(title.line);
        // The note goes through "%s", so a percent sign in it is printed and not read as a format.
        if (!title.note.empty())
            ImGui::TextColored(LightTheme() ? ImVec4(0.6f, 0.3f, 0, 1) : ImVec4(1, 0.8f, 0.4f, 1), "%s",
                               FitText(title.note, column - 4, LabelFont::Small, fonts).c_str());
        ImGui::EndGroup();
        ImGui::PopID();
        ViewRequests::ComparedChamber chamber;
        // An index into view.open_runs, not the column's number.
        chamber.run = shown[i];
        chamber.step = steps[i].step;
        chamber.x = x;
        chamber.y = origin.y + titles;
        chamber.width = column;
        // A panel lower than the title lines gives a height of 0, never a negative one.
        chamber.height = std::max(0.0f, room.y - titles);
        // The run's share of the common scale: a run of 100 g under a common 400 g gets 0.25. The
        // test is written as !(common > 0) so that NaN, like 0, falls back to 1 instead of
        // entering the division.
        chamber.mass_scale = view.settings.compare_own_scale || !(common > 0) ? 1.0f : run.max_mass / common;
        chamber.reached = steps[i].reached;
        view.requests.compared.push_back(chamber);
    }
    ImGui::EndTabItem();
}
