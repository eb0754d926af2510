// The chamber renderer: shaders, the chamber frame's matrices, upload of the prebuilt
// geometry and the two draw operations.

#include "chamber_renderer.h"

#include <glad/gl.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "shader.h"
#include "block_geometry.h"
#include "phase_colors.h"
#include "pixel_geometry.h"
#include "run.h"

namespace {
const char* common_shader_vert =
    "#version 330 core\nlayout(location = 4) in vec3 position_xyz;layout(location = 5) in vec4 color_in;layout(location "
    "= 6) in vec2 t_coordinate;out vec4 vColor;out vec2 tCoord;uniform mat4 model_matrix;uniform mat4 proj_matrix;void "
    "main() {gl_Position = proj_matrix * model_matrix * vec4(position_xyz, 1.0);tCoord = t_coordinate;vColor = "
    "color_in;}";
const char* common_shader_frag =
    "#version 330 core\nout vec4 color;in vec4 vColor;in vec2 tCoord;uniform sampler2D tex;uniform vec4 u_color;void "
    "main(){color = texture(tex, tCoord)*vColor;color.rgb += u_color.rgb;}";

// Moves a built mesh into a GL object: geometry, upload, and per-vertex colours when it has them.
void UploadMesh(VertexArrayObject& vao, Mesh&& mesh) {
    vao = VertexArrayObject();
    std::vector<glm::vec4> colors = std::move(mesh.colors);
    vao.AddVertices(std::move(mesh.vertices), std::move(mesh.indices));
    vao.CreateBuffers();
    if (!colors.empty()) vao.CreateColorBuffer(colors, false);
}
// Extends [y_min, y_max] by the y of the vertices in [first, end) (floats, 5 a vertex).
void YExtent(const std::vector<float>& vertices, std::size_t first, std::size_t end, float& y_min, float& y_max) {
    for (std::size_t i = first + 1; i < end && i < vertices.size(); i += 5) {
        const float y = vertices[i];
        if (!std::isfinite(y)) continue;
        y_min = std::min(y_min, y);
        y_max = std::max(y_max, y);
    }
}
}  // namespace

ChamberRenderer::~ChamberRenderer() {
    if (shader_program) glDeleteProgram(shader_program);
    if (dummy_texture) glDeleteTextures(1, &dummy_texture);
    ReleasePile();
}

namespace {
const char* pile_shader_vert =
    "#version 330 core\nlayout(location = 4) in vec3 position_xyz;void main() {gl_Position = vec4(position_xyz.xy, 0.5, "
    "1.0);}";
const char* pile_shader_frag =
    "#version 330 core\nout vec4 color;uniform sampler2D pile;void main(){vec4 c = texelFetch(pile, "
    "ivec2(gl_FragCoord.xy), 0);if (c.a == 0.0) discard;color = c;}";
// Run once per sample with only that sample enabled: copies the pile's sample.
const char* pile_shader_frag_ms =
    "#version 330 core\nout vec4 color;uniform sampler2DMS pile;uniform int sample_index;uniform int flip_height;"
    "void main(){ivec2 at = ivec2(gl_FragCoord.xy);if (flip_height > 0) at.y = flip_height - 1 - at.y;"
    "vec4 c = texelFetch(pile, at, sample_index);if (c.a == 0.0) discard;color = c;}";
}  // namespace

void ChamberRenderer::ReleasePile() {
    if (pile.program) glDeleteProgram(pile.program);
    if (pile.program_ms) glDeleteProgram(pile.program_ms);
    pile.program = pile.program_ms = 0;
    if (pile.framebuffer) glDeleteFramebuffers(1, &pile.framebuffer);
    if (pile.texture) glDeleteTextures(1, &pile.texture);
    pile.framebuffer = pile.texture = 0;
    pile.width = pile.height = pile.step = pile.samples = 0;
}

