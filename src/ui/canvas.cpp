// The draw-list canvas forwards to the GUI; the figure canvas records shapes.

#include "canvas.h"

#include <algorithm>

namespace {
glm::vec4 Colour(ImU32 c) {
    const ImVec4 v = ImGui::ColorConvertU32ToFloat4(c);
    return glm::vec4(v.x, v.y, v.z, v.w);
}
}  // namespace

void DrawListCanvas::Line(const ImVec2& a, const ImVec2& b, ImU32 colour, float width) { list->AddLine(a, b, colour, width); }
void DrawListCanvas::Rect(const ImVec2& a, const ImVec2& b, ImU32 colour, float width) {
    list->AddRect(a, b, colour, 0, 0, width);
}
void DrawListCanvas::FilledRect(const ImVec2& a, const ImVec2& b, ImU32 colour) { list->AddRectFilled(a, b, colour); }
void DrawListCanvas::Circle(const ImVec2& centre, float radius, ImU32 colour, int segments, float width) {
    list->AddCircle(centre, radius, colour, segments, width);
}
void DrawListCanvas::Text(ImFont* font, float size, const ImVec2& at, ImU32 colour, const char* text, const char* end) {
    // A null font stands for the current one, which the short Text overload relies on.
    list->AddText(font ? font : ImGui::GetFont(), size, at, colour, text, end);
}
void DrawListCanvas::VerticalText(const ImVec2& centre, ImU32 colour, const char* text) {
    // Written level where the clip rectangle lets every glyph through (its top left), then
    // its vertices turned about the text's middle onto `centre`.
    const ImVec2 size = ImGui::CalcTextSize(text);
    const ImVec2 layout = list->GetClipRectMin();
    const ImVec2 middle(layout.x + size.x / 2, layout.y + size.y / 2);
    // Remembers where the text's vertices begin, so that the turn leaves earlier drawing in the
    // list alone.
    const int first = list->VtxBuffer.Size;
    list->AddText(layout, colour, text);
    for (int i = first; i < list->VtxBuffer.Size; ++i) {
        ImVec2& p = list->VtxBuffer[i].pos;
        const float dx = p.x - middle.x, dy = p.y - middle.y;
        // With y pointing down this is a quarter turn anticlockwise: a vertex 30 left of the
        // middle lands 30 below `centre`, so the text starts at the bottom and reads upwards.
        p = ImVec2(centre.x + dy, centre.y - dx);
    }
}
// `true` intersects with the clip already in force, so a nested rectangle can narrow the area but
// not widen it.
void DrawListCanvas::PushClip(const ImVec2& a, const ImVec2& b) { list->PushClipRect(a, b, true); }
void DrawListCanvas::PopClip() { list->PopClipRect(); }

void FigureCanvas::Line(const ImVec2& a, const ImVec2& b, ImU32 colour, float width) {
    figure.Line(a.x, a.y, b.x, b.y, Colour(colour), width);
}
void FigureCanvas::Rect(const ImVec2& a, const ImVec2& b, ImU32 colour, float width) {
    figure.Add(FigureShape::RectOutline, a.x, a.y, b.x, b.y, Colour(colour), width);
}
void FigureCanvas::FilledRect(const ImVec2& a, const ImVec2& b, ImU32 colour) { figure.Rect(a.x, a.y, b.x, b.y, Colour(colour)); }
// The segment count is ignored: the figure records the circle by centre and radius, the radius in
// the place of x1, where PaintFigure reads it.
void FigureCanvas::Circle(const ImVec2& centre, float radius, ImU32 colour, int, float width) {
    figure.Add(FigureShape::CircleOutline, centre.x, centre.y, radius, 0, Colour(colour), width);
}
void FigureCanvas::Text(ImFont* font, float size, const ImVec2& at, ImU32 colour, const char* text, const char* end) {
    if (!font) font = ImGui::GetFont();
    const std::string all = end ? std::string(text, end) : std::string(text);
    // A shape a line: the GUI breaks lines at '\n', one font size apart.
    std::size_t from = 0;
    // A missing '\n' is cut to the text's length, which makes the rest the last line and then ends
    // the loop. Blank lines add no shape but still count: "a\n\nb" puts b two sizes below a.
    for (int line = 0; from <= all.size(); ++line) {
        const std::size_t to = std::min(all.find('\n', from), all.size());
        if (to > from) {
            FigureShape& s =
                figure.Add(FigureShape::Text, at.x, at.y + static_cast<float>(line) * size, 0, 0, Colour(colour), size);
            // Scales the font's ascent to the drawn size: ascent 16 at font size 20 becomes 8 at
            // size 10. A font without a size falls back to 0.8 of the drawn size.
            s.ascent = font->FontSize > 0 ? font->Ascent * size / font->FontSize : size * 0.8f;
            s.text = all.substr(from, to - from);
        }
        from = to + 1;
    }
}
void FigureCanvas::VerticalText(const ImVec2& centre, ImU32 colour, const char* text) {
    ImFont* font = ImGui::GetFont();
    const ImVec2 size = ImGui::CalcTextSize(text);
    // Unlike level text, which is placed by its top left, this shape holds its centre, followed by
    // the extent of the text before turning; the font size travels as the width.
    FigureShape& s = figure.Add(FigureShape::Text, centre.x, centre.y, size.x, size.y, Colour(colour), ImGui::GetFontSize());
    s.vertical = true;
    s.ascent = font && font->FontSize > 0 ? font->Ascent * s.width / font->FontSize : s.width * 0.8f;
    s.text = text;
}
// Clips are recorded as shapes among the others, so their order matters and each needs its
// PopClip: PaintFigure replays them in sequence.
void FigureCanvas::PushClip(const ImVec2& a, const ImVec2& b) { figure.Add(FigureShape::ClipBegin, a.x, a.y, b.x, b.y); }
void FigureCanvas::PopClip() { figure.Add(FigureShape::ClipEnd, 0, 0, 0, 0); }
