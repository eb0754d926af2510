// GUI drawing backend: the GUI's shader program, font atlas, vertex array and the
// translation of its draw lists into OpenGL draw calls.

#include <glad/gl.h>
#include <imgui.h>

#include <cstdio>
#include <string>
#include <vector>

#include "event_log.h"
#include "program_files.h"
#include "shader.h"
#include "gui_backend.h"

namespace {
// Turns Dear ImGui's draw lists into OpenGL draws and prepares what those draws need: a shader
// program, a font atlas texture and a vertex array. Initialize creates all three and has to run
// before the first Render, which both public drawing calls end in. The atlas texture's name is
// handed to ImGui, travels through the draw commands and comes back in Render as the texture to
// bind. Blending, culling and depth state are set once in SetupOpenGL and not again per frame, so
// other drawing in the same context must leave them as found.
const char* vertex_shader_330_core_imgui =
    "#version 330 core\n"
    "in vec2 position;\n"
    "in vec2 texture_coordinate;\n"
    "in vec4 color;\n"
    "out vec2 frag_uv;\n"
    "out vec4 frag_color;\n"
    "uniform mat4 projection_matrix;\n"
    "void main() {\n"
    "frag_uv = texture_coordinate;\n"
    "frag_color = color;\n"
    "gl_Position = projection_matrix * vec4(position.xy, 0, 1);\n"
    "}\n";

// Text and plain shapes share this shader: ImGui points the texture coordinates of untextured
// shapes at a white texel of the atlas, so the product is just the vertex colour.
const char* fragment_shader_330_core_imgui =
    "#version 330 core\n"
    "in vec2 frag_uv;\n"
    "in vec4 frag_color;\n"
    "out vec4 color_out;\n"
    "uniform sampler2D tex;\n"
    "void main() {\n"
    "color_out = frag_color * texture(tex, frag_uv.st);\n"
    "}\n";

// Latin-1 up to the superscript one: the degree sign and the superscripts the labels use;
// and the ellipsis of notes.
const ImWchar kGlyphRanges[] = {0x0020, 0x00B9, 0x2026, 0x2026, 0};

// The font file, and what was tried when it is missing.
void FindFont(std::string& path, std::string& note) {
    // The search runs again on each font load, so the note is cleared first. An empty path tells
    // LoadFontTexture to fall back to the built-in font.
    const std::vector<std::string> candidates = FontCandidates(ProgramFolder());
    path = FirstReadableFile(candidates);
    note.clear();
    if (!path.empty()) return;
    std::string places;
    for (const std::string& c : candidates) places += (places.empty() ? "" : ", ") + c;
    note = "The font Liberation Sans was not found (" + places + "): the GUI's built-in font is used instead.";
}
}  // namespace

void SetViewerColours(bool light) {
    ImVec4* colours = ImGui::GetStyle().Colors;
    if (light) ImGui::StyleColorsLight();
    else ImGui::StyleColorsDark();
    // Dialogs, popups and menus are opaque: the panels' text never shows through them.
    for (ImGuiCol c : {ImGuiCol_WindowBg, ImGuiCol_PopupBg, ImGuiCol_ChildBg, ImGuiCol_TitleBg,
                       ImGuiCol_TitleBgActive, ImGuiCol_TitleBgCollapsed, ImGuiCol_MenuBarBg})
        if (colours[c].w > 0) colours[c].w = 1.0f;
    // The dark palette is finished here. StyleColorsDark has rewritten the whole colour table, so
    // none of the light overrides below survive a switch back.
    if (!light) return;
    // The main window has no background of its own (the chamber's shows through): fields
    // and sliders a shade darker than white stand out on a white one.
    colours[ImGuiCol_FrameBg] = ImVec4(0.85f, 0.87f, 0.90f, 1.0f);
    colours[ImGuiCol_FrameBgHovered] = ImVec4(0.75f, 0.82f, 0.92f, 1.0f);
    colours[ImGuiCol_Border] = ImVec4(0, 0, 0, 0.35f);
}

// ScaleAllSizes multiplies the sizes the style holds now, so this suits a fresh context: two calls
// at 1.5 would leave spacing at about 2.25 times. To change colours alone, use SetViewerColours.
void SetViewerStyle(float scale, bool light) {
    SetViewerColours(light);
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0.0f;
    style.FrameRounding = 0.0f;
    if (scale != 1.0f) style.ScaleAllSizes(scale);
}