void ChamberRenderer::DrawPileSteps(bool block, int after, int upto) {
    if (upto <= after) return;
    if (block) {
        const BlockStep& last = block_steps[static_cast<std::size_t>(upto - 1)];
        const std::uint32_t end = last.cumulate_first + last.cumulate_quads;
        std::uint32_t first = 0;
        if (after > 0) {
            const BlockStep& before = block_steps[static_cast<std::size_t>(after - 1)];
            first = before.cumulate_first + before.cumulate_quads;
        }
        if (end > first) block_vao.Render(6 * (end - first), 6 * first);
        return;
    }
    for (auto& [name, b] : vertical_buffers.cumulate_pixels) {
        if (static_cast<std::size_t>(upto) > b.index_count_by_step.size()) continue;
        const std::uint32_t end = b.index_count_by_step[static_cast<std::size_t>(upto - 1)];
        const std::uint32_t first = after > 0 ? b.index_count_by_step[static_cast<std::size_t>(after - 1)] : 0;
        if (end > first) b.vao.Render(end - first, first);
    }
}

void ChamberRenderer::DrawPile(bool block, int s, const ChamberFrame& frame) {
    GLint samples = 0, previous = 0, viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SAMPLES, &samples);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (!use_pile_cache || viewport[0] != 0 || viewport[1] != 0 || viewport[2] <= 0 || viewport[3] <= 0) {
        DrawPileSteps(block, 0, s);
        return;
    }
    if (!pile.framebuffer || pile.width != viewport[2] || pile.height != viewport[3] || pile.samples != samples) {
        ReleasePile();
        pile.width = viewport[2];
        pile.height = viewport[3];
        pile.samples = samples;
        glGenTextures(1, &pile.texture);
        const GLenum target = samples > 0 ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
        glBindTexture(target, pile.texture);
        if (samples > 0) {
            glTexImage2DMultisample(target, samples, GL_RGBA8, pile.width, pile.height, GL_TRUE);
        } else {
            glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexImage2D(target, 0, GL_RGBA8, pile.width, pile.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        }
        glGenFramebuffers(1, &pile.framebuffer);
        // Where each sample of the frame lies in its pixel, then the pile's sample there.
        std::vector<glm::vec2> frame_positions(static_cast<std::size_t>(samples));
        for (int i = 0; i < samples; ++i) glGetMultisamplefv(GL_SAMPLE_POSITION, static_cast<GLuint>(i), &frame_positions[static_cast<std::size_t>(i)].x);
        glBindFramebuffer(GL_FRAMEBUFFER, pile.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, pile.texture, 0);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        std::vector<glm::vec2> pile_positions(static_cast<std::size_t>(samples));
        for (int j = 0; complete && j < samples; ++j)
            glGetMultisamplefv(GL_SAMPLE_POSITION, static_cast<GLuint>(j), &pile_positions[static_cast<std::size_t>(j)].x);
        // A window's buffer may hold its rows the other way up, with its samples mirrored
        // in the pixel: then the pile is drawn upside down, so that its samples fall
        // where the frame's do.
        auto match = [&](bool flipped) {
            pile.sample_of.assign(static_cast<std::size_t>(samples), -1);
            for (int i = 0; i < samples; ++i) {
                glm::vec2 want = frame_positions[static_cast<std::size_t>(i)];
                if (flipped) want.y = 1.0f - want.y;
                for (int j = 0; j < samples; ++j)
                    if (glm::length(pile_positions[static_cast<std::size_t>(j)] - want) < 1e-3f) pile.sample_of[static_cast<std::size_t>(i)] = j;
            }
            return std::all_of(pile.sample_of.begin(), pile.sample_of.end(), [](int j) { return j >= 0; });
        };
        pile.flipped = false;
        if (samples > 0 && complete) {
            if (match(false)) pile.flipped = false;
            else if (match(true)) pile.flipped = true;
            else complete = false;  // no exact copy possible: draw the pile directly
        }
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        glBindTexture(target, 0);
        glBindTexture(GL_TEXTURE_2D, dummy_texture);
        if (!complete) {
            ReleasePile();
            DrawPileSteps(block, 0, s);
            return;
        }
    }
    // The band of the frame the pile can cover, in normalised device coordinates.
    const int w = static_cast<int>(frame.width), h = static_cast<int>(frame.height);
    const int mode = block ? 0 : 1;
    if (w <= 0 || h <= 0 || !(pile.y_max[mode] > pile.y_min[mode])) {
        DrawPileSteps(block, 0, s);
        return;
    }
    const float key[5] = {static_cast<float>(w), static_cast<float>(h), static_cast<float>(mode), pile.y_min[mode],
                          pile.y_max[mode]};
    if (!pile.quad.vertex_array || !std::equal(key, key + 5, pile.quad_key)) {
        auto ndc_y = [&](float y) {
            return std::clamp(1.0f - 2.0f * frame.WindowY(y) / static_cast<float>(h), -1.0f, 1.0f);
        };
        const float right = std::clamp(2.0f * (static_cast<float>(w) / 2.0f + 2.0f) / static_cast<float>(w) - 1.0f, -1.0f, 1.0f);
        const float left = -1.0f;
        // One pixel of margin on every side: the texture is transparent there anyway.
        const float pad_y = 2.0f / static_cast<float>(h);
        const float top = std::min(1.0f, ndc_y(pile.y_min[mode]) + pad_y);
        const float bottom = std::max(-1.0f, ndc_y(pile.y_max[mode]) - pad_y);
        auto u = [](float ndc) { return (ndc + 1.0f) / 2.0f; };
        pile.quad = VertexArrayObject();
        pile.quad.AddVertices({left, top, 0.5f, u(left), u(top), left, bottom, 0.5f, u(left), u(bottom), right, bottom,
                               0.5f, u(right), u(bottom), right, top, 0.5f, u(right), u(top)},
                              {0, 1, 2, 2, 3, 0});
        pile.quad.CreateBuffers();
        pile.quad.CreateColorBuffer(glm::vec4(1, 1, 1, 1), 4);
        std::copy(key, key + 5, pile.quad_key);
    }
    if (pile.block != block || s < pile.step) pile.step = 0;
    if (s != pile.step) {
        glBindFramebuffer(GL_FRAMEBUFFER, pile.framebuffer);
        GLint scissor[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
        const GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
        if (pile.step == 0) {
            // The clear colour belongs to the frame (the background setting): keep it.
            GLfloat clear[4];
            glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            glClearColor(clear[0], clear[1], clear[2], clear[3]);
            if (scissored) glEnable(GL_SCISSOR_TEST);
        }
        if (pile.flipped) {
            glScissor(scissor[0], pile.height - scissor[1] - scissor[3], scissor[2], scissor[3]);
            const glm::mat4 upside_down = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, -1.0f, 1.0f));
            glUniformMatrix4fv(proj_matrix_location, 1, GL_FALSE, glm::value_ptr(upside_down * frame.ProjectionMatrix()));
        }
        DrawPileSteps(block, pile.step, s);
        if (pile.flipped) {
            glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
            SetMatrices(frame);
        }
        pile.step = s;
        pile.block = block;
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    }
    const BlockStep& shown = block_steps[static_cast<std::size_t>(s - 1)];
    if (block && shown.cumulate_first + shown.cumulate_quads == 0) return;  // nothing piled up yet
    // Lay the texture over the frame, texel for pixel. The pile is opaque: its texels
    // are copied as they are, the empty ones leave the frame untouched.
    if (pile.samples == 0) {
        if (!pile.program) {
            pile.program = LoadShaders(pile_shader_vert, pile_shader_frag);
            glUseProgram(pile.program);
            glUniform1i(glGetUniformLocation(pile.program, "pile"), 0);
        }
        glUseProgram(pile.program);
        glBindTexture(GL_TEXTURE_2D, pile.texture);
        pile.quad.Render();
    } else {
        if (!pile.program_ms) {
            pile.program_ms = LoadShaders(pile_shader_vert, pile_shader_frag_ms);
            glUseProgram(pile.program_ms);
            glUniform1i(glGetUniformLocation(pile.program_ms, "pile"), 0);
            pile.sample_location = glGetUniformLocation(pile.program_ms, "sample_index");
            pile.flip_location = glGetUniformLocation(pile.program_ms, "flip_height");
        }
        glUseProgram(pile.program_ms);
        glUniform1i(pile.flip_location, pile.flipped ? pile.height : 0);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, pile.texture);
        // One pass per sample, each writing only its own sample of the frame from the
        // pile's sample at the same place in the pixel (a window's buffer may number
        // its samples differently, or hold them flipped).
        glEnable(GL_SAMPLE_MASK);
        for (int i = 0; i < pile.samples; ++i) {
            glSampleMaski(0, 1u << i);
            glUniform1i(pile.sample_location, pile.sample_of[static_cast<std::size_t>(i)]);
            pile.quad.Render();
        }
        glSampleMaski(0, ~0u);
        glDisable(GL_SAMPLE_MASK);
        glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    }
    glBindTexture(GL_TEXTURE_2D, dummy_texture);
    glUseProgram(shader_program);
}

