#include "picture_plan.h"

#include <algorithm>
#include <cmath>

TextFonts ScaledFonts(const TextFonts& fonts, float factor) {
    TextFonts scaled = fonts;
    for (int i = 0; i < 2; ++i) {
        scaled.size[i] *= factor;
        scaled.ascent[i] *= factor;
    }
    if (fonts.measure)
        scaled.measure = [measure = fonts.measure, factor](const std::string& text, LabelFont font) {
            const std::pair<float, float> extent = measure(text, font);
            return std::make_pair(extent.first * factor, extent.second * factor);
        };
    return scaled;
}

TextFonts KeyFonts(const TextFonts& fonts, float comfortable, const std::function<float(const TextFonts&)>& room) {
    for (float factor : {1.0f, 0.85f, 0.7f})
        if (room(ScaledFonts(fonts, factor)) >= comfortable) return ScaledFonts(fonts, factor);
    // Crowded: the smallest key leaves the most room (and a message the least size that would do).
    return ScaledFonts(fonts, kKeyFontFloor);
}

ChamberPicturePlan PlanChamberPicture(int width, int height, std::vector<KeyEntry> key, bool caption,
                                      const TextFonts& fonts, float scale, float mass_scale) {
    ChamberPicturePlan plan;
    const float H = static_cast<float>(height);
    plan.caption_bottom = caption ? 8 * scale + fonts.Size(LabelFont::Large) : 0;
    // The mass axis's title stands 38 pixels over the frame's top: under the caption. A
    // small picture keeps a quarter of its height above the chamber, a large one the window's.
    const float least_top = (caption ? plan.caption_bottom : 10.0f) + 42;
    const float top = std::max(least_top, std::min(kChamberTop, 0.25f * H));
    plan.key_top = caption ? plan.caption_bottom + 10 * scale : 10 * scale;
    plan.key_bottom = H - 10;
    plan.key = std::move(key);
    plan.key_fonts = fonts;
    if (!plan.key.empty() && fonts.measure) {
        // The key is set smaller while it would take more than half the picture or leave
        // the chamber too narrow.
        auto chamber = [&](const TextFonts& f) {
            return static_cast<float>(width) - std::ceil(ColorKeyWidth(plan.key, f, plan.key_top, plan.key_bottom));
        };
        plan.key_fonts =
            KeyFonts(fonts, std::max(static_cast<float>(kPictureChamberMin), 0.5f * static_cast<float>(width)), chamber);
        plan.key_width = ColorKeyWidth(plan.key, plan.key_fonts, plan.key_top, plan.key_bottom);
    } else {
        plan.key.clear();
    }
    plan.layout = LayoutPicture(width, height, plan.key_width);
    // Only the picture's part of the chamber frame's window is drawn.
    plan.frame = ChamberFrame(plan.layout.frame_width, plan.layout.frame_height, static_cast<float>(width), mass_scale);
    plan.frame.top = top;
    return plan;
}

std::string ChamberRoomProblem(const ChamberPicturePlan& plan, int width, int height) {
    const float chamber = plan.ChamberWidth();
    if (plan.key.empty() || chamber >= kPictureChamberMin) return "";
    const int wanted = static_cast<int>(std::ceil(plan.key_width)) + kPictureChamberMin;
    const std::string left = chamber < 2 ? "no room for the chamber"
                                          : "the chamber " + std::to_string(static_cast<int>(chamber)) + " pixels";
    return "a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels leaves " + left +
           " beside its colour key (" + std::to_string(kPictureChamberMin) + " at least): make it " +
           std::to_string(wanted) + " pixels wide or more, or leave out the key";
}

void AddChamberPictureText(Figure& figure, const Run& run, int step, const OverlayOptions* overlay,
                           const ChamberPicturePlan& plan, bool caption, int width, const Ink& ink,
                           const TextFonts& fonts, float scale) {
    if (overlay) AddChamberOverlay(figure, run, step, *overlay, plan.frame, ink, fonts);
    if (!plan.key.empty())
        AddColorKey(figure, plan.key, plan.key_fonts, plan.layout.key_left, plan.key_top, plan.key_bottom, ink);
    if (caption) {
        const float x = 10 * scale;
        const std::string whole = PictureCaption(run, step);
        AddText(figure, FitText(whole, static_cast<float>(width) - 2 * x, LabelFont::Large, fonts, run.name.size()),
                LabelFont::Large, x, 8 * scale, ink.text, fonts);
        figure.title = whole;
    }
}
