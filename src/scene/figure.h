#pragma once
// A picture as shapes and text in picture pixels (y down), drawn in order: what vector
// files (SVG, PDF) are written from. The chamber's shapes, its labels, key and caption,
// and a plot's lines and text are recorded into one as they would be drawn on screen.

#include <string>
#include <vector>

#include <glm/vec4.hpp>

struct FigureShape {
    enum Kind { FilledRect, RectOutline, Line, FilledCircle, CircleOutline, Text, ClipBegin, ClipEnd };
    Kind kind = FilledRect;
    // Rectangles and clips: corners (x0, y0)-(x1, y1). Lines: ends. Circles: centre (x0,
    // y0), radius x1. Text: the top left of its line (x0, y0), its baseline at y0 + ascent;
    // vertical text: the centre of its box (x0, y0), its length x1 and height y1 as laid out.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float width = 1;    // strokes; text: the font's pixel height (ascent to descent)
    float ascent = 0;   // text
    bool vertical = false;  // text turned a quarter anticlockwise about (x0, y0), reading upwards
    glm::vec4 colour{0, 0, 0, 1};
    std::string text;
};

struct Figure {
    int width = 0, height = 0;
    // The size it is to print at, in millimetres (0: none asked; a pixel is then 1/96 inch).
    float width_mm = 0, height_mm = 0;
    glm::vec4 background{1, 1, 1, 1};
    // What the figure shows, whole: a caption or title shortened on the picture is kept
    // here in full (the file's title).
    std::string title;
    std::vector<FigureShape> shapes;

    // Appends a shape of this kind over these corners (see FigureShape for what they mean).
    FigureShape& Add(FigureShape::Kind kind, float x0, float y0, float x1, float y1,
                     const glm::vec4& colour = glm::vec4(0, 0, 0, 1), float width = 1);
    void Rect(float x0, float y0, float x1, float y1, const glm::vec4& fill);
    void Line(float x0, float y0, float x1, float y1, const glm::vec4& colour, float width);
    // Filled rectangles, where they overlap the first given showing (as the renderer's
    // depth test shows a pile's older layers), as a run of shapes: those of one colour that
    // touch edge to edge (one above the other with the same sides, or side by
    // side with the same top and bottom) become one, so that a long run's figure stays small.
    void MergedRects(std::vector<FigureShape> rects);
};
