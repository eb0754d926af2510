// The text over the chamber in the GUI: the scene lays it out as a figure, which is
// painted here with the GUI's fonts.

#include "chamber_overlay.h"

#include <imgui.h>

#include <cfloat>
#include <cmath>

#include "canvas.h"
#include "view_parts.h"

// Slot 0 is the large font and slot 1 the small, each falling back to the current font. The
// measuring function keeps the font pointers, so the fonts must outlive the returned TextFonts.
TextFonts GuiFonts(ImFont* large, ImFont* small) {
    if (!large) large = ImGui::GetFont();
    if (!small) small = ImGui::GetFont();
    TextFonts fonts;
    fonts.size[0] = large->FontSize;
    fonts.size[1] = small->FontSize;
    fonts.ascent[0] = large->Ascent;
    fonts.ascent[1] = small->Ascent;
    fonts.measure = [large, small](const std::string& text, LabelFont f) {
        ImFont* font = f == LabelFont::Large ? large : small;
        // FLT_MAX and a wrap width of 0 measure the text unwrapped, as PaintFigure draws it.
        const ImVec2 extent = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, text.c_str());
        return std::make_pair(extent.x, extent.y);
    };
    return fonts;
}

OverlayOptions OverlayOptionsOf(const ViewSettings& settings, const Run& run, int step) {
    OverlayOptions o;
    o.y_axis = settings.show_y_axis;
    o.y_tick = YAxisTick(settings);
    o.x_axis_bottom = settings.show_x_axis_bottom;
    o.x_axis_top = settings.show_x_axis_top;
    ChamberLabelOptions& l = o.labels;
    l.subsystem = settings.show_subsystem_labels;
    l.shares = settings.show_subsystem_wt;
    l.melt_share = settings.show_melt_wt;
    l.wallrock_share = settings.show_wallrock_wt;
    l.cumulate_share = settings.show_cumulate_wt;
    l.fluid_share = settings.show_fluid_wt;
    l.temperatures = settings.show_subsystem_temperatures;
    l.melt_temperature = settings.show_melt_temperature;
    l.wallrock_temperature = settings.show_wallrock_temperature;
    const VarnokState* state = run.State(step);
    // Index 0 selects no oxide, and the names are one place ahead of the composition: index 5
    // takes name 5 and value 4. A step without a state, or with too short a composition, leaves
    // the oxide options at their defaults.
    if (state && settings.melt_oxide_index > 0 && settings.melt_oxide_index < 17 &&
        static_cast<std::size_t>(settings.melt_oxide_index) <= state->melt_composition.size()) {
        l.oxide = kOxideChoices[settings.melt_oxide_index];
        l.oxide_value = state->melt_composition[static_cast<std::size_t>(settings.melt_oxide_index - 1)];
    }
    // Cumulate tags need block mode besides their own setting; wallrock tags depend on their
    // setting alone.
    l.cumulate_tags = settings.show_cumulate_labels && settings.block_mode;
    l.wallrock_tags = settings.show_wallrock_labels;
    return o;
}

void PaintFigure(Canvas& canvas, const Figure& figure, ImFont* large, ImFont* small) {
    if (!large) large = ImGui::GetFont();
    if (!small) small = ImGui::GetFont();
    // Shapes are painted in stored order, so later ones cover earlier ones and each clip applies
    // to the shapes between its begin and end.
    for (const FigureShape& s : figure.shapes) {
        const ImU32 colour = CanvasColour(s.colour);
        switch (s.kind) {
            case FigureShape::FilledRect: canvas.FilledRect(ImVec2(s.x0, s.y0), ImVec2(s.x1, s.y1), colour); break;
            case FigureShape::RectOutline: canvas.Rect(ImVec2(s.x0, s.y0), ImVec2(s.x1, s.y1), colour, s.width); break;
            case FigureShape::Line: canvas.Line(ImVec2(s.x0, s.y0), ImVec2(s.x1, s.y1), colour, s.width); break;
            case FigureShape::FilledCircle:
            case FigureShape::CircleOutline: canvas.Circle(ImVec2(s.x0, s.y0), s.x1, colour, 0, s.width); break;
            case FigureShape::Text: {
                // A shape stores its font size but not its font, so the nearer size decides. With
                // fonts of 20 and 14, text of 18 takes the large one; 17 is a tie and takes the
                // small.
                ImFont* font = std::fabs(s.width - large->FontSize) < std::fabs(s.width - small->FontSize) ? large : small;
                // Vertical text is drawn in the current font at its own size; the font chosen
                // above and the stored size serve level text only.
                if (s.vertical) canvas.VerticalText(ImVec2(s.x0, s.y0), colour, s.text.c_str());
                else canvas.Text(font, s.width, ImVec2(s.x0, s.y0), colour, s.text.c_str());
                break;
            }
            case FigureShape::ClipBegin: canvas.PushClip(ImVec2(s.x0, s.y0), ImVec2(s.x1, s.y1)); break;
            case FigureShape::ClipEnd: canvas.PopClip(); break;
        }
    }
}

// Draws into the current window's draw list, so it must be called while that window is being
// built. The frame's scale follows the GUI font: a font size of twice kFontPixels gives 2.
void ChamberOverlay(const ViewContext& view) {
    const ImVec2 size = ImGui::GetWindowSize();
    DrawListCanvas canvas(ImGui::GetWindowDrawList());
    DrawChamberOverlay(canvas, view.run, view.cursor.step, view.settings,
                       ChamberFrame::InWindow(size.x, size.y, ImGui::GetFontSize() / kFontPixels), view.large_font);
}

// Works in two passes: the scene lays the overlay out into a temporary figure, measuring text
// through GuiFonts, and PaintFigure then replays it on the canvas. Both passes must get the same
// large font, or the text would not fit the places measured for it. As only the Canvas interface
// is used, screen and vector output share one layout.
void DrawChamberOverlay(Canvas& canvas, const Run& run, int step, const ViewSettings& settings,
                        const ChamberFrame& frame, ImFont* large_font) {
    Figure overlay;
    AddChamberOverlay(overlay, run, step, OverlayOptionsOf(settings, run, step), frame, InkOn(settings.background),
                      GuiFonts(large_font));
    PaintFigure(canvas, overlay, large_font);
}
