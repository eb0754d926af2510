// The Load tab: choosing, loading and rescanning workbooks, display settings and the
// event log view.

#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "event_log.h"
#include "view_parts.h"

namespace {
const float kSeverityColors[4][4] = {{1, 1, 1, 1}, {1, 0.9f, 0.1f, 1}, {0.9f, 0.5f, 0, 1}, {1, 0.2f, 0.1f, 1}};
}  // namespace

void SeverityColor(int severity, float rgba[4]) {
    const int s = severity >= 0 && severity <= 3 ? severity : 0;
    for (int i = 0; i < 4; ++i) rgba[i] = kSeverityColors[s][i];
}

namespace {

std::string Join(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / name).lexically_normal().string();
}

// The "Open" browser: the folder's subfolders and workbooks (by name or by date), a
// typed path, and the way up. Double-click opens; the folder of an opened workbook is
// where the browser opens next time.
void OpenBrowser(ViewContext& view) {
    ViewSettings& settings = view.settings;
    const FolderListing& listing = view.browser;
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowSize(ImVec2(std::min(720.0f, io.DisplaySize.x - 40), std::min(560.0f, io.DisplaySize.y - 40)),
                             ImGuiCond_Appearing);
    if (!ImGui::BeginPopupModal("Open workbook", nullptr, ImGuiWindowFlags_NoSavedSettings)) return;
    auto open_file = [&](const std::string& path) {
        view.requests.load_path = path;
        settings.browse_folder = listing.folder;
        ImGui::CloseCurrentPopup();
    };
    ImGui::TextWrapped("%s", listing.folder.c_str());
    if (ImGui::Button("Up")) view.requests.browse_to = std::filesystem::path(listing.folder).parent_path().string();
    ImGui::SameLine();
    ImGui::Text("Sort by");
    ImGui::SameLine();
    if (ImGui::RadioButton("name", !settings.browse_by_date)) settings.browse_by_date = false;
    ImGui::SameLine();
    if (ImGui::RadioButton("date", settings.browse_by_date)) settings.browse_by_date = true;

    std::vector<const FolderEntry*> shown;
    for (const FolderEntry& e : listing.entries) shown.push_back(&e);
    if (settings.browse_by_date)
        std::stable_sort(shown.begin(), shown.end(), [](const FolderEntry* a, const FolderEntry* b) {
            return a->folder != b->folder ? a->folder : a->modified > b->modified;
        });
    const float footer = ImGui::GetFrameHeightWithSpacing() * 2 + 8;
    ImGui::BeginChild("entries", ImVec2(0, -footer), true);
    if (!listing.error.empty()) ImGui::TextWrapped("This folder cannot be read: %s", listing.error.c_str());
    else if (shown.empty()) ImGui::TextDisabled("No folders or .xlsx workbooks here.");
    for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
        const FolderEntry& e = *shown[static_cast<std::size_t>(i)];
        const std::string label = e.folder ? e.name + "/" : e.name;
        if (ImGui::Selectable(label.c_str(), settings.browse_selected == i, ImGuiSelectableFlags_AllowDoubleClick)) {
            settings.browse_selected = i;
            if (ImGui::IsMouseDoubleClicked(0)) {
                if (e.folder) {
                    view.requests.browse_to = Join(listing.folder, e.name);
                    settings.browse_selected = -1;
                } else {
                    open_file(Join(listing.folder, e.name));
                }
            }
        }
    }
    ImGui::EndChild();
    ImGui::SetNextItemWidth(-1);
    if (ImGui::InputTextWithHint("##typed", "a folder or a workbook, then Enter", settings.typed_path,
                                 sizeof settings.typed_path, ImGuiInputTextFlags_EnterReturnsTrue)) {
        // Relative to the folder shown; an absolute path replaces it.
        const std::string typed = Join(listing.folder, settings.typed_path);
        if (IsWorkbookName(typed)) open_file(typed);
        else view.requests.browse_to = typed;
        settings.typed_path[0] = '\0';
    }
    const bool file_chosen = settings.browse_selected >= 0 &&
                             settings.browse_selected < static_cast<int>(shown.size()) &&
                             !shown[static_cast<std::size_t>(settings.browse_selected)]->folder;
    if (ImGui::Button("Open") && file_chosen)
        open_file(Join(listing.folder, shown[static_cast<std::size_t>(settings.browse_selected)]->name));
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

}  // namespace

void LoadTab(ViewContext& view) {
    ViewSettings& settings = view.settings;
    const std::vector<std::string>& files = view.workbook_files;

    ImGui::BeginChild("Left", ImVec2(ImGui::GetContentRegionAvail().x * 0.5f, 0), false);
    ImGui::TextWrapped("Place Varnok output files in %s/ and press 'Update Folder'", view.folder.c_str());
    ImGui::LabelText("", "Load output");

    if (settings.selected_file >= static_cast<int>(files.size()) || settings.selected_file < 0) settings.selected_file = 0;
    const std::string current = files.empty() ? std::string() : files[static_cast<std::size_t>(settings.selected_file)];
    const char* preview = files.empty() ? "No XLSX files found" : current.c_str();
    if (ImGui::BeginCombo(" ", preview)) {
        for (int n = 0; n < static_cast<int>(files.size()); ++n) {
            if (ImGui::Selectable(files[static_cast<std::size_t>(n)].c_str(), n == settings.selected_file))
                settings.selected_file = n;
        }
        ImGui::EndCombo();
    }

    if (ImGui::Button("Load selected") && !current.empty()) view.requests.load_path = current;
    ImGui::SameLine();
    if (ImGui::Button("Update Folder")) {
        view.requests.rescan_folder = true;
        settings.selected_file = 0;
    }
    ImGui::SameLine();
    if (ImGui::Button("Open...")) {
        view.requests.browse_to = settings.browse_folder.empty() ? view.folder : settings.browse_folder;
        settings.browse_selected = -1;
        ImGui::OpenPopup("Open workbook");
    }
    OpenBrowser(view);
    if (!settings.recent.empty()) {
        ImGui::LabelText("", "Recent");
        if (ImGui::BeginCombo("##recent", "Open a recent workbook")) {
            for (const std::string& path : settings.recent)
                if (ImGui::Selectable(path.c_str())) view.requests.load_path = path;
            ImGui::EndCombo();
        }
    }
    ImGui::Separator();
    ImGui::Checkbox("Show labels and axes on visualization", &settings.show_labels_and_axes);
    ImGui::Checkbox("Show phase names in color", &settings.phase_names_colored);
    ImGui::Separator();
    ImGui::ColorEdit3("Background color", settings.background);
    ImGui::Dummy(ImVec2(0, 20));
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::Text("Window dimensions, x: %i, y: %i", static_cast<int>(io.DisplaySize.x), static_cast<int>(io.DisplaySize.y));
    if (ImGui::Button("Return default")) view.requests.reset_window_size = true;
    ImGui::EndChild();

    ImGui::SameLine();
    ImGui::BeginChild("Right", ImVec2(0, 0), false);
    ImGui::Text("Log");
    ImGui::Separator();
    const auto& log = Elog::Log()->GetLog();
    const std::size_t shown = log.size() > 49 ? 50 : log.size();
    for (std::size_t k = 0; k < shown; ++k) {
        const auto& entry = log[log.size() - 1 - k];
        float rgba[4];
        SeverityColor(entry.second, rgba);
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(rgba[0], rgba[1], rgba[2], rgba[3]));
        ImGui::TextUnformatted(entry.first.c_str());
        ImGui::PopStyleColor();
    }
    ImGui::EndChild();
}
