// The small parts the views share: swatches, phase labels, oxide lists and the note of a
// file just saved.

#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "ink.h"
#include "plot_widget.h"
#include "view_parts.h"

namespace {

// The order is that of a composition's columns: OxideList pairs entry k with value k, and the name
// is part of the format, so a reordered entry would print one oxide's value under another's name.
const char* const kOxideFormats[16] = {"SiO2: %.3f", "TiO2: %.3f",  "Al2O3: %.3f", "Fe2O3: %.3f",
                                       "Cr2O3: %.3f", "FeO: %.3f",  "MnO: %.3f",   "MgO: %.3f",
                                       "NiO: %.3f",  "CoO: %.3f",   "CaO: %.3f",   "Na2O: %.3f",
                                       "K2O: %.3f",  "P2O5: %.3f",  "H2O: %.3f",   "CO2: %.3f"};

}  // namespace

// The id pushed here scopes both the button and the "pick" popup, so a phase may have several
// swatches in one window as long as their ids differ. The colour is read once at the top, so a
// change made in the picker shows from a later call on.
void Swatch(ViewContext& view, const std::string& id, const std::string& phase) {
    const glm::vec4 colour = view.colors.Get(phase);
    ImGui::PushID(id.c_str());
    if (ImGui::ColorButton("##swatch", ImVec4(colour.r, colour.g, colour.b, 1.0f), ImGuiColorEditFlags_NoTooltip))
        ImGui::OpenPopup("pick");
    // Hovering is tested on the last item, so this has to come before the popup adds items of its
    // own.
    TooltipOnHover(phase + ": click to choose its colour");
    if (ImGui::BeginPopup("pick")) {
        ImGui::TextUnformatted(phase.c_str());
        float rgb[3] = {colour.r, colour.g, colour.b};
        // True only when the user changed the value, so merely opening the picker records no
        // choice.
        if (ImGui::ColorPicker3("##picker", rgb, ImGuiColorEditFlags_NoSidePreview | ImGuiColorEditFlags_DisplayRGB))
            view.settings.phase_colours[phase] = {rgb[0], rgb[1], rgb[2]};
        // Kept in a constant because the button below may erase the entry: counting again
        // afterwards would call EndDisabled without its BeginDisabled.
        const bool chosen = view.settings.phase_colours.count(phase) != 0;
        if (!chosen) ImGui::BeginDisabled();
        if (ImGui::Button("Default colour")) view.settings.phase_colours.erase(phase);
        if (!chosen) ImGui::EndDisabled();
        ImGui::SameLine();
        if (ImGui::Button("Close")) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    ImGui::PopID();
    ImGui::SameLine();
}

// With a font 1.5 times kFontPixels, 100 becomes 150.
float Em(float pixels_at_100) { return pixels_at_100 * ImGui::GetFontSize() / kFontPixels; }

float ShareOf(float whole, float fraction, int columns) {
    return std::max(0.0f, whole - static_cast<float>(columns - 1) * ImGui::GetStyle().ItemSpacing.x) * fraction;
}

// Reads the rectangle of the last item, so it must be called after that item and before the next.
// Both edges are compared in screen coordinates, hence the window's position added to the content
// region's.
void SameLineIfRoom(float width) {
    const float right = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + width;
    // The region's right edge: a table column's inside a table, else the window's.
    if (right <= ImGui::GetWindowPos().x + ImGui::GetContentRegionMax().x) ImGui::SameLine();
}

// The true leaves out what follows "##" in a label, as the button itself does.
float ButtonWidth(const char* label) {
    return ImGui::CalcTextSize(label, nullptr, true).x + 2 * ImGui::GetStyle().FramePadding.x;
}

float CheckWidth(const char* label) {
    const float text = ImGui::CalcTextSize(label, nullptr, true).x;
    // The box is a square of the frame's height; a label with no visible text adds neither its
    // width nor the gap before it.
    return ImGui::GetFrameHeight() + (text > 0 ? ImGui::GetStyle().ItemInnerSpacing.x + text : 0);
}

void SavedNote(const ViewContext& view, SavedFrom from, bool keep_line, bool below) {
    const SaveNote& note = view.export_status.saved;
    // There is one note for all save buttons, so a newer save from elsewhere ends this one early.
    if (note.from != from || view.now >= note.until) return;
    std::string text = note.failure.empty() ? "Saved " + std::filesystem::path(note.file).filename().string()
                                            : "Not saved (" + note.failure + ")";
    // Beside the button where it fits, else under it (or shortened).
    if (!below) ImGui::SameLine();
    // Measured after SameLine, so this is the room left beside the button; NewLine then takes that
    // SameLine back.
    if (!below && ImGui::GetContentRegionAvail().x < ImGui::CalcTextSize(text.c_str()).x) {
        if (keep_line) text = note.failure.empty() ? "Saved" : "Not saved";
        else ImGui::NewLine();
    }
    const bool light = LightTheme();
    const ImVec4 colour = note.failure.empty() ? (light ? ImVec4(0.1f, 0.45f, 0.1f, 1) : ImVec4(0.55f, 0.9f, 0.55f, 1))
                                               : (light ? ImVec4(0.8f, 0.1f, 0.05f, 1) : ImVec4(1, 0.35f, 0.3f, 1));
    ImGui::TextColored(colour, "%s", text.c_str());
    TooltipOnHover(note.file + (note.failure.empty() ? "" : ": " + note.failure));
}

// Turns what the plot's menu left behind into view.requests.
ClickedPoint TakePlotRequests(ViewContext& view, PlotWhich which, const std::string& file_name,
                              const std::function<std::string()>& csv) {
    Plot::ImageRequest image;
    if (Plot::TakeImageRequest(image)) {
        const int file = image.file == Plot::PictureFile::Svg   ? kFigureSvg
                         : image.file == Plot::PictureFile::Pdf ? kFigurePdf
                                                                : kFigurePng;
        view.requests.save_plot_png = {image.scale, which, image.size.x, image.size.y, image.view, file_name, file};
    }
    if (Plot::TakeCsvRequest()) {
        view.requests.save_plot_name = file_name;
        view.requests.save_plot_csv = csv();
    }
    ClickedPoint clicked;
    Plot::TakeClickedPoint(clicked.index, &clicked.series);
    return clicked;
}

void TooltipOnHover(const std::string& text) {
    // As text, not a format: a path or a phase may hold a '%'.
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text.c_str());
}

