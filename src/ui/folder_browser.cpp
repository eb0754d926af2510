// The folder browser: opening a workbook from anywhere (the Load tab's "Open...") and
// choosing the output folder (Setup/Save). Both list a folder that the application reads
// on request (ViewRequests::browse_to).

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "view_parts.h"

namespace {

std::string Join(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / name).lexically_normal().string();
}

}  // namespace

bool NameSelectable(int index, const std::string& name, bool selected, int flags) {
    // The GUI reads "##" in a label as the start of a hidden id: a file's name is drawn as
    // plain text over an item of its own id instead.
    ImGui::PushID(index);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // As wide as the name, so that a list grows to show it, and highlighted across the row.
    const float width = ImGui::CalcTextSize(name.c_str(), nullptr, false).x;
    const bool pressed = ImGui::Selectable("##name", selected, flags | ImGuiSelectableFlags_SpanAvailWidth,
                                           ImVec2(width, ImGui::GetTextLineHeight()));
    ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), name.c_str());
    ImGui::PopID();
    return pressed;
}

bool BeginNameCombo(const char* id, const std::string& preview, int flags) {
    // Taken before the combo opens: an open combo makes its list the current window.
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = ImGui::CalcItemWidth(), height = ImGui::GetFrameHeight();
    const bool open = ImGui::BeginCombo(id, "", flags);
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    const ImVec4 clip(at.x, at.y, at.x + width - height, at.y + height);
    draw->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(at.x + padding.x, at.y + padding.y),
                  ImGui::GetColorU32(ImGuiCol_Text), preview.c_str(), nullptr, 0, &clip);
    return open;
}

void StartBrowsing(ViewContext& view, const std::string& folder, bool for_output, bool for_samples, bool for_recipe) {
    view.requests.browse_to = folder;
    view.settings.browse_selected = -1;
    view.settings.browse_for_output = for_output;
    view.settings.browse_for_samples = for_samples && !for_output;
    view.settings.browse_for_recipe = for_recipe && !for_output && !for_samples;
    ImGui::OpenPopup(for_output ? kChooseOutputFolder : for_samples ? kOpenSamples : for_recipe ? kApplyRecipe : kOpenWorkbook);
}

// Folders first, then (when opening) workbooks, by name or by date. Double-click enters a
// folder or opens a workbook; a typed path does either; the folder of an opened workbook
// is where the browser opens next time.
void FolderBrowser(ViewContext& view) {
    ViewSettings& settings = view.settings;
    const bool for_output = settings.browse_for_output, for_samples = settings.browse_for_samples && !for_output;
    const bool for_recipe = settings.browse_for_recipe && !for_output && !for_samples;
    const FolderListing& listing = view.browser;
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowSize(ImVec2(std::min(Em(720), io.DisplaySize.x - 40), std::min(Em(560), io.DisplaySize.y - 40)),
                             ImGuiCond_Appearing);
    if (!ImGui::BeginPopupModal(for_output    ? kChooseOutputFolder
                                : for_samples ? kOpenSamples
                                : for_recipe  ? kApplyRecipe
                                              : kOpenWorkbook,
                                nullptr, ImGuiWindowFlags_NoSavedSettings))
        return;
    auto open_file = [&](const std::string& path) {
        (for_samples ? view.requests.open_samples : for_recipe ? view.requests.apply_recipe : view.requests.load_path) = path;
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
    for (const FolderEntry& e : listing.entries)
        if (e.folder || !for_output) shown.push_back(&e);
    if (settings.browse_by_date)
        std::stable_sort(shown.begin(), shown.end(), [](const FolderEntry* a, const FolderEntry* b) {
            return a->folder != b->folder ? a->folder : a->modified > b->modified;
        });
    const float footer = ImGui::GetFrameHeightWithSpacing() * 2 + 8;
    ImGui::BeginChild("entries", ImVec2(0, -footer), true);
    if (!listing.error.empty()) ImGui::TextWrapped("This folder cannot be read: %s", listing.error.c_str());
    else if (shown.empty())
        ImGui::TextDisabled(for_output    ? "No folders here."
                            : for_samples ? "No folders, tables (.csv, .tsv, .txt) or workbooks here."
                            : for_recipe  ? "No folders or recipes (.json) here."
                                          : "No folders or .xlsx workbooks here.");
    for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
        const FolderEntry& e = *shown[static_cast<std::size_t>(i)];
        const std::string label = e.folder ? e.name + "/" : e.name;
        const bool pressed = NameSelectable(i, label, settings.browse_selected == i, ImGuiSelectableFlags_AllowDoubleClick);
        // Every second click of a quick run on one spot opens: to the GUI, the double
        // click that entered a folder and a quick one on the entry it put under the
        // pointer are clicks three and four of one run.
        const int clicks = ImGui::IsItemHovered() ? ImGui::GetMouseClickedCount(0) : 0;
        const bool opened = clicks >= 2 && clicks % 2 == 0;
        if (pressed || opened) {
            settings.browse_selected = i;
            if (opened) {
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
    if (ImGui::InputTextWithHint("##typed", for_output    ? "a folder, then Enter"
                                     : for_samples ? "a folder or a samples file, then Enter"
                                     : for_recipe  ? "a folder or a recipe, then Enter"
                                                   : "a folder or a workbook, then Enter",
                                 settings.typed_path, sizeof settings.typed_path,
                                 ImGuiInputTextFlags_EnterReturnsTrue)) {
        // Relative to the folder shown; an absolute path replaces it.
        const std::string typed = Join(listing.folder, settings.typed_path);
        if (for_recipe ? IsRecipeName(typed) : !for_output && (IsWorkbookName(typed) || (for_samples && IsTableName(typed))))
            open_file(typed);
        else view.requests.browse_to = typed;
        settings.typed_path[0] = '\0';
    }
    if (for_output) {
        // The folder shown is the one taken; one that cannot be listed is not offered.
        if (listing.error.empty() && ImGui::Button("Use this folder")) {
            settings.output_folder = listing.folder;
            ImGui::CloseCurrentPopup();
        }
    } else {
        const bool file_chosen = settings.browse_selected >= 0 &&
                                 settings.browse_selected < static_cast<int>(shown.size()) &&
                                 !shown[static_cast<std::size_t>(settings.browse_selected)]->folder;
        if (ImGui::Button("Open") && file_chosen)
            open_file(Join(listing.folder, shown[static_cast<std::size_t>(settings.browse_selected)]->name));
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel")) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}
