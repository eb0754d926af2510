// The full-window main window with its tab bar, and the model tab's frame.

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "chamber_frame.h"
#include "duration_text.h"
#include "view_parts.h"

const char* const kOxideChoices[17] = {"None", "SiO2", "TiO2", "Al2O3", "Fe2O3", "Cr2O3", "FeO", "MnO", "MgO",
                                       "NiO",  "CoO",  "CaO",  "Na2O",  "K2O",   "P2O5",  "H2O", "CO2"};

namespace {
// Escape leaves a field, then closes a popup, then quits; while images are exported it
// cancels the export instead, and after one it dismisses the note.
// A save or export onto files that are there already: Replace, Keep both, or Cancel.
void SaveQuestionWindow(ViewContext& view) {
    const SaveQuestion& question = view.export_status.question;
    const char* const title = "File exists###save_question";
    if (!question.what.empty() && !ImGui::IsPopupOpen(title)) ImGui::OpenPopup(title);
    if (!ImGui::IsPopupOpen(title)) return;
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(std::min(Em(560), io.DisplaySize.x - 20), 0), ImGuiCond_Always);
    // Opaque: the panels' text must not show through a question.
    ImVec4 background = ImGui::GetStyleColorVec4(ImGuiCol_PopupBg);
    background.w = 1;
    ImGui::PushStyleColor(ImGuiCol_PopupBg, background);
    const bool open = ImGui::BeginPopupModal(title, nullptr,
                                             ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleColor();
    if (!open) return;
    if (question.what.empty()) {
        ImGui::CloseCurrentPopup();
    } else {
        ImGui::TextWrapped("%s: %s is there already.", question.what.c_str(), question.path.c_str());
        if (ImGui::Button("Replace")) view.requests.save_answer = SaveAnswer::Replace;
        TooltipOnHover("Write over it.");
        ImGui::SameLine();
        if (ImGui::Button("Keep both")) view.requests.save_answer = SaveAnswer::KeepBoth;
        TooltipOnHover("Save the new one as " + question.kept_path);
        ImGui::SameLine();
        if (ImGui::Button("Cancel")) view.requests.save_answer = SaveAnswer::Cancel;
    }
    ImGui::EndPopup();
}

void HandleEscape(ViewContext& view) {
    if (!ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false) || ImGui::IsAnyItemActive()) return;
    if (view.export_status.running) {
        view.requests.cancel_export = true;
        return;
    }
    if (!view.export_status.question.what.empty()) {
        view.requests.save_answer = SaveAnswer::Cancel;
        return;
    }
    if (!view.export_status.note.empty()) {
        view.requests.dismiss_export_note = true;
        return;
    }
    const int popups = GImGui->OpenPopupStack.Size;
    if (popups > 0) ImGui::ClosePopupToLevel(popups - 1, true);
    else view.requests.quit = true;
}

// Where the chamber will be, while a worker builds it: what is being drawn.
void DrawingNote(const ViewContext& view) {
    const ImVec2 size = ImGui::GetWindowSize();
    const ChamberFrame frame = ChamberFrame::InWindow(size.x, size.y, ImGui::GetFontSize() / kFontPixels);
    const ChamberFrame::Rect area = frame.Area();
    const std::string text = "drawing " + view.run.name + "\xE2\x80\xA6";
    const ImVec2 extent = ImGui::CalcTextSize(text.c_str());
    const ImVec2 at(0.5f * (area.left + area.right - extent.x), 0.5f * (area.top + area.bottom - extent.y));
    ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), text.c_str());
}