// The colour is ignored while coloured names are off, and the text is then drawn plainly.
void PhaseLabel(const ViewSettings& settings, const std::string& text, const glm::vec4& color) {
    if (!settings.phase_names_colored) {
        ImGui::TextUnformatted(text.c_str());
        return;
    }
    // A name whose colour would fade into the panel (quartz on white, spinel on dark blue)
    // stands on a backing of the opposite lightness.
    const float rgb[3] = {color.r, color.g, color.b};
    if (ContrastRatio(rgb, settings.background) < 4.5f) {
        const ImVec2 at = ImGui::GetCursorScreenPos(), size = ImGui::CalcTextSize(text.c_str());
        const float pad = 0.15f * ImGui::GetFontSize();
        // The lightness tested is the name's own: a light name gets black behind it, a dark one
        // white.
        const ImU32 backing = IsLightBackground(rgb) ? IM_COL32(0, 0, 0, 255) : IM_COL32(255, 255, 255, 255);
        // Added before the text, as a draw list paints in order and a later rectangle would cover
        // the name.
        ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(at.x - pad, at.y), ImVec2(at.x + size.x + pad, at.y + size.y),
                                                  backing);
    }
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(color.r, color.g, color.b, color.a));
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopStyleColor();
}

void BeforePlot(ViewContext& view, const std::vector<std::string>& legend) {
    Plot::SetNextLegendEntries(legend);
    if (view.picture) Plot::SetNextLegendOutside(legend);
    else Plot::SetNextPictureChoice(&view.settings.plot_picture);
}

bool MarkShown(const ViewContext& view) { return !view.picture || view.settings.plot_picture.step_marker; }

// Judged by the text colour: white text sums to 3 and means dark, black sums to 0 and means light.
bool LightTheme() {
    const ImVec4& text = ImGui::GetStyle().Colors[ImGuiCol_Text];
    return text.x + text.y + text.z < 1.5f;
}

ImVec4 TextInk(float alpha) {
    ImVec4 text = ImGui::GetStyle().Colors[ImGuiCol_Text];
    text.w = alpha;
    return text;
}

// Stops at the shorter of the two: an empty composition draws nothing, and values past the
// sixteenth are left out.
void OxideList(const std::vector<double>& composition) {
    for (std::size_t k = 0; k < 16 && k < composition.size(); ++k) ImGui::Text(kOxideFormats[k], composition[k]);
}

void SwatchLabel(ViewContext& view, const std::string& id, const std::string& text, const std::string& phase) {
    Swatch(view, id, phase);
    PhaseLabel(view.settings, text, view.colors.Get(phase));
}
