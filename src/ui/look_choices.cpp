// A plot's look edited beside it: its texts, ranges, ticks, legend, text size and each
// run's line, each part with a "Default" that gives the plot's own back.

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "plot_look.h"
#include "view_parts.h"

namespace {

// A text edited in place ("" keeps the plot's own, shown as the hint).
void TextField(const char* label, std::string& text, const std::string& hint) {
    // A longer text shows only its first 255 bytes. It is replaced only on an edit, so an
    // untouched long one stays whole.
    char buffer[256];
    const std::size_t n = std::min(text.size(), sizeof buffer - 1);
    text.copy(buffer, n);
    buffer[n] = '\0';
    ImGui::SetNextItemWidth(-1);
    if (ImGui::InputTextWithHint(label, hint.c_str(), buffer, sizeof buffer)) text = buffer;
}

// A range typed as two numbers, used when on.
void RangeField(const char* label, bool& on, double& from, double& to) {
    ImGui::Checkbox(label, &on);
    TooltipOnHover("Off: the range fits the data (a double click on the plot fits it again).");
    if (!on) return;
    // The boxes' hidden labels are the same for the X and the Y range; this scope keeps their IDs
    // apart.
    ImGui::PushID(label);
    const float half = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2;
    // Edits go to copies: with 10 to 20 stored, a from of 25 is refused and both stored numbers
    // stay.
    double a = from, b = to;
    ImGui::SetNextItemWidth(half);
    // Each result is kept in a variable: inside one || test, an edit of the first box would skip
    // drawing the second.
    const bool edited_a = ImGui::InputDouble("##from", &a, 0, 0, "%g");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(half);
    const bool edited_b = ImGui::InputDouble("##to", &b, 0, 0, "%g");
    // Only a range that can be drawn is taken: from below to, both finite.
    if ((edited_a || edited_b) && std::isfinite(a) && std::isfinite(b) && a < b) {
        from = a;
        to = b;
    }
    ImGui::PopID();
}

// A tick spacing: 0 (shown empty) lets the plot choose.
void TickField(const char* label, double& step) {
    double typed = step;
    ImGui::SetNextItemWidth(ImGui::GetFontSize() * 5);
    // For 0 the format holds no number, so the box reads "auto". A typed value is taken only when
    // finite and positive: 0.5 is stored, -2 becomes 0.
    if (ImGui::InputDouble(label, &typed, 0, 0, typed > 0 ? "%g" : "auto"))
        step = std::isfinite(typed) && typed > 0 ? typed : 0;
    TooltipOnHover("The distance between ticks, in the axis's units; 0: chosen to fit. Not on log axes.");
}

// One run's line: its colour (or the plot's), dash, width and marker.
void SeriesChoices(SeriesLook& look, const std::string& name, const glm::vec4& own) {
    ImGui::PushID(name.c_str());
    // Shows the plot's colour without storing it: until an edit below sets own_colour, the line
    // goes on following the plot's choice.
    float colour[4] = {look.own_colour ? look.colour.r : own.r, look.own_colour ? look.colour.g : own.g,
                       look.own_colour ? look.colour.b : own.b, 1};
    if (ImGui::ColorEdit3("##colour", colour, ImGuiColorEditFlags_NoInputs)) {
        look.own_colour = true;
        look.colour = glm::vec4(colour[0], colour[1], colour[2], 1);
    }
    ImGui::SameLine();
    ImGui::TextUnformatted(name.c_str());
    const float third = (ImGui::GetContentRegionAvail().x - 2 * ImGui::GetStyle().ItemSpacing.x) / 3;
    // Entry 0, the run's own dash, is stored as -1, so entries are one above look.dash: entry 3,
    // kDashNames[2], is stored as 2. The names must grow with kDashes, or the list ends in null
    // pointers.
    const char* dashes[kDashes + 1] = {"own dash", kDashNames[0], kDashNames[1], kDashNames[2], kDashNames[3]};
    int dash = look.dash + 1;
    ImGui::SetNextItemWidth(third);
    if (ImGui::Combo("##dash", &dash, dashes, kDashes + 1)) look.dash = dash - 1;
    ImGui::SameLine();
    ImGui::SetNextItemWidth(third);
    ImGui::SliderFloat("##width", &look.width, kLineWidthMin, kLineWidthMax, "width %.1f");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(third);
    ImGui::Combo("##marker", &look.marker, kMarkerNames, kMarkerShapes);
    ImGui::PopID();
}

}  // namespace

