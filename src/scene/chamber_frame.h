#pragma once
// Where the chamber sits in a window: the one model-to-window transform that the
// renderer, the labels and axes over the chamber, and the tests share.
//
// In a window W x H pixels (y down), model x -500..500 spans W/2 - 10 pixels centred at
// W/4 + 5, and model y 0 (the chamber floor) lies at H - 10 with 1000 units of height
// over H - top pixels (top 150 in the window; a small picture keeps less room above).
// The labels and axes measure masses from the window's bottom edge: a mass m of a full
// scale M stands at H - m / M * (H - top).

#include <algorithm>

#include <glm/mat4x4.hpp>

constexpr float kChamberTop = 150;

struct ChamberFrame {
    float width = 0, height = 0;
    // How much of the window, from its left edge, is drawn (0: all of it). A picture of
    // the chamber alone is the left part of a wider window.
    float shown_width = 0;
    // The run's full mass as a share of the frame's full scale: runs set side by side at
    // one scale stand lower than the largest of them (1: the run fills the height).
    float mass_scale = 1;
    // Room above the full scale for the axis title and what stands over the chamber.
    float top = kChamberTop;

    ChamberFrame() = default;
    ChamberFrame(float w, float h, float shown = 0, float scale = 1)
        : width(w), height(h), shown_width(shown), mass_scale(scale > 0 && scale <= 1 ? scale : 1) {}
    // The viewer window's frame at an interface size (1: 100 %): the room above the
    // chamber grows with the controls over it, up to half the window's height.
    static ChamberFrame InWindow(float w, float h, float interface_scale, float shown = 0) {
        ChamberFrame frame(w, h, shown);
        const float top = kChamberTop * (interface_scale > 0 ? interface_scale : 1.0f);
        frame.top = std::min(top, std::max(kChamberTop, 0.5f * h));
        return frame;
    }
    float ShownWidth() const { return shown_width > 0 ? shown_width : width; }

    float ScaleX() const { return (width / 2 - 10) / 1000; }
    float ScaleY() const { return (height - top) / 1000 * mass_scale; }
    float OriginX() const { return width / 4 + 5; }
    float OriginY() const { return height - 10; }

    // Window pixel coordinates of a model point.
    float WindowX(float model_x) const { return model_x * ScaleX() + OriginX(); }
    float WindowY(float model_y) const { return model_y * ScaleY() + OriginY(); }

    // The chamber's area in window pixels (y down): model x -500..500, y 0..-1000.
    // Nothing of the chamber is drawn outside it.
    struct Rect {
        float left, top, right, bottom;
    };
    Rect Area() const { return {WindowX(-500), WindowY(-1000), WindowX(500), WindowY(0)}; }

    // Model space to window pixels, and the shown part's window pixels to clip space.
    glm::mat4 ModelMatrix() const;
    // Model space to window pixels for a shape that stays round whatever the window's
    // proportions: x is scaled as y is, about model x `centre_x`, which stays in place.
    glm::mat4 RoundModelMatrix(float centre_x) const;
    glm::mat4 ProjectionMatrix() const;

    // The overlay's measures: the mass axis's x, the half width that tags may use, the
    // height that the full scale spans, and the y of a mass.
    float AxisX() const { return 0.5f * width; }
    float TagWidth() const { return 0.5f * width - 10; }
    float MassSpan() const { return height - top; }
    float MassY(double mass, double full_scale) const {
        return static_cast<float>(height - mass / full_scale * MassSpan());
    }
    // The mass the whole height stands for, for a run of this full mass.
    float FullScale(float run_max_mass) const { return run_max_mass / mass_scale; }
};
