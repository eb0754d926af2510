// The Load tab: choosing, loading and rescanning workbooks, display settings and the
// event log view.

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "event_log.h"
#include "ink.h"
#include "view_parts.h"

namespace {
// On the dark theme and the light one: information in the theme's text colour.
const float kSeverityColors[2][4][4] = {{{1, 1, 1, 1}, {1, 0.9f, 0.1f, 1}, {0.9f, 0.5f, 0, 1}, {1, 0.2f, 0.1f, 1}},
                                        {{0, 0, 0, 1}, {0.55f, 0.45f, 0, 1}, {0.7f, 0.3f, 0, 1}, {0.8f, 0.05f, 0, 1}}};

// "Interface size": the monitor's (0) or a size in steps of 25 %; one read from the file
// between the steps shows as it is. Chosen from a list, not dragged: the layout changes
// size at once, and would move a slider away from under the pointer.
void InterfaceSizeChoice(int& size) {
    // With size 0 the percentage is worked back from the font in use: a font 1.5 times kFontPixels
    // shows as "monitor's (150 %)".
    char shown[32];
    if (size > 0) std::snprintf(shown, sizeof shown, "%d %%", size);
    else std::snprintf(shown, sizeof shown, "monitor's (%d %%)",
                       static_cast<int>(std::lround(ImGui::GetFontSize() / kFontPixels * 100.0f)));
    const float combo = ImGui::CalcTextSize("monitor's (250 %)").x + ImGui::GetFrameHeight() * 1.5f;
    // The label and the list are measured together, so that they move to a new line as a pair.
    SameLineIfRoom(ImGui::CalcTextSize("Interface size").x + ImGui::GetStyle().ItemSpacing.x + combo);
    ImGui::TextUnformatted("Interface size");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(combo);
    if (ImGui::BeginCombo("##interface size", shown)) {
        if (ImGui::Selectable("monitor's", size == 0)) size = 0;
        // A size between the steps matches no entry: the list opens with nothing marked, and the
        // size stays until an entry is picked.
        for (int percent = kInterfaceSizeMin; percent <= kInterfaceSizeMax; percent += 25) {
            char item[16];
            std::snprintf(item, sizeof item, "%d %%", percent);
            if (ImGui::Selectable(item, size == percent)) size = percent;
        }
        ImGui::EndCombo();
    }
    TooltipOnHover("The size of the window's text and controls. \"monitor's\" follows the screen's scale; a size "
                   "chosen here holds on every screen.");
}
}  // namespace

// Fills rgba, which must have room for four floats, for the current theme. A severity outside 0 to
// 3 takes the colour of 0, so it cannot index past the table. The export's closing note uses it
// too.
void SeverityColor(int severity, float rgba[4]) {
    const int s = severity >= 0 && severity <= 3 ? severity : 0;
    const int light = LightTheme() ? 1 : 0;
    for (int i = 0; i < 4; ++i) rgba[i] = kSeverityColors[light][s][i];
}