unsigned int GuiBackend::LoadShaders() {
    if (announce) {
        std::printf("Linking program.\n");
        std::fflush(stdout);
    }
    // These attribute locations must match the ones SetupOpenGL describes in the vertex array.
    return BuildProgram(vertex_shader_330_core_imgui, fragment_shader_330_core_imgui,
                        {{1, "position"}, {2, "texture_coordinate"}, {3, "color"}});
}

void GuiBackend::SetFontScale(float scale) {
    // An equal scale is a no-op only once a texture exists; after Destroy the same scale still
    // builds one.
    if (scale == font_scale && font_texture) return;
    glDeleteTextures(1, &font_texture);
    font_texture = 0;
    // Clearing the atlas frees its fonts, so large_font dangles until LoadFontTexture sets it
    // again. ImFont pointers kept elsewhere become invalid here too.
    ImGui::GetIO().Fonts->Clear();
    LoadFontTexture(scale);
}

void GuiBackend::LoadFontTexture(float scale) {
    font_scale = scale;
    FindFont(font_path, font_note);
    const std::string& path = font_path;
    if (announce && !path.empty()) {
        std::printf("Loading font %s\n", path.c_str());
        std::fflush(stdout);
    }

    ImGuiIO& io = ImGui::GetIO();
    ImFontConfig config;
    ImFont* normal = nullptr;
    if (!path.empty()) {
        // The first font added becomes ImGui's default, so the normal size has to come before the
        // large one.
        normal = io.Fonts->AddFontFromFileTTF(path.c_str(), kFontPixels * scale, &config, kGlyphRanges);
        large_font = io.Fonts->AddFontFromFileTTF(path.c_str(), 23.0f * scale, &config, kGlyphRanges);
    }
    // One failed size discards both, so the two never mix typefaces; the atlas is emptied to drop
    // whichever did load.
    if (!normal || !large_font) {
        // No font file: the GUI library's built-in font at the same sizes.
        io.Fonts->Clear();
        ImFontConfig small_config;
        small_config.SizePixels = kFontPixels * scale;
        io.Fonts->AddFontDefault(&small_config);
        ImFontConfig large_config;
        large_config.SizePixels = 23.0f * scale;
        large_font = io.Fonts->AddFontDefault(&large_config);
    }

    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // This call rasterises the atlas, so every font must have been added by now. The pixels belong
    // to the atlas and are not freed here.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    glGenTextures(1, &font_texture);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(font_texture)));
    glBindTexture(GL_TEXTURE_2D, font_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Zero means tightly packed rows. A row length left by another upload would skew the glyphs.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GuiBackend::SetupOpenGL() {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    glGenVertexArrays(1, &gui_vao);
    glGenBuffers(1, &gui_vbo);
    glGenBuffers(1, &gui_ebo);
    glBindVertexArray(gui_vao);
    glBindBuffer(GL_ARRAY_BUFFER, gui_vbo);
    const GLsizei stride = static_cast<GLsizei>(sizeof(ImDrawVert));
    // Each pointer call records the bound vertex buffer in the vertex array, which is why the
    // buffer can be unbound afterwards.
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(IM_OFFSETOF(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(IM_OFFSETOF(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // Colours are four bytes, normalized so that 255 reaches the shader as 1.0.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(IM_OFFSETOF(ImDrawVert, col)));
    glEnableVertexAttribArray(3);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    // Large draw lists (long plots, many labels) exceed 16-bit indices; commands then
    // carry a vertex offset, drawn with a base vertex.
    ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
}

void GuiBackend::RenderDrawData(ImDrawData* draw_data, const ImDrawList* skip, const std::vector<PixelBox>* within) {
    Render(draw_data, skip, nullptr, within);
}

void GuiBackend::RenderDrawList(ImDrawData* draw_data, const ImDrawList* list) {
    // A null list must stop here, because Render takes a null `only` as no restriction and would
    // draw everything.
    if (list) Render(draw_data, nullptr, list, nullptr);
}

void GuiBackend::Render(ImDrawData* draw_data, const ImDrawList* skip, const ImDrawList* only,
                        const std::vector<PixelBox>* within) {
    glEnable(GL_SCISSOR_TEST);
    glBindVertexArray(gui_vao);
    const int fb_width = static_cast<int>(draw_data->DisplaySize.x * draw_data->FramebufferScale.x);
    const int fb_height = static_cast<int>(draw_data->DisplaySize.y * draw_data->FramebufferScale.y);
    // A minimized window has no area: there is nothing to draw, and the projection below would
    // divide by zero.
    if (fb_width <= 0 || fb_height <= 0) return;
    glViewport(0, 0, fb_width, fb_height);

    const float L = draw_data->DisplayPos.x;
    const float R = L + draw_data->DisplaySize.x;
    const float T = draw_data->DisplayPos.y;
    const float B = T + draw_data->DisplaySize.y;
    // Column-major orthographic matrix with y pointing down. For an 800 by 600 display at the
    // origin, x = 800 gives 2 - 1 = 1 and y = 600 gives -2 + 1 = -1, the bottom right corner.
    const float projection[16] = {2.0f / (R - L), 0, 0, 0, 0, 2.0f / (T - B), 0, 0, 0, 0, -1.0f, 0,
                                  (R + L) / (L - R), (T + B) / (B - T), 0, 1.0f};
    glUseProgram(gui_program);
    glUniformMatrix4fv(glGetUniformLocation(gui_program, "projection_matrix"), 1, GL_FALSE, projection);

    const ImVec2 pos = draw_data->DisplayPos;
    const ImVec2 scale = draw_data->FramebufferScale;
    for (int n = 0; n < draw_data->CmdListsCount; ++n) {
        const ImDrawList* list = draw_data->CmdLists[n];
        if (list == skip || (only && list != only)) continue;
        glBindBuffer(GL_ARRAY_BUFFER, gui_vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        // The element buffer binding is part of the vertex array's state, so gui_vao must stay
        // bound here.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gui_ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawIdx)),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        // Byte position in the index buffer, the running sum of the commands' index counts. It
        // must advance for clipped commands as well, or later ones would draw the wrong triangles.
        std::size_t offset = 0;
        for (int c = 0; c < list->CmdBuffer.Size; ++c) {
            const ImDrawCmd& cmd = list->CmdBuffer[c];
            if (cmd.UserCallback) {
                cmd.UserCallback(list, &cmd);
            } else {
                const float x1 = (cmd.ClipRect.x - pos.x) * scale.x;
                const float y1 = (cmd.ClipRect.y - pos.y) * scale.y;
                const float x2 = (cmd.ClipRect.z - pos.x) * scale.x;
                const float y2 = (cmd.ClipRect.w - pos.y) * scale.y;
                if (x1 < fb_width && y1 < fb_height && x2 >= 0.0f && y2 >= 0.0f) {
                    // Scissor boxes count rows from the bottom. In a framebuffer 600 high, a clip
                    // from y 100 to 150 starts at row 450 and ends at row 500.
                    const int sx = static_cast<int>(x1), sy = static_cast<int>(fb_height - y2);
                    const PixelBox clip{sx, sy, sx + static_cast<int>(x2 - x1), sy + static_cast<int>(y2 - y1)};
                    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.TextureId)));
                    auto draw = [&](const PixelBox& box) {
                        glScissor(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
                        glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                                                 sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                                 reinterpret_cast<void*>(offset), static_cast<GLint>(cmd.VtxOffset));
                    };
                    // Null means the whole clip rectangle; an empty vector draws nothing.
                    if (!within) {
                        draw(clip);
                    } else {
                        // Each box's pixels once: the boxes never overlap.
                        for (const PixelBox& box : *within)
                            if (const PixelBox part = clip.Crossed(box); !part.Empty()) draw(part);
                    }
                }
            }
            offset += cmd.ElemCount * sizeof(ImDrawIdx);
        }
    }
    // glClear obeys the scissor box too, so leaving it on would confine the next clear to the last
    // box drawn.
    glDisable(GL_SCISSOR_TEST);
}

void GuiBackend::Destroy() {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &gui_vao);
    glDeleteBuffers(1, &gui_vbo);
    glDeleteBuffers(1, &gui_ebo);
    glDeleteTextures(1, &font_texture);
    glDeleteProgram(gui_program);
    // GL ignores deletes of name 0, so zeroing makes a second Destroy harmless.
    gui_vao = gui_vbo = gui_ebo = font_texture = gui_program = 0;
}

void GuiBackend::Initialize(float scale) {
    gui_program = LoadShaders();
    LoadFontTexture(scale);
    SetupOpenGL();
}
