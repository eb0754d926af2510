#pragma once
// What a user made of one plot: its ranges, hidden series and menu choices. A picture of
// the plot, drawn in another GUI context, starts from a copy of it.

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "plot_math.h"

namespace Plot {

struct View {
    bool initialised = false;
    unsigned long long generation = 0;  // of the data the ranges were set for
    PlotRange x{0, 1}, y{0, 1};
    std::unordered_map<std::string, bool> hidden;
    bool show_legend = true, invert_x = false, invert_y = false;
    PlotRange initial_x{0, 1}, initial_y{0, 1};  // where "Reset view" returns
};

// How a plot's picture is made, for print: on white (else the window's background),
// without the shown step's mark unless asked, and sized as on screen (at 1x or 2x) or in
// millimetres at a resolution.
struct PictureChoice {
    bool screen_background = false;
    bool step_marker = false;
    bool in_mm = false;
    float width_mm = 160, height_mm = 100;
    int dpi = 300;
};
constexpr float kPictureMmMin = 20, kPictureMmMax = 1000;
constexpr int kPictureDpiMin = 72, kPictureDpiMax = 1200, kPicturePixelsMax = 4096;

struct PictureSize {
    int width = 0, height = 0;
    int font_scale = 1;  // 1 to 4: the text's size at 150 dpi per step
};
// The picture's pixels and its text's scale: millimetres at the resolution (text of the
// same size on paper whatever the resolution), else the plot's size on screen at `scale`.
inline PictureSize PictureSizeOf(const PictureChoice& choice, float screen_width, float screen_height, int scale) {
    PictureSize size;
    double w = screen_width * scale, h = screen_height * scale;
    size.font_scale = std::clamp(scale, 1, 4);
    if (choice.in_mm) {
        const double dpi = std::clamp(choice.dpi, kPictureDpiMin, kPictureDpiMax);
        w = std::clamp(choice.width_mm, kPictureMmMin, kPictureMmMax) / 25.4 * dpi;
        h = std::clamp(choice.height_mm, kPictureMmMin, kPictureMmMax) / 25.4 * dpi;
        size.font_scale = std::clamp(static_cast<int>(std::lround(dpi / 150.0)), 1, 4);
    }
    size.width = static_cast<int>(std::clamp(std::lround(w), 16l, static_cast<long>(kPicturePixelsMax)));
    size.height = static_cast<int>(std::clamp(std::lround(h), 16l, static_cast<long>(kPicturePixelsMax)));
    return size;
}

// The scale of a picture's GUI (1: the viewer's 20 px font) for text of `text_pt` points:
// at the picture's dpi when in millimetres, else at 96 dpi times its scale.
inline float PictureTextScale(const PictureChoice& choice, float text_pt, int scale) {
    const double dpi = choice.in_mm ? std::clamp(choice.dpi, kPictureDpiMin, kPictureDpiMax) : 96.0 * std::max(1, scale);
    return static_cast<float>(text_pt * dpi / 72.0 / 20.0);
}

}  // namespace Plot
