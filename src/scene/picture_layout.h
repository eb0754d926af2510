#pragma once
// A picture of the chamber alone (a figure, a frame of a movie): where the chamber, its
// labels and axes, and a colour key of what is drawn lie in a picture of a chosen size.
//
// A picture W x H pixels is the left part of a viewer window: the chamber frame is that
// of a window as tall as the picture and wide enough that the chamber and its mass axis,
// with room for the axis's labels, fill the picture left of the key. The chamber is thus
// scaled as the viewer scales it to its window.

#include <string>
#include <vector>

#include <glm/vec4.hpp>

struct Run;
class PhaseColors;

// Room right of the mass axis for its ticks and labels.
constexpr float kPictureAxisMargin = 40;

struct PictureLayout {
    // The chamber frame's window: as tall as the picture, and wider (the part right of
    // the picture is never drawn).
    float frame_width = 0, frame_height = 0;
    float key_left = 0;  // the key's left edge (the picture's right part)
};
// `key_width` 0: no key.
PictureLayout LayoutPicture(int width, int height, float key_width);

// One line of the colour key: a heading ("Cumulate", "Wallrock") or a colour and its name.
struct KeyEntry {
    std::string label;
    glm::vec4 colour{0, 0, 0, 0};
    bool heading = false;
};
// What the chamber of `step` shows, in drawing order: the melt, the fluid, the cumulate
// phases piled up so far, the wallrock's phases, melt and fluid (or its temperature colour
// while it is drawn so). Phases in the workbook's column order.
std::vector<KeyEntry> ChamberKey(const Run& run, int step, const PhaseColors& colors);

// A figure's caption: the workbook, the step of how many, the magma temperature
// ("run.xlsx, step 12 of 150, 1032.5 °C").
std::string PictureCaption(const Run& run, int step);

// Where each key line goes: `line_height` apart from `top`, and in further columns
// `column_width` apart when the picture's height is used up.
struct KeyPlace {
    float x, y;
};
std::vector<KeyPlace> PlaceKey(std::size_t entries, float left, float top, float bottom, float line_height,
                               float column_width);