void ChamberRenderer::Initialize() {
    shader_program = LoadShaders(common_shader_vert, common_shader_frag);
    glUseProgram(shader_program);
    proj_matrix_location = glGetUniformLocation(shader_program, "proj_matrix");
    model_matrix_location = glGetUniformLocation(shader_program, "model_matrix");
    u_color_location = glGetUniformLocation(shader_program, "u_color");
    LoadDummyTexture();
    glUniform1i(glGetUniformLocation(shader_program, "tex"), 0);
}

unsigned int ChamberRenderer::LoadShaders(const char* vertex_source, const char* fragment_source) {
    return BuildProgram(vertex_source, fragment_source, {{4, "position_xyz"}, {5, "color_in"}, {6, "t_coordinate"}});
}

void ChamberRenderer::LoadDummyTexture() {
    glGenTextures(1, &dummy_texture);
    glBindTexture(GL_TEXTURE_2D, dummy_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    const unsigned char white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glActiveTexture(GL_TEXTURE0);
}

void ChamberRenderer::SetMatrices(const ChamberFrame& frame) {
    glUniformMatrix4fv(proj_matrix_location, 1, GL_FALSE, glm::value_ptr(frame.ProjectionMatrix()));
    glUniformMatrix4fv(model_matrix_location, 1, GL_FALSE, glm::value_ptr(frame.ModelMatrix()));
}

void ChamberRenderer::Upload(const Run& run, const PhaseColors& colors) {
    // Both geometries are built before any GL object changes, so that a build that
    // throws leaves the renderer drawing what it drew before.
    PixelGeometry pixels = BuildPixelGeometry(run, colors);
    BlockGeometry blocks = BuildBlockGeometry(run, colors);
    UploadPixels(std::move(pixels));
    UploadBlocks(run, colors, std::move(blocks));
}

void ChamberRenderer::UploadPixels(PixelGeometry&& g) {
    unit_mass = g.unit_mass;
    vertical_buffers = VerticalBuffers();
    auto make = [](PixelBuffer&& p) {
        MineralBuffer b;
        b.vertex_colors.assign(1, p.color);
        b.index_count_by_step = std::move(p.index_count_by_step);
        b.index_start_by_step = std::move(p.index_start_by_step);
        b.vao.AddVertices(std::move(p.mesh.vertices), std::move(p.mesh.indices));
        b.vao.CreateBuffers();
        // One colour per instance: a plain draw is one instance, so every pixel takes it.
        b.vao.CreateColorBuffer(b.vertex_colors, true);
        return b;
    };
    // Inserted in step 1's phase order, so the map iterates as the model's phases do.
    float pixel_y_min = 0, pixel_y_max = 0;
    for (const PixelBuffer& p : g.cumulate) YExtent(p.mesh.vertices, 0, p.mesh.vertices.size(), pixel_y_min, pixel_y_max);
    for (PixelBuffer& p : g.cumulate) {
        std::string name = p.name;
        vertical_buffers.cumulate_pixels.emplace(std::move(name), make(std::move(p)));
    }
    vertical_buffers.magma_pixels.emplace("generic melt", make(std::move(g.melt)));
    UploadMesh(grid_vao, std::move(g.grid));
    pile.step = 0;
    pile.y_min[1] = pixel_y_min;
    pile.y_max[1] = pixel_y_max;
    buffers_ready = true;
}

void ChamberRenderer::UploadBlocks(const Run& run, const PhaseColors& colors, BlockGeometry&& g) {
    fluid_as_circle = g.fluid_as_circle;
    block_steps = std::move(g.steps);
    pile.y_min[0] = pile.y_max[0] = 0;
    if (!block_steps.empty()) {
        const BlockStep& last = block_steps.back();
        YExtent(g.blocks.vertices, 0, static_cast<std::size_t>(last.cumulate_first + last.cumulate_quads) * 20,
                pile.y_min[0], pile.y_max[0]);
    }
    UploadMesh(block_vao, std::move(g.blocks));
    UploadMesh(fluid_vao, std::move(g.fluid));
    // The fluid is one colour; the mesh carries none, so give every vertex "fluid".
    fluid_vao.CreateColorBuffer(colors.Get("fluid"), static_cast<int>(fluid_vao.vertices.size() / 5));
    outline_vao = VertexArrayObject();
    if (run.initial_wallrock) UploadMesh(outline_vao, std::move(g.outline));
    pile.step = 0;
    buffers_ready = true;
}

void ChamberRenderer::Draw(const Run& run, int step, const ChamberFrame& frame, const ChamberDrawOptions& options) {
    if (!buffers_ready || step < 1 || static_cast<std::size_t>(step) > block_steps.size()) return;
    glUseProgram(shader_program);
    glBindTexture(GL_TEXTURE_2D, dummy_texture);
    glActiveTexture(GL_TEXTURE0);
    SetMatrices(frame);
    // The chamber's area, in the viewport's pixels (the framebuffer may be scaled).
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float sx = frame.width > 0 ? viewport[2] / frame.width : 1.0f;
    const float sy = frame.height > 0 ? viewport[3] / frame.height : 1.0f;
    const ChamberFrame::Rect area = frame.Area();
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport[0] + static_cast<GLint>(std::floor(area.left * sx)),
              viewport[1] + static_cast<GLint>(std::floor((frame.height - area.bottom) * sy)),
              static_cast<GLsizei>(std::ceil((area.right - area.left) * sx)),
              static_cast<GLsizei>(std::ceil((area.bottom - area.top) * sy)));
    if (options.block) DrawBlocks(run, step, frame, options);
    else DrawPixels(run, step, frame, options);
    glDisable(GL_SCISSOR_TEST);
}

