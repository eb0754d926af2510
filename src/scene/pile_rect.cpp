/*
 * Turns the pile's model heights into a span of framebuffer rows and columns, plus the row where
 * depth copying starts. PileBlitRect works in double throughout and hands every edge to
 * ClampToPixels, the one place where a coordinate becomes an integer.
 */
#include "pile_rect.h"

#include <algorithm>
#include <cmath>

int ClampToPixels(double v, int most) {
    if (!(v > 0)) return 0;  // also NaN
    // The minimum is taken before the cast, because converting a double beyond int's range is
    // undefined.
    return static_cast<int>(std::min(v, static_cast<double>(most)));
}

PileRect PileBlitRect(const ChamberFrame& frame, int viewport_width, int viewport_height, float pile_top, float floor,
                      float under) {
    PileRect r;
    if (!(pile_top < floor)) return r;  // nothing piled up yet (or no number at all)
    r.empty = false;
    const double sx = static_cast<double>(viewport_width) / frame.ShownWidth();
    const double sy = static_cast<double>(viewport_height) / frame.height;
    const double h = viewport_height;
    // In double: a height of 1e30 model units is still a finite number of pixels here.
    auto window_y = [&](double model_y) { return (model_y * frame.ScaleY() + frame.OriginY()) * sy; };
    const double top = window_y(pile_top), bottom = window_y(floor);
    const ChamberFrame::Rect area = frame.Area();
    // Window y runs downwards and rows run upwards, hence h - y: with h 600 and the floor at
    // 500.4, floor(99.6) - 1 gives row 98.
    r.row0 = ClampToPixels(std::floor(h - bottom) - 1, viewport_height);
    r.row1 = ClampToPixels(std::ceil(h - top) + 1, viewport_height);
    r.col0 = ClampToPixels(std::floor(area.left * sx) - 1, viewport_width);
    r.col1 = ClampToPixels(std::ceil(area.right * sx) + 1, viewport_width);
    // Model y grows downwards, so a larger value lies below the pile's top; NaN leaves depth off.
    r.depth = under > pile_top;
    if (r.depth) {
        const double depth_bottom = window_y(std::min(under, floor));
        r.depth_row0 = std::max(r.row0, ClampToPixels(std::floor(h - depth_bottom) - 1, viewport_height));
    }
    return r;
}