// Edits look in place, frame by frame; hints decides which fields appear and gives the plot's own
// values to show. A closed section changes nothing.
void LookChoices(PlotLook& look, const LookHints& hints) {
    if (ImGui::CollapsingHeader("Titles and ranges")) {
        // Both sections have a button named "Default", so each gets an ID scope of its own.
        ImGui::PushID("titles");
        ImGui::Checkbox("Title", &look.show_title);
        if (look.show_title) TextField("##title", look.title, hints.title);
        ImGui::TextUnformatted("X title");
        TextField("##x_title", look.x_title, hints.x_title);
        if (hints.y_title_applies) {
            ImGui::TextUnformatted("Y title");
            TextField("##y_title", look.y_title, hints.y_title);
        }
        if (hints.axes) {
            RangeField("X range", look.x_typed, look.x_from, look.x_to);
            RangeField("Y range", look.y_typed, look.y_from, look.y_to);
            TickField("X ticks", look.x_tick);
            TickField("Y ticks", look.y_tick);
            if (hints.log_y) ImGui::Checkbox("Log Y", &look.log_y);
        }
        if (ImGui::Button("Default")) {
            // An empty text, a cleared typed flag and a zero tick already mean the plot's own, so
            // only show_title is read from the default object. The typed range numbers stay for
            // the next time.
            const PlotLook defaults;
            look.show_title = defaults.show_title;
            look.title = look.x_title = look.y_title = "";
            look.x_typed = look.y_typed = false;
            look.x_tick = look.y_tick = 0;
            look.log_y = false;
        }
        TooltipOnHover("The plot's own title, axis titles, fitted ranges and ticks back.");
        ImGui::PopID();
    }
    if (ImGui::CollapsingHeader("Legend, text and lines")) {
        ImGui::PushID("look");
        ImGui::SetNextItemWidth(-ImGui::CalcTextSize("Legend").x - ImGui::GetStyle().ItemSpacing.x);
        ImGui::Combo("Legend", &look.legend, kLegendLabels, kLegendPlaces);
        TooltipOnHover("Auto: over the data on screen, right of it in pictures.");
        // One number holds both the switch and the size: above 0 is on. Ticking starts at 9
        // points; unticking stores 0 and forgets the size.
        bool sized = look.text_pt > 0;
        if (ImGui::Checkbox("Text size in pictures", &sized)) look.text_pt = sized ? 9.0f : 0.0f;
        TooltipOnHover("The pictures' text in points, whatever their size and resolution; off: as the resolution gives.");
        if (sized) {
            ImGui::SameLine();
            ImGui::SetNextItemWidth(ImGui::GetFontSize() * 5);
            ImGui::InputFloat("pt", &look.text_pt, 0, 0, "%.1f");
            // Clamping waits until the field is left, so that a half-typed number is not changed
            // during typing; a value that is not finite becomes 9 at once.
            if (ImGui::IsItemDeactivatedAfterEdit() || !std::isfinite(look.text_pt))
                look.text_pt = std::isfinite(look.text_pt) ? std::clamp(look.text_pt, kTextPtMin, kTextPtMax) : 9.0f;
        }
        for (std::size_t i = 0; i < hints.series.size(); ++i) {
            // Looks are matched to runs by position. With three runs and only the second edited,
            // the list grows to three here and is cut to two after the loop.
            if (look.series.size() <= i) look.series.resize(i + 1);
            SeriesChoices(look.series[i], hints.series[i],
                          i < hints.colours.size() ? hints.colours[i] : glm::vec4(1, 1, 1, 1));
        }
        // Looks of runs no longer shown are kept for when they come back; trailing
        // untouched ones are dropped so an untouched look stays the default.
        while (!look.series.empty() && look.series.back() == SeriesLook()) look.series.pop_back();
        if (ImGui::Button("Default")) {
            look.legend = kLegendAuto;
            look.text_pt = 0;
            look.series.clear();
        }
        TooltipOnHover("The plot's own legend, text size and lines back.");
        ImGui::PopID();
    }
}
