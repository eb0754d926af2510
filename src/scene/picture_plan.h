#pragma once
// Where everything stands in a picture of the chamber alone: the caption, the chamber's
// frame (its top margin shrinking with small pictures), and the colour key beside it in
// a font made smaller, down to a floor, while the chamber would be narrower than it may.
// Plain data, so that a layout can be checked as rectangles without a window.

#include <functional>
#include <string>
#include <vector>

#include "chamber_frame.h"
#include "picture_layout.h"
#include "picture_text.h"

// A chamber narrower than this beside its key is not drawn but refused with a message:
// narrower, its labels would run over its mass axis.
constexpr int kPictureChamberMin = 240;
// The smallest share of its font size the key is set in to leave the chamber room.
constexpr float kKeyFontFloor = 0.6f;

// `fonts` with every size and measure scaled by `factor`.
TextFonts ScaledFonts(const TextFonts& fonts, float factor);

// The fonts a key is set in: `fonts`, or smaller (down to 0.7 of them) while the room
// `room(fonts)` leaves beside the key is under `comfortable`; when even that is too
// much, the smallest (kKeyFontFloor), which leaves the most.
TextFonts KeyFonts(const TextFonts& fonts, float comfortable, const std::function<float(const TextFonts&)>& room);

struct ChamberPicturePlan {
    std::vector<KeyEntry> key;  // empty: no key
    TextFonts key_fonts;        // the key's: the picture's fonts, or smaller
    float key_top = 0, key_bottom = 0, key_width = 0;
    float caption_bottom = 0;   // 0: no caption
    PictureLayout layout;
    ChamberFrame frame;
    // The chamber's width left of the key (the mass axis and its margin included).
    float ChamberWidth() const { return layout.key_left; }
};

// The plan of a `width` x `height` picture with this key (empty: none) and caption,
// text laid out in `fonts` at `scale` (the picture's text scale: 1, 2, ...).
ChamberPicturePlan PlanChamberPicture(int width, int height, std::vector<KeyEntry> key, bool caption,
                                      const TextFonts& fonts, float scale, float mass_scale);

// "" when the plan leaves the chamber room, else why not and the width that would.
std::string ChamberRoomProblem(const ChamberPicturePlan& plan, int width, int height);

// The text over the planned picture's chamber: the labels and axes (when `overlay` is
// given), the key and the caption of `step` (shortened to the picture's width; the
// figure's title keeps it whole), in `fonts` at `scale`.
void AddChamberPictureText(Figure& figure, const Run& run, int step, const OverlayOptions* overlay,
                           const ChamberPicturePlan& plan, bool caption, int width, const Ink& ink,
                           const TextFonts& fonts, float scale);
