// The small parts the views share: swatches, phase labels, oxide lists and the note of a
// file just saved.

#include <imgui.h>

#include <filesystem>
#include <string>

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

void SwatchLabel(const ViewSettings& settings, const std::string& id, const std::string& text, const glm::vec4& color) {
    ImGui::PushID(id.c_str());
    Swatch(color);
    ImGui::PopID();
    PhaseLabel(settings, text, color);
}
