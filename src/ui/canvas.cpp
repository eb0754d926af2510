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
    list->AddText(font ? font : ImGui::GetFont(), size, at, colour, text, end);
}
void DrawListCanvas::VerticalText(const ImVec2& centre, ImU32 colour, const char* text) {
    // Written level where the clip rectangle lets every glyph through (its top left), then
    // its vertices turned about the text's middle onto `centre`.
    const ImVec2 size = ImGui::CalcTextSize(text);
    const ImVec2 layout = list->GetClipRectMin();
    const ImVec2 middle(layout.x + size.x / 2, layout.y + size.y / 2);
    const int first = list->VtxBuffer.Size;
    list->AddText(layout, colour, text);
    for (int i = first; i < list->VtxBuffer.Size; ++i) {
        ImVec2& p = list->VtxBuffer[i].pos;
        const float dx = p.x - middle.x, dy = p.y - middle.y;
        p = ImVec2(centre.x + dy, centre.y - dx);
    }
}
void DrawListCanvas::PushClip(const ImVec2& a, const ImVec2& b) { list->PushClipRect(a, b, true); }
void DrawListCanvas::PopClip() { list->PopClipRect(); }

void FigureCanvas::Line(const ImVec2& a, const ImVec2& b, ImU32 colour, float width) {
    figure.Line(a.x, a.y, b.x, b.y, Colour(colour), width);
}
void FigureCanvas::Rect(const ImVec2& a, const ImVec2& b, ImU32 colour, float width) {
    FigureShape s;
    s.kind = FigureShape::RectOutline;
    s.x0 = a.x;
    s.y0 = a.y;
    s.x1 = b.x;
    s.y1 = b.y;
    s.width = width;
    s.colour = Colour(colour);
    figure.shapes.push_back(std::move(s));
}
void FigureCanvas::FilledRect(const ImVec2& a, const ImVec2& b, ImU32 colour) { figure.Rect(a.x, a.y, b.x, b.y, Colour(colour)); }
void FigureCanvas::Circle(const ImVec2& centre, float radius, ImU32 colour, int, float width) {
    FigureShape s;
    s.kind = FigureShape::CircleOutline;
    s.x0 = centre.x;
    s.y0 = centre.y;
    s.x1 = radius;
    s.width = width;
    s.colour = Colour(colour);
    figure.shapes.push_back(std::move(s));
}
void FigureCanvas::Text(ImFont* font, float size, const ImVec2& at, ImU32 colour, const char* text, const char* end) {
    if (!font) font = ImGui::GetFont();
    const std::string all = end ? std::string(text, end) : std::string(text);
    // A shape a line: the GUI breaks lines at '\n', one font size apart.
    std::size_t from = 0;
    for (int line = 0; from <= all.size(); ++line) {
        const std::size_t to = std::min(all.find('\n', from), all.size());
        FigureShape s;
        s.kind = FigureShape::Text;
        s.x0 = at.x;
        s.y0 = at.y + static_cast<float>(line) * size;
        s.width = size;
        s.ascent = font->FontSize > 0 ? font->Ascent * size / font->FontSize : size * 0.8f;
        s.colour = Colour(colour);
        s.text = all.substr(from, to - from);
        if (!s.text.empty()) figure.shapes.push_back(std::move(s));
        from = to + 1;
    }
}
void FigureCanvas::VerticalText(const ImVec2& centre, ImU32 colour, const char* text) {
    ImFont* font = ImGui::GetFont();
    const ImVec2 size = ImGui::CalcTextSize(text);
    FigureShape s;
    s.kind = FigureShape::Text;
    s.vertical = true;
    s.x0 = centre.x;
    s.y0 = centre.y;
    s.x1 = size.x;
    s.y1 = size.y;
    s.width = ImGui::GetFontSize();
    s.ascent = font && font->FontSize > 0 ? font->Ascent * s.width / font->FontSize : s.width * 0.8f;
    s.colour = Colour(colour);
    s.text = text;
    figure.shapes.push_back(std::move(s));
}
void FigureCanvas::PushClip(const ImVec2& a, const ImVec2& b) {
    FigureShape s;
    s.kind = FigureShape::ClipBegin;
    s.x0 = a.x;
    s.y0 = a.y;
    s.x1 = b.x;
    s.y1 = b.y;
    figure.shapes.push_back(std::move(s));
}
void FigureCanvas::PopClip() {
    FigureShape s;
    s.kind = FigureShape::ClipEnd;
    figure.shapes.push_back(std::move(s));
}
