#include "chamber_picture.h"

#include <imgui.h>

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

bool DrawChamberPicture(ChamberRenderer& renderer, OffscreenGui& gui, FrameTarget& target, const Run& run,
                        const PhaseColors& colors, int step, const ViewSettings& settings, const PictureOptions& picture,
                        std::vector<KeyLabelBox>* key_labels) {
    if (picture.width < 1 || picture.height < 1) return false;
    std::vector<KeyEntry> key;
    float key_width = 0;
    ImFont* font = gui.Font();
    if (picture.key && font) {
        key = ChamberKey(run, step, colors);
        // The key stands beside the chamber, from its top to its floor.
        const ChamberFrame::Rect area = ChamberFrame(1.0f, static_cast<float>(picture.height)).Area();
        key_width = ColorKeyWidth(key, font, area.top, area.bottom);
    }
    const PictureLayout layout = LayoutPicture(picture.width, picture.height, key_width);
    // A target that cannot be made leaves the window's buffer bound: nothing is drawn there.
    if (!target.Begin(picture.width, picture.height, settings.background)) return false;
    // Only the picture's part of the chamber frame's window is drawn.
    const ChamberFrame frame(layout.frame_width, layout.frame_height, static_cast<float>(picture.width),
                             picture.mass_scale);
    SetViewerDrawState(picture.width, picture.height);
    renderer.Draw(run, step, frame, ChamberOptionsOf(settings, 0.0));
    // The labels and the key over the resolved chamber, at one sample as in the window.
    target.Resolve();
    gui.Begin(static_cast<float>(picture.width), static_cast<float>(picture.height));
    ImDrawList* list = ImGui::GetWindowDrawList();
    if (settings.show_labels_and_axes) DrawChamberOverlay(list, run, step, settings, frame, gui.LargeFont());
    if (picture.caption) {
        ImFont* caption_font = gui.LargeFont() ? gui.LargeFont() : ImGui::GetFont();
        const glm::vec4 ink = InkOn(settings.background).text;
        list->AddText(caption_font, caption_font->FontSize, ImVec2(10 * gui.Scale(), 8 * gui.Scale()),
                      ImGui::ColorConvertFloat4ToU32(ImVec4(ink.r, ink.g, ink.b, ink.a)), PictureCaption(run, step).c_str());
    }
    if (!key.empty()) {
        const ChamberFrame::Rect area = frame.Area();
        DrawColorKey(list, key, font, layout.key_left, area.top, area.bottom, InkOn(settings.background));
        if (key_labels) *key_labels = ColorKeyLabels(key, font, layout.key_left, area.top, area.bottom);
    }
    gui.End();
    return true;
}
