#pragma once
// Where the chamber's labels, key and caption and the plots are drawn: the GUI's draw
// list (on screen and in raster pictures) or a Figure (vector files). One drawing code
// serves both, so that an SVG or a PDF holds what the PNG shows, its text as text.

#include <imgui.h>

#include "figure.h"

// A colour as the canvases take it.
inline ImU32 CanvasColour(const glm::vec4& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

class Canvas {
public:
    virtual ~Canvas() = default;
    virtual void Line(const ImVec2& a, const ImVec2& b, ImU32 colour, float width = 1) = 0;
    virtual void Rect(const ImVec2& a, const ImVec2& b, ImU32 colour, float width = 1) = 0;
    virtual void FilledRect(const ImVec2& a, const ImVec2& b, ImU32 colour) = 0;
    virtual void Circle(const ImVec2& centre, float radius, ImU32 colour, int segments, float width) = 0;
    // `text` in `font` at `size` pixels, its line's top left at `at`.
    virtual void Text(ImFont* font, float size, const ImVec2& at, ImU32 colour, const char* text,
                      const char* end = nullptr) = 0;
    // `text` in the current font at its size.
    void Text(const ImVec2& at, ImU32 colour, const char* text, const char* end = nullptr) {
        Text(nullptr, ImGui::GetFontSize(), at, colour, text, end);
    }
    // The current font's text turned a quarter anticlockwise (reading upwards), centred on `centre`.
    virtual void VerticalText(const ImVec2& centre, ImU32 colour, const char* text) = 0;
    // What is drawn until PopClip is cut to this rectangle.
    virtual void PushClip(const ImVec2& a, const ImVec2& b) = 0;
    virtual void PopClip() = 0;
};

class DrawListCanvas final : public Canvas {
public:
    explicit DrawListCanvas(ImDrawList* list) : list(list) {}
    void Line(const ImVec2& a, const ImVec2& b, ImU32 colour, float width = 1) override;
    void Rect(const ImVec2& a, const ImVec2& b, ImU32 colour, float width = 1) override;
    void FilledRect(const ImVec2& a, const ImVec2& b, ImU32 colour) override;
    void Circle(const ImVec2& centre, float radius, ImU32 colour, int segments, float width) override;
    using Canvas::Text;
    void Text(ImFont* font, float size, const ImVec2& at, ImU32 colour, const char* text, const char* end = nullptr) override;
    void VerticalText(const ImVec2& centre, ImU32 colour, const char* text) override;
    void PushClip(const ImVec2& a, const ImVec2& b) override;
    void PopClip() override;
    ImDrawList* List() const { return list; }

private:
    ImDrawList* list;
};

class FigureCanvas final : public Canvas {
public:
    explicit FigureCanvas(Figure& figure) : figure(figure) {}
    void Line(const ImVec2& a, const ImVec2& b, ImU32 colour, float width = 1) override;
    void Rect(const ImVec2& a, const ImVec2& b, ImU32 colour, float width = 1) override;
    void FilledRect(const ImVec2& a, const ImVec2& b, ImU32 colour) override;
    void Circle(const ImVec2& centre, float radius, ImU32 colour, int segments, float width) override;
    using Canvas::Text;
    void Text(ImFont* font, float size, const ImVec2& at, ImU32 colour, const char* text, const char* end = nullptr) override;
    void VerticalText(const ImVec2& centre, ImU32 colour, const char* text) override;
    void PushClip(const ImVec2& a, const ImVec2& b) override;
    void PopClip() override;

private:
    Figure& figure;
};
