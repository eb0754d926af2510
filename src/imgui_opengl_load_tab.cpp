// The Load tab: choosing, loading and rescanning workbooks, display settings and the
// event log view.

#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <imgui.h>

#include <filesystem>

#include "e_utility.h"
#include "folder_scan.h"
#include "imgui_opengl.h"

// Maps severity 0 to 3 to white, yellow, orange and red. A value outside that range, such as -1 or
// 7, falls back to index 0 and so to white, which keeps the table lookup in bounds.
void SeverityColor(int severity, float rgba[4]) {
    static const float colors[4][4] = {{1, 1, 1, 1}, {1, 0.9f, 0.1f, 1}, {0.9f, 0.5f, 0, 1}, {1, 0.2f, 0.1f, 1}};
    const int s = severity >= 0 && severity <= 3 ? severity : 0;
    for (int i = 0; i < 4; ++i) rgba[i] = colors[s][i];
}

// Runs once for each frame in which the tab is open, so the user's choices live in function
// statics and outlast the frame. The settings the rest of the GUI needs are copied from there into
// members.
void ImGuiOpenGL::LoadTab() {
    static std::string current_file;
    static bool current_file_set = false;
    static int file_number = 0;
    static bool show_label_on_animation = true;
    static bool show_phase_names_colored = false;
    // Colour components run from 0 to 1, so 32, 85 and 125 become about 0.125, 0.333 and 0.490.
    static float bgcol[3] = {32.0f / 255.0f, 85.0f / 255.0f, 125.0f / 255.0f};

    std::error_code ec;
    const std::string cwd = std::filesystem::current_path(ec).string();

    ImGui::BeginChild("Left", ImVec2(ImGui::GetContentRegionAvail().x * 0.5f, 0), false);
    ImGui::TextWrapped("Place Varnok output files in %s\\ and press 'Update Folder'", cwd.c_str());
    ImGui::LabelText("", "Load output");

    // On the first call only, the first workbook is preselected, so loading works without opening
    // the list.
    if (!current_file_set) {
        current_file = workbook_files.empty() ? std::string() : workbook_files.front();
        current_file_set = true;
    }
    // The list can be shorter than in the previous frame, so the index is checked before it is
    // used below.
    if (file_number >= static_cast<int>(workbook_files.size())) file_number = 0;
    const char* preview = workbook_files.empty() ? "No XLSX files found" : workbook_files[static_cast<std::size_t>(file_number)].c_str();
    if (ImGui::BeginCombo(" ", preview)) {
        for (int n = 0; n < static_cast<int>(workbook_files.size()); ++n) {
            const std::string& name = workbook_files[static_cast<std::size_t>(n)];
            bool selected = name == workbook_files[static_cast<std::size_t>(file_number)];
            if (ImGui::Selectable(name.c_str(), selected)) {
                file_number = n;
                current_file = name;
            }
        }
        ImGui::EndCombo();
    }

    if (ImGui::Button("Load selected") && !current_file.empty()) {
        const double start = glfwGetTime();
        if (!LoadWorkbook(current_file, start)) Elog::Log()->AddLog("Loading of file failed...", CriticalError);
    }
    ImGui::SameLine();
    if (ImGui::Button("Update Folder")) {
        workbook_files = ScanWorkbookFolder(cwd, false);
        // The old index belonged to the previous listing.
        file_number = 0;
        if (!workbook_files.empty()) current_file = workbook_files.front();
    }
    ImGui::Separator();
    ImGui::Checkbox("Show labels and axes on visualization", &show_label_on_animation);
    // UpdateImGUI reads this member after the tabs to decide whether to draw the overlay.
    show_labels_and_axes = show_label_on_animation;
    ImGui::Checkbox("Show phase names in color", &show_phase_names_colored);
    phase_names_colored = show_phase_names_colored;
    ImGui::Separator();
    ImGui::ColorEdit3("Background color", bgcol);
    // The clear colour is OpenGL context state, so it stays in force while other tabs are shown.
    glClearColor(bgcol[0], bgcol[1], bgcol[2], 1.0f);
    ImGui::Dummy(ImVec2(0, 20));
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::Text("Window dimensions, x: %i, y: %i", static_cast<int>(io.DisplaySize.x), static_cast<int>(io.DisplaySize.y));
    if (ImGui::Button("Return default")) glfwSetWindowSize(window, 1366, 768);
    // EndChild must be called whatever BeginChild returned.
    ImGui::EndChild();

    ImGui::SameLine();
    ImGui::BeginChild("Right", ImVec2(0, 0), false);
    ImGui::Text("Log");
    ImGui::Separator();
    const auto& log = Elog::Log()->GetLog();
    const std::size_t shown = log.size() > 49 ? 50 : log.size();
    for (std::size_t k = 0; k < shown; ++k) {
        // Newest first, at most 50: with 120 entries, k runs from 0 to 49 and reads indices 119
        // down to 70. An empty log skips the loop, so the subtraction cannot wrap.
        const auto& entry = log[log.size() - 1 - k];
        float rgba[4];
        SeverityColor(entry.second, rgba);
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(rgba[0], rgba[1], rgba[2], rgba[3]));
        // Printed without format parsing, so a percent sign in a message is harmless.
        ImGui::TextUnformatted(entry.first.c_str());
        ImGui::PopStyleColor();
    }
    ImGui::EndChild();
}
