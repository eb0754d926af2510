#include "chamber_picture.h"

#include "canvas.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "chamber_overlay.h"
#include "picture_layout.h"
#include "picture_plan.h"

ChamberDrawOptions ChamberOptionsOf(const ViewSettings& settings, double pulse_time) {
    ChamberDrawOptions options;
    options.block = settings.block_mode;
    options.grid = settings.grid;
    options.wallrock_outline = settings.wallrock_outline;
    options.pulse_time = pulse_time;
    return options;
}

namespace {
// The picture's plan, laid out in the picture's fonts.
ChamberPicturePlan PlanPicture(OffscreenGui& gui, const Run& run, const PhaseColors& colors, int step,
                               const PictureOptions& picture) {
    std::vector<KeyEntry> key;
    if (picture.key && gui.Font()) key = ChamberKey(run, step, colors);
    return PlanChamberPicture(picture.width, picture.height, std::move(key), picture.caption,
                              GuiFonts(gui.LargeFont(), gui.Font()), gui.Scale(), picture.mass_scale);
}

// The labels and axes, the key and the caption over a picture's chamber.
void DrawPictureText(Canvas& canvas, OffscreenGui& gui, const Run& run, int step, const ViewSettings& settings,
                     const PictureOptions& picture, const ChamberPicturePlan& plan) {
    // Laid out once as a figure, then painted on the canvas (the picture's draw list, or
    // a vector figure's record).
    Figure text;
    const OverlayOptions overlay = OverlayOptionsOf(settings, run, step);
    AddChamberPictureText(text, run, step, settings.show_labels_and_axes ? &overlay : nullptr, plan, picture.caption,
                          picture.width, InkOn(settings.background), GuiFonts(gui.LargeFont(), gui.Font()), gui.Scale());
    PaintFigure(canvas, text, gui.LargeFont(), gui.Font());
}
}  // namespace

std::string ChamberRoomProblem(OffscreenGui& gui, const Run& run, const PhaseColors& colors, int step,
                               const PictureOptions& picture) {
    return ChamberRoomProblem(PlanPicture(gui, run, colors, step, picture), picture.width, picture.height);
}

Figure ChamberFigureShapes(OffscreenGui& gui, ChamberShapes& shapes, const Run& run, const PhaseColors& colors, int step,
                           const ViewSettings& settings, const PictureOptions& picture) {
    Figure figure;
    figure.width = picture.width;
    figure.height = picture.height;
    figure.background = glm::vec4(settings.background[0], settings.background[1], settings.background[2], 1);
    figure.title = PictureCaption(run, step);
    const ChamberPicturePlan plan = PlanPicture(gui, run, colors, step, picture);
    shapes.Add(figure, step, plan.frame, {settings.block_mode, settings.grid, settings.wallrock_outline});
    // Laid out with the picture's fonts, as the PNG is; nothing is drawn into the GUI.
    gui.Begin(static_cast<float>(picture.width), static_cast<float>(picture.height));
    FigureCanvas canvas(figure);
    DrawPictureText(canvas, gui, run, step, settings, picture, plan);
    gui.End();
    return figure;
}

bool DrawChamberPicture(ChamberRenderer& renderer, OffscreenGui& gui, FrameTarget& target, const RunDrawing& drawing,
                        const Run& run, const PhaseColors& colors, int step, const ViewSettings& settings,
                        const PictureOptions& picture, std::vector<KeyLabelBox>* key_labels) {
    if (picture.width < 1 || picture.height < 1) return false;
    const ChamberPicturePlan plan = PlanPicture(gui, run, colors, step, picture);
    const long long whole = picture.whole_pixels > 0 ? picture.whole_pixels : static_cast<long long>(picture.width) * picture.height;
    // A target that cannot be made leaves the window's buffer bound: nothing is drawn there.
    if (!target.Begin(picture.width, picture.height, settings.background)) return false;
    SetViewerDrawState(picture.width, picture.height);
    // A poster is drawn once: it keeps no pile.
    const bool keep_pile = renderer.use_pile_cache;
    renderer.use_pile_cache = keep_pile && whole <= kMostPixelsWithPile;
    renderer.Draw(drawing, run, step, plan.frame, ChamberOptionsOf(settings, 0.0));
    renderer.use_pile_cache = keep_pile;
    // The labels and the key over the resolved chamber, at one sample as in the window.
    target.Resolve();
    gui.Begin(static_cast<float>(picture.width), static_cast<float>(picture.height));
    DrawListCanvas canvas(ImGui::GetWindowDrawList());
    DrawPictureText(canvas, gui, run, step, settings, picture, plan);
    if (key_labels && !plan.key.empty())
        *key_labels = ColorKeyLabels(plan.key, plan.key_fonts, plan.layout.key_left, plan.key_top, plan.key_bottom);
    gui.End();
    return true;
}
