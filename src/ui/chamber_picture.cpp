#include "chamber_picture.h"

#include "canvas.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "chamber_overlay.h"
#include "picture_layout.h"

ChamberDrawOptions ChamberOptionsOf(const ViewSettings& settings, double pulse_time) {
    ChamberDrawOptions options;
    options.block = settings.block_mode;
    options.grid = settings.grid;
    options.wallrock_outline = settings.wallrock_outline;
    options.pulse_time = pulse_time;
    return options;
}

namespace {
// The key's top: under the caption when there is one, else near the picture's top (the
// whole height beside the chamber, not only the chamber's, so that it needs fewer columns).
float KeyTop(OffscreenGui& gui, const PictureOptions& picture) {
    return picture.caption ? 8 * gui.Scale() + GuiFonts(gui.LargeFont(), gui.Font()).Size(LabelFont::Large) + 10 * gui.Scale()
                           : 10 * gui.Scale();
}

// The labels and axes, the key and the caption over a picture's chamber.
void DrawPictureText(Canvas& canvas, OffscreenGui& gui, const Run& run, int step, const ViewSettings& settings,
                     const PictureOptions& picture, const ChamberFrame& frame, float key_left,
                     const std::vector<KeyEntry>& key) {
    // Laid out once as a figure, then painted on the canvas (the picture's draw list, or
    // a vector figure's record).
    const TextFonts fonts = GuiFonts(gui.LargeFont(), gui.Font());
    const Ink ink = InkOn(settings.background);
    Figure text;
    if (settings.show_labels_and_axes)
        AddChamberOverlay(text, run, step, OverlayOptionsOf(settings, run, step), frame, ink, fonts);
    if (!key.empty()) AddColorKey(text, key, fonts, key_left, KeyTop(gui, picture), frame.Area().bottom, ink);
    if (picture.caption)
        AddText(text, PictureCaption(run, step), LabelFont::Large, 10 * gui.Scale(), 8 * gui.Scale(), ink.text, fonts);
    PaintFigure(canvas, text, gui.LargeFont(), gui.Font());
}

// The picture's key and where the chamber stands in it.
struct PicturePlan {
    std::vector<KeyEntry> key;
    float key_width = 0;
    PictureLayout layout;
    ChamberFrame frame;
};
PicturePlan PlanPicture(OffscreenGui& gui, const Run& run, const PhaseColors& colors, int step,
                        const PictureOptions& picture) {
    PicturePlan plan;
    float key_width = 0;
    ImFont* font = gui.Font();
    if (picture.key && font) {
        plan.key = ChamberKey(run, step, colors);
        // The key stands beside the chamber, from under the caption to the chamber's floor.
        const ChamberFrame::Rect area = ChamberFrame(1.0f, static_cast<float>(picture.height)).Area();
        key_width = ColorKeyWidth(plan.key, GuiFonts(gui.LargeFont(), font), KeyTop(gui, picture), area.bottom);
        plan.key_width = key_width;
    }
    plan.layout = LayoutPicture(picture.width, picture.height, key_width);
    // Only the picture's part of the chamber frame's window is drawn.
    plan.frame = ChamberFrame(plan.layout.frame_width, plan.layout.frame_height, static_cast<float>(picture.width),
                              picture.mass_scale);
    return plan;
}
}  // namespace

std::string ChamberRoomProblem(OffscreenGui& gui, const Run& run, const PhaseColors& colors, int step,
                               const PictureOptions& picture) {
    if (!picture.key) return "";
    const PicturePlan plan = PlanPicture(gui, run, colors, step, picture);
    const float chamber = plan.layout.key_left;
    if (chamber >= kPictureChamberMin) return "";
    const int wanted = static_cast<int>(std::ceil(plan.key_width)) + kPictureChamberMin;
    return "a picture of " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
           " pixels leaves the chamber " + std::to_string(static_cast<int>(std::max(0.0f, chamber))) +
           " pixels beside its colour key (" + std::to_string(kPictureChamberMin) + " at least): make it " +
           std::to_string(wanted) + " pixels wide or more, or leave out the key";
}

Figure ChamberFigureShapes(OffscreenGui& gui, ChamberShapes& shapes, const Run& run, const PhaseColors& colors, int step,
                           const ViewSettings& settings, const PictureOptions& picture) {
    Figure figure;
    figure.width = picture.width;
    figure.height = picture.height;
    figure.background = glm::vec4(settings.background[0], settings.background[1], settings.background[2], 1);
    const PicturePlan plan = PlanPicture(gui, run, colors, step, picture);
    shapes.Add(figure, step, plan.frame, {settings.block_mode, settings.grid, settings.wallrock_outline});
    // Laid out with the picture's fonts, as the PNG is; nothing is drawn into the GUI.
    gui.Begin(static_cast<float>(picture.width), static_cast<float>(picture.height));
    FigureCanvas canvas(figure);
    DrawPictureText(canvas, gui, run, step, settings, picture, plan.frame, plan.layout.key_left, plan.key);
    gui.End();
    return figure;
}

bool DrawChamberPicture(ChamberRenderer& renderer, OffscreenGui& gui, FrameTarget& target, const RunDrawing& drawing,
                        const Run& run, const PhaseColors& colors, int step, const ViewSettings& settings,
                        const PictureOptions& picture, std::vector<KeyLabelBox>* key_labels) {
    if (picture.width < 1 || picture.height < 1) return false;
    const PicturePlan plan = PlanPicture(gui, run, colors, step, picture);
    // A target that cannot be made leaves the window's buffer bound: nothing is drawn there.
    if (!target.Begin(picture.width, picture.height, settings.background)) return false;
    SetViewerDrawState(picture.width, picture.height);
    renderer.Draw(drawing, run, step, plan.frame, ChamberOptionsOf(settings, 0.0));
    // The labels and the key over the resolved chamber, at one sample as in the window.
    target.Resolve();
    gui.Begin(static_cast<float>(picture.width), static_cast<float>(picture.height));
    DrawListCanvas canvas(ImGui::GetWindowDrawList());
    DrawPictureText(canvas, gui, run, step, settings, picture, plan.frame, plan.layout.key_left, plan.key);
    if (key_labels && !plan.key.empty())
        *key_labels = ColorKeyLabels(plan.key, GuiFonts(gui.LargeFont(), gui.Font()), plan.layout.key_left,
                                     KeyTop(gui, picture), plan.frame.Area().bottom);
    gui.End();
    return true;
}