void ChamberRenderer::DrawFluid(const BlockStep& step) {
    if (fluid_as_circle) fluid_vao.RenderTriangleFan(step.fluid_count, step.fluid_first);
    else fluid_vao.Render(step.fluid_count, step.fluid_first);
}

void ChamberRenderer::DrawWallrockOutline(const Run& run, bool enabled, int step) {
    if (!enabled || !run.initial_wallrock || run.wallrock_hidden) return;
    glLineWidth(2);
    outline_vao.RenderLineLoop(6, 6 * static_cast<std::uint32_t>(step - 1));
}

void ChamberRenderer::DrawGrid(bool enabled) {
    if (!enabled) return;
    glLineWidth(1);
    grid_vao.RenderLines();
}

void ChamberRenderer::DrawBlocks(const Run& run, int s, const ChamberFrame& frame, const ChamberDrawOptions& options) {
    const BlockStep& v = block_steps[static_cast<std::size_t>(s - 1)];
    block_vao.Render(6, 6 * v.magma_quad);
    DrawFluid(v);
    if (v.wallrock_quads) block_vao.Render(6 * v.wallrock_quads, 6 * v.wallrock_first);
    DrawWallrockOutline(run, options.wallrock_outline, s);
    // The cumulate layers of steps 1..s, in step order.
    DrawPile(true, s, frame);
    DrawGrid(options.grid);
}