// The export's progress while it runs, then how it ended: a modal window over the others
// (so that nothing changes the pictures under it), which the exported images never show.
void ExportWindow(ViewContext& view) {
    const ExportStatus& status = view.export_status;
    // One popup under either title: its id stays while the export runs and its note shows.
    const char* const title = status.movie ? "Save movie###export" : "Save to images###export";
    const bool wanted = status.running || !status.note.empty();
    if (wanted && !ImGui::IsPopupOpen(title)) ImGui::OpenPopup(title);
    if (!ImGui::IsPopupOpen(title)) return;
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Always,
                            ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(std::min(Em(560), io.DisplaySize.x - 20), 0), ImGuiCond_Always);
    // No dimming: the window under it is what the images show, as it is.
    ImGui::PushStyleColor(ImGuiCol_ModalWindowDimBg, ImVec4(0, 0, 0, 0));
    if (ImGui::BeginPopupModal(title, nullptr,
                               ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings)) {
        view.requests.export_overlay = ImGui::GetWindowDrawList();
        if (!wanted) {
            ImGui::CloseCurrentPopup();
        } else if (status.running) {
            // Frames counted against frames; the step is the model's, which need not be k.
            ImGui::Text("Frame %d of %d (step %d)", std::min(status.written + 1, status.total), status.total, status.step);
            const float fraction =
                status.total > 0 ? static_cast<float>(status.written) / static_cast<float>(status.total) : 0;
            ImGui::ProgressBar(fraction, ImVec2(-1, 0));
            const double remaining =
                status.written > 0 ? status.elapsed_seconds / status.written * (status.total - status.written) : -1;
            ImGui::Text("Elapsed %s, remaining %s", DurationText(status.elapsed_seconds).c_str(),
                        remaining >= 0 ? DurationText(remaining).c_str() : "...");
            ImGui::TextWrapped("Into %s", status.folder.c_str());
            if (ImGui::Button("Cancel")) view.requests.cancel_export = true;
        } else {
            float colour[4];
            SeverityColor(status.note_severity, colour);
            ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(colour[0], colour[1], colour[2], colour[3]));
            ImGui::TextWrapped("%s", status.note.c_str());
            ImGui::PopStyleColor();
            if (ImGui::Button("OK") || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false))
                view.requests.dismiss_export_note = true;
        }
        ImGui::EndPopup();
    }
    ImGui::PopStyleColor();
}
}  // namespace

bool ViewRequests::Asks() const {
    // A structured binding names every member: a request added to the struct and not
    // here does not compile.
    const auto& [load_path, show_run, show_step, close_run, reload_run, rescan_folder, export_name, reset_window_size, quit,
                 chamber_visible, cancel_export, save_state_csv, save_run_csv, compare_csv, browse_to, save_plot_name, save_plot_csv,
                 dismiss_export_note, save_chamber_figure, save_plot_png, export_overlay, compared,
                 save_comparison_figure, export_comparison, save_answer, open_samples, save_recipe, apply_recipe, reload_samples, close_samples,
                 save_fit_csv] = *this;
    (void)chamber_visible;  // what the views saw, not what they ask
    (void)show_step;        // goes with show_run
    (void)export_overlay;
    (void)compared;
    return !load_path.empty() || show_run >= 0 || close_run >= 0 || reload_run >= 0 || rescan_folder ||
           !export_name.empty() || reset_window_size || quit || cancel_export || save_state_csv || save_run_csv || !compare_csv.empty() ||
           !browse_to.empty() ||
           !save_plot_name.empty() || !save_plot_csv.empty() || dismiss_export_note || save_chamber_figure ||
           save_comparison_figure || export_comparison || save_answer != SaveAnswer::None ||
           save_plot_png.scale > 0 || !open_samples.empty() || save_recipe || !apply_recipe.empty() || reload_samples >= 0 || close_samples >= 0 || save_fit_csv;
}

void DrawMainWindow(ViewContext& view) {
    HandleEscape(view);
    StepKeys(view);
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always, ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize, ImGuiCond_Always);
    // The window fills the display: no resize grip over what it shows.
    ImGui::Begin("Varnok Visualizer", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoResize);

    if (ImGui::BeginTabBar("TabBar")) {
        if (ImGui::BeginTabItem("Load")) {
            LoadTab(view);
            ImGui::EndTabItem();
        }
        ModelTab(view);
        CompareTab(view);
        SimpleTab(view);
        PlotTab(view);
        InformationTab(view.gl_renderer);
        ImGui::EndTabBar();
    }
    if (view.drawing && view.requests.chamber_visible) DrawingNote(view);
    else if (view.settings.show_labels_and_axes && view.run.Loaded() && view.requests.chamber_visible) ChamberOverlay(view);

    ImGui::End();
    ExportWindow(view);
    SaveQuestionWindow(view);
}

void ModelTab(ViewContext& view) {
    const ImGuiTabItemFlags flags = view.select_model_tab && !view.select_compare_tab ? ImGuiTabItemFlags_SetSelected : 0;
    if (!ImGui::BeginTabItem("Varnok Model", nullptr, flags)) return;
    view.requests.chamber_visible = true;
    if (LeftColumn(view, ImGui::GetContentRegionAvail().x)) {
        if (const VarnokState* S = view.run.State(view.cursor.step)) {
            ImGui::SameLine();
            StatePanel(view, *S);
        }
    }
    ImGui::EndTabItem();
}
