#pragma once
// A GUI context of its own for drawing pictures off screen (a figure of the chamber or of
// a plot) at a size and scale other than the window's, without touching the window's
// GUI state. It works with or without a window: only a current GL context is needed.

#include "gui_backend.h"

struct ImGuiContext;
struct ImDrawList;

class OffscreenGui {
public:
    // Fonts and sizes at `scale` (1: the viewer's 20 px font); the GL context must be current.
    explicit OffscreenGui(float scale = 1.0f);
    ~OffscreenGui();
    OffscreenGui(const OffscreenGui&) = delete;
    OffscreenGui& operator=(const OffscreenGui&) = delete;

    // Starts a frame of this size in pixels and a window covering it, laid out as the
    // viewer's main window (so that what is drawn in it is clipped as there); its GUI
    // context is current until End(). The GUI's colours are the dark theme's, or the
    // light one's when `background` (RGB) is light.
    void Begin(float width, float height, const float* background = nullptr);
    // Ends the frame, draws it into the bound framebuffer and makes the caller's GUI
    // context current again.
    void End();

    float Scale() const { return scale; }
    ImFont* LargeFont() const { return backend.large_font; }
    // The normal font (usable outside Begin..End, e.g. to measure a layout).
    ImFont* Font() const;

private:
    float scale;
    ImGuiContext* context = nullptr;
    ImGuiContext* previous = nullptr;
    GuiBackend backend;
};