void ChamberRenderer::DrawPixels(const Run& run, int s, const ChamberFrame& frame, const ChamberDrawOptions& options) {
    const std::size_t at = static_cast<std::size_t>(s - 1);
    MineralBuffer& melt = vertical_buffers.magma_pixels.at("generic melt");
    if (at < melt.index_count_by_step.size()) melt.vao.Render(melt.index_count_by_step[at], melt.index_start_by_step[at]);
    DrawFluid(block_steps[at]);
    // Every phase's pixels placed up to this step.
    DrawPile(false, s, frame);

    // The pixels added in this step pulse, brightened by up to 0.1.
    const double t = options.pulse_time;
    const float k = static_cast<float>(std::fabs(std::sin(2.0 * t)) * 0.1);
    glUniform4f(u_color_location, k, k, k, 1);
    if (s >= 2) {
        for (auto& [name, b] : vertical_buffers.cumulate_pixels) {
            if (at >= b.index_count_by_step.size()) continue;
            const std::uint32_t added = b.index_count_by_step[at] - b.index_count_by_step[at - 1];
            if (added) b.vao.Render(added, b.index_start_by_step[at - 1]);
        }
    }
    glUniform4f(u_color_location, 0, 0, 0, 0);

    const BlockStep& v = block_steps[at];
    if (v.wallrock_quads) block_vao.Render(6 * v.wallrock_quads, 6 * v.wallrock_first);
    DrawWallrockOutline(run, options.wallrock_outline, s);
    DrawGrid(options.grid);
}
