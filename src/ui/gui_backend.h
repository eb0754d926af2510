#pragma once
// The GUI's drawing backend: its shader program, font atlas and vertex array, and the
// translation of the GUI's draw lists into OpenGL draw calls.

#include <string>
#include <vector>

#include "damage.h"

struct ImDrawData;
struct ImDrawList;
struct ImFont;

// The GUI's text height in pixels at an interface size of 100 %.
constexpr float kFontPixels = 20.0f;

// The viewer's look for the current GUI context: the dark or light colours, square
// corners, sizes at `scale`.
void SetViewerStyle(float scale, bool light = false);
// Only the colours, dark or light (the sizes stay).
void SetViewerColours(bool light);

class GuiBackend {
public:
    // Loads the fonts into the current GUI context's atlas, at the monitor's content scale
    // (1: 20 px), and creates the GL objects; the GL context must be current.
    void Initialize(float scale = 1.0f);
    // Builds the fonts again at `scale` (between frames): text stays sharp at any
    // interface size, where scaling the glyphs would blur them.
    void SetFontScale(float scale);
    float FontScale() const { return font_scale; }
    // Why the GUI draws with its built-in font ("" when the font was found), once
    // initialized.
    const std::string& FontNote() const { return font_note; }
    // Draws the frame's draw lists, all but `skip` when given; with `within`, only in
    // those boxes of the framebuffer (rows from the bottom).
    void RenderDrawData(ImDrawData* draw_data, const ImDrawList* skip = nullptr,
                        const std::vector<PixelBox>* within = nullptr);
    // Draws only one of the frame's draw lists.
    void RenderDrawList(ImDrawData* draw_data, const ImDrawList* list);
    // Releases the GL objects (the GUI context stays).
    void Destroy();

    ImFont* large_font = nullptr;  // the labels over the chamber
    // Whether Initialize says on standard output what it sets up (the window's GUI does;
    // the contexts that draw pictures, also in the headless tool, keep quiet).
    bool announce = true;

private:
    void Render(ImDrawData* draw_data, const ImDrawList* skip, const ImDrawList* only, const std::vector<PixelBox>* within);
    unsigned int LoadShaders();
    void LoadFontTexture(float scale);
    void SetupOpenGL();

    unsigned int gui_vao = 0, gui_vbo = 0, gui_ebo = 0;
    unsigned int font_texture = 0;
    float font_scale = 1.0f;
    unsigned int gui_program = 0;
    std::string font_path, font_note;
};
