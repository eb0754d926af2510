// The open runs: the run list on the Load tab (show, reload, close) and the compact
// switcher above the chamber.

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "view_parts.h"

namespace {
// "1250.0 -> 981.3 °C", or "" when a temperature is absent.
std::string TemperatureRange(const OpenRunInfo& info) {
    // One missing end drops the whole range, since half a range would read as a full one. Summary
    // tests for the empty text, while RunList prints it as a blank cell.
    if (!std::isfinite(info.t_first) || !std::isfinite(info.t_last)) return "";
    char text[64];
    // The two escapes are the UTF-8 bytes of the degree sign. The literal is split before the C
    // because C is a hex digit and would otherwise be read as part of the escape.
    std::snprintf(text, sizeof text, "%.1f -> %.1f \xC2\xB0" "C", info.t_first, info.t_last);
    return text;
}

// "name, N steps, T magma a -> b °C", as the switcher lists a run.
std::string Summary(const OpenRunInfo& info) {
    std::string text = info.name + ", " + std::to_string(info.steps) + " steps";
    const std::string range = TemperatureRange(info);
    if (!range.empty()) text += ", T magma " + range;
    return text;
}

// "Name": a name of the user's own for the run, kept by its path; an empty one gives the
// run its file name back.
void NameRunButton(ViewContext& view, const OpenRunInfo& info) {
    ViewSettings& settings = view.settings;
    if (ImGui::SmallButton("Name")) {
        // The edit buffer is one for all rows, so it is filled on the click, with the current name
        // of this run. Filling it every frame would overwrite what is being typed. A name longer
        // than the buffer is cut to fit.
        std::snprintf(settings.run_name_edit, sizeof settings.run_name_edit, "%s", info.name.c_str());
        // The popup's ID includes the row number that RunList pushes, so each run has its own
        // "name_run". OpenPopup and BeginPopup have to stay at the same ID level to find each
        // other.
        ImGui::OpenPopup("name_run");
    }
    TooltipOnHover("Give the run a name of your own: it is shown and saved by it (in titles, legends, tables and "
                   "file names). Empty: its file name.");
    if (!ImGui::BeginPopup("name_run")) return;
    ImGui::TextUnformatted(info.absolute.c_str());
    // Only on the popup's first frame: asking for the focus on every frame would hold it in the
    // field.
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    // With this flag the field reports true on Enter and not on each keystroke, so a half-typed
    // name is never stored.
    const bool entered = ImGui::InputText("##run_name", settings.run_name_edit, sizeof settings.run_name_edit,
                                          ImGuiInputTextFlags_EnterReturnsTrue);
    ImGui::SameLine();
    if (entered || ImGui::Button("Use")) {
        std::string name = settings.run_name_edit;
        // Line breaks and tabs would break titles and table columns.
        for (char& c : name)
            if (static_cast<unsigned char>(c) < 0x20) c = ' ';
        // Control characters are already spaces here, so a name of tabs alone counts as empty too.
        // Erasing a run that has no entry does nothing. Any other name is stored with its leading
        // and trailing spaces.
        if (name.find_first_not_of(' ') == std::string::npos) settings.run_names.erase(info.absolute);
        else settings.run_names[info.absolute] = name;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}
}  // namespace

// The path is made absolute and normalised as text before the comparison: with /data as working
// directory, "runs/../a.csv" becomes "/data/a.csv". Symbolic links are not resolved, so two routes
// to one file count as different.
bool IsOpen(const ViewContext& view, const std::string& path) {
    const std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
    for (const OpenRunView& open : view.open_runs)
        if (open.info.absolute == absolute) return true;
    return false;
}

void RunList(ViewContext& view) {
    if (view.open_runs.empty()) return;
    ImGui::LabelText("", "Open runs");
    const ImGuiTableFlags flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH | ImGuiTableFlags_SizingFixedFit;
    if (!ImGui::BeginTable("open_runs", 4, flags)) return;
    ImGui::TableSetupColumn("Run", ImGuiTableColumnFlags_WidthStretch);
    ImGui::TableSetupColumn("Steps");
    ImGui::TableSetupColumn("T magma");
    ImGui::TableSetupColumn("##actions");
    ImGui::TableHeadersRow();
    for (int i = 0; i < static_cast<int>(view.open_runs.size()); ++i) {
        const OpenRunInfo& info = view.open_runs[static_cast<std::size_t>(i)].info;
        // Each row repeats the same button labels; the pushed index keeps their IDs apart.
        ImGui::PushID(i);
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        // A click anywhere on the row shows the run.
        if (NameSelectable(i, info.name, i == view.shown_run,
                           ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowItemOverlap))
            view.requests.show_run = i;
        TooltipOnHover(info.absolute + (info.reload_failure.empty() ? "" : "\n" + info.reload_failure));
        ImGui::TableNextColumn();
        ImGui::Text("%d", info.steps);
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(TemperatureRange(info).c_str());
        ImGui::TableNextColumn();
        // The buttons lie on top of the row's selectable, which spans all columns; its overlap
        // flag is what lets them receive their own clicks.
        NameRunButton(view, info);
        ImGui::SameLine();
        // Reload and Close only note the row's index in the requests. The list is not changed
        // while this loop walks it, so the indices and the info reference stay valid for the
        // frame.
        if (ImGui::SmallButton("Reload")) view.requests.reload_run = i;
        ImGui::SameLine();
        if (ImGui::SmallButton("Close")) view.requests.close_run = i;
        ImGui::PopID();
    }
    ImGui::EndTable();
}

void RunSwitcher(ViewContext& view) {
    if (view.open_runs.empty() || view.shown_run < 0) return;
    const OpenRunInfo& shown = view.open_runs[static_cast<std::size_t>(view.shown_run)].info;
    // Counted from 1 for the reader: index 1 of three runs shows as "name (2/3)".
    const std::string preview = shown.name + " (" + std::to_string(view.shown_run + 1) + "/" +
                                std::to_string(view.open_runs.size()) + ")";
    // Leaves one item spacing free at the right, unless that would make the box narrower than
    // Em(90) or the room there is. With Em(90) = 90 and a spacing of 8, 400 of room gives 392, 95
    // gives 90 and 60 gives 60.
    ImGui::SetNextItemWidth(std::max(std::min(Em(90), ImGui::GetContentRegionAvail().x),
                                     ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x));
    const bool open = BeginNameCombo("##run", preview, ImGuiComboFlags_HeightLarge);
    // Only while closed: once the combo is open, the items that follow belong to its list.
    if (!open) TooltipOnHover(Summary(shown));
    if (open) {
        for (int i = 0; i < static_cast<int>(view.open_runs.size()); ++i)
            if (NameSelectable(i, Summary(view.open_runs[static_cast<std::size_t>(i)].info), i == view.shown_run))
                view.requests.show_run = i;
        ImGui::EndCombo();
    }
}