// Loading, rescanning and resetting the window's size are only asked for here, through
// view.requests; display choices are written straight into the settings.
void LoadTab(ViewContext& view) {
    ViewSettings& settings = view.settings;
    const std::vector<std::string>& files = view.workbook_files;

    // EndChild must follow BeginChild whatever it returns, so the result is not tested, here or
    // for the right half.
    ImGui::BeginChild("Left", ImVec2(ImGui::GetContentRegionAvail().x * 0.5f, 0), false);
    ImGui::TextWrapped("Place Varnok output files in %s/ and press 'Update Folder'", view.folder.c_str());
    ImGui::LabelText("", "Load output");

    // The list may have shrunk since the choice was made: index 7 in a list of five goes back to
    // 0. An empty list gives 0 too, which is no valid index there, hence the tests for empty
    // below.
    if (settings.selected_file >= static_cast<int>(files.size()) || settings.selected_file < 0) settings.selected_file = 0;
    // Taken before the list is drawn: a name picked in it this frame reaches the "Load selected"
    // button in the next one.
    const std::string current = files.empty() ? std::string() : files[static_cast<std::size_t>(settings.selected_file)];
    const std::string preview = files.empty() ? "No XLSX files found" : current;
    const bool combo_open = BeginNameCombo(" ", preview);
    if (combo_open) {
        for (int n = 0; n < static_cast<int>(files.size()); ++n) {
            const std::string& name = files[static_cast<std::size_t>(n)];
            // The runs open already are marked: loading one reads it again.
            const bool open = IsOpen(view, (std::filesystem::path(view.folder) / name).string());
            // The mark is added to the shown text only; the choice is stored as an index, so it
            // never gets into a file name.
            if (NameSelectable(n, open ? name + "  (open)" : name, n == settings.selected_file)) settings.selected_file = n;
        }
        ImGui::EndCombo();
    }

    if (ImGui::Button("Load selected") && !current.empty()) view.requests.load_path = current;
    ImGui::SameLine();
    if (ImGui::Button("Update Folder")) {
        view.requests.rescan_folder = true;
        // The rescanned list may hold other files in another order, so the old index would mean
        // nothing.
        settings.selected_file = 0;
    }
    ImGui::SameLine();
    if (ImGui::Button("Open...")) StartBrowsing(view, settings.browse_folder.empty() ? view.folder : settings.browse_folder, false);
    FolderBrowser(view);
    if (!settings.recent.empty()) {
        ImGui::LabelText("", "Recent");
        if (ImGui::BeginCombo("##recent", "Open a recent workbook")) {
            // Picking an entry asks for the load at once, so none is ever shown as selected.
            for (std::size_t n = 0; n < settings.recent.size(); ++n)
                if (NameSelectable(static_cast<int>(n), settings.recent[n], false)) view.requests.load_path = settings.recent[n];
            ImGui::EndCombo();
        }
    }
    RunList(view);
    ImGui::Separator();
    SamplesList(view);
    ImGui::Separator();
    ImGui::Checkbox("Show labels and axes on visualization", &settings.show_labels_and_axes);
    ImGui::Checkbox("Show phase names in color", &settings.phase_names_colored);
    ImGui::Separator();
    // A light background takes the light theme along (dark text on it), a dark one the dark.
    // Its label kept in the column, however narrow.
    ImGui::SetNextItemWidth(std::min(ImGui::CalcItemWidth(), ImGui::GetContentRegionAvail().x -
                                                                 ImGui::CalcTextSize("Background color").x -
                                                                 ImGui::GetStyle().ItemInnerSpacing.x));
    // The theme follows the colour only in a frame where the colour is edited, so the buttons
    // below can still choose the other one. True becomes 1, the light button's value.
    if (ImGui::ColorEdit3("Background color", settings.background)) settings.theme = IsLightBackground(settings.background);
    ImGui::TextUnformatted("Theme:");
    ImGui::SameLine();
    ImGui::RadioButton("dark", &settings.theme, 0);
    ImGui::SameLine();
    ImGui::RadioButton("light", &settings.theme, 1);
    InterfaceSizeChoice(settings.interface_size);
    if (ImGui::Button("Return default")) ReturnToDefaults(settings);
    TooltipOnHover("Every view setting back to its default (the chosen phase colours, folders and recent workbooks stay)");
    ImGui::Dummy(ImVec2(0, 20));
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::Text("Window dimensions, x: %i, y: %i", static_cast<int>(io.DisplaySize.x), static_cast<int>(io.DisplaySize.y));
    if (ImGui::Button("Default window size")) view.requests.reset_window_size = true;
    ImGui::EndChild();

    ImGui::SameLine();
    ImGui::BeginChild("Right", ImVec2(0, 0), false);
    ImGui::Text("Log");
    ImGui::Separator();
    const std::vector<Elog::Entry> none;
    const std::vector<Elog::Entry>& log = view.log ? view.log->GetLog() : none;
    // At most the last 50 entries: 49 give 49, 51 give 50.
    const std::size_t shown = log.size() > 49 ? 50 : log.size();
    for (std::size_t k = 0; k < shown; ++k) {
        // Counted from the end: with 120 entries the lines run from index 119 down to 70. Since
        // shown never exceeds the size, the unsigned subtraction cannot wrap.
        const auto& entry = log[log.size() - 1 - k];
        float rgba[4];
        SeverityColor(entry.severity, rgba);
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(rgba[0], rgba[1], rgba[2], rgba[3]));
        ImGui::TextUnformatted(Elog::Format(entry).c_str());
        ImGui::PopStyleColor();
    }
    ImGui::EndChild();
}
