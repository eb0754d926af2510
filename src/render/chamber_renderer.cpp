// The chamber renderer: shaders, the chamber frame's matrices, upload of the prebuilt
// geometry and the two draw operations.

#include "chamber_renderer.h"

#include <new>

#include <glad/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "shader.h"
#include "block_geometry.h"
#include "phase_colors.h"
#include "pile_depths.h"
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
}  // namespace

double PulseClock(double seconds) { return std::floor(seconds * kPulseRate) / kPulseRate; }

ChamberRenderer::~ChamberRenderer() {
    if (shader_program) glDeleteProgram(shader_program);
    if (dummy_texture) glDeleteTextures(1, &dummy_texture);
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

namespace {
std::size_t BytesOf(const VertexArrayObject& vao) {
    return static_cast<std::size_t>(vao.vertex_count) * 5 * sizeof(float) +
           static_cast<std::size_t>(vao.index_count) * sizeof(std::uint32_t) +
           static_cast<std::size_t>(vao.color_count) * sizeof(glm::vec4);
}
}  // namespace

std::shared_ptr<RunDrawing> ChamberRenderer::Build(const Run& run, const PhaseColors& colors, std::size_t budget) {
    return Upload(Prepare(run, colors, budget), run, colors);
}

ChamberRenderer::Geometry ChamberRenderer::Prepare(const Run& run, const PhaseColors& colors, std::size_t budget) {
    Geometry geometry{BuildBlockGeometry(run, colors, budget), BuildPixelGeometry(run, colors), {}};
    geometry.depths = FindPileDepths(geometry.blocks, geometry.pixels);
    return geometry;
}

std::shared_ptr<RunDrawing> ChamberRenderer::Upload(Geometry geometry, const Run& run, const PhaseColors& colors) {
    BlockGeometry& blocks = geometry.blocks;
    PixelGeometry& pixels = geometry.pixels;
    auto d = std::make_shared<RunDrawing>();
    d->depths = std::move(geometry.depths);

    // The block geometry goes to the GL buffers first, each mesh freed as it goes: a
    // long run's geometry is not held in memory and in the buffers at once.
    d->fluid_as_circle = blocks.fluid_as_circle;
    d->block_steps = std::move(blocks.steps);
    UploadMesh(d->block_vao, std::move(blocks.blocks));
    UploadMesh(d->rest_vao, std::move(blocks.rest));
    UploadMesh(d->fluid_vao, std::move(blocks.fluid));
    // The fluid is one colour; the mesh carries none, so give every vertex "fluid".
    d->fluid_vao.CreateColorBuffer(colors.Get("fluid"), d->fluid_vao.vertex_count);
    if (run.initial_wallrock) UploadMesh(d->outline_vao, std::move(blocks.outline));

    d->unit_mass = pixels.unit_mass;
    // Cells of different phases never overlap: the order the map keeps them in does not matter.
    for (PixelBuffer& p : pixels.cumulate) {
        MineralBuffer b;
        b.vertex_colors.assign(1, p.color);
        b.index_count_by_step = std::move(p.index_count_by_step);
        b.index_start_by_step = std::move(p.index_start_by_step);
        b.vao.AddVertices(std::move(p.mesh.vertices), std::move(p.mesh.indices));
        b.vao.CreateBuffers();
        // One colour per instance: a plain draw is one instance, so every pixel takes it.
        b.vao.CreateColorBuffer(b.vertex_colors, true);
        d->bytes += BytesOf(b.vao);
        d->vertical_buffers.cumulate_pixels.emplace(std::move(p.name), std::move(b));
    }
    d->vertical_buffers.melt = std::move(pixels.melt);
    d->vertical_buffers.melt_color = pixels.melt_color;
    d->bytes += d->vertical_buffers.melt.size() * sizeof(MeltColumn);
    UploadMesh(d->grid_vao, std::move(pixels.grid));

    for (const VertexArrayObject* vao : {&d->grid_vao, &d->block_vao, &d->rest_vao, &d->fluid_vao, &d->outline_vao})
        d->bytes += BytesOf(*vao);
    d->bytes += d->block_steps.size() * sizeof(BlockStep);
    return d;
}

std::string DrawingFailure(const std::exception& e) {
    return std::string("the chamber cannot be drawn (") +
           (dynamic_cast<const std::bad_alloc*>(&e) ? "not enough memory" : e.what()) + ")";
}

void ChamberRenderer::Draw(const RunDrawing& d, const Run& run, int step, const ChamberFrame& frame,
                           const ChamberDrawOptions& options, const Rows* only) {
    if (step < 1 || static_cast<std::size_t>(step) > d.block_steps.size()) return;
    glUseProgram(shader_program);
    glBindTexture(GL_TEXTURE_2D, dummy_texture);
    glActiveTexture(GL_TEXTURE0);
    SetMatrices(frame);
    // The chamber's area, in the viewport's pixels (the framebuffer may be scaled).
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float sx = frame.ShownWidth() > 0 ? viewport[2] / frame.ShownWidth() : 1.0f;
    const float sy = frame.height > 0 ? viewport[3] / frame.height : 1.0f;
    const ChamberFrame::Rect area = frame.Area();
    const GLint x0 = viewport[0] + static_cast<GLint>(std::floor(area.left * sx));
    const GLint y0 = viewport[1] + static_cast<GLint>(std::floor((frame.height - area.bottom) * sy));
    const GLint y1 = y0 + static_cast<GLsizei>(std::ceil((area.bottom - area.top) * sy));
    const GLsizei w = static_cast<GLsizei>(std::ceil((area.right - area.left) * sx));
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, w, y1 - y0);
    GLint b0 = y0, b1 = y1;
    if (only) {
        b0 = std::max(y0, viewport[1] + static_cast<GLint>(std::floor((frame.height - only->bottom) * sy)));
        b1 = std::min(y1, viewport[1] + static_cast<GLint>(std::ceil((frame.height - only->top) * sy)));
        b1 = std::max(b0, b1);
    }
    band_scissor[0] = x0;
    band_scissor[1] = b0;
    band_scissor[2] = w;
    band_scissor[3] = b1 - b0;
    if (options.block) DrawBlocks(d, run, step, frame, options);
    else DrawPixels(d, run, step, frame, options);
    glDisable(GL_SCISSOR_TEST);
}

bool ChamberRenderer::PulseRows(const RunDrawing& drawing, int step, const ChamberFrame& frame, Rows& rows) {
    if (step < 2) return false;
    const std::size_t at = static_cast<std::size_t>(step - 1);
    const PileDepths& d = drawing.depths;
    if (at >= d.added_top.size() || !(d.added_top[at] <= d.added_bottom[at])) return false;
    rows.top = frame.WindowY(d.added_top[at]) - 1;
    rows.bottom = frame.WindowY(d.added_bottom[at]) + 1;
    return true;
}

void ChamberRenderer::DrawFluid(const RunDrawing& d, const BlockStep& step, const ChamberFrame& frame) {
    // One shared shape placed for the step; the disc stays round in any picture's proportions.
    const glm::mat4 place = FluidPlacement(step, d.fluid_as_circle);
    const glm::mat4 model = d.fluid_as_circle ? frame.RoundModelMatrix(kFluidDiscX) * place : frame.ModelMatrix() * place;
    glUniformMatrix4fv(model_matrix_location, 1, GL_FALSE, glm::value_ptr(model));
    if (d.fluid_as_circle) d.fluid_vao.RenderTriangleFan(kFluidDiscIndices, 0);
    else d.fluid_vao.Render(6, kFluidDiscIndices);
    glUniformMatrix4fv(model_matrix_location, 1, GL_FALSE, glm::value_ptr(frame.ModelMatrix()));
}

void ChamberRenderer::DrawWallrockOutline(const RunDrawing& d, const Run& run, bool enabled, int step) {
    if (!enabled || !run.initial_wallrock || run.wallrock_hidden) return;
    glLineWidth(2);
    d.outline_vao.RenderLineLoop(6, 6 * static_cast<std::uint32_t>(step - 1));
}

void ChamberRenderer::DrawGrid(const RunDrawing& d, bool enabled) {
    if (!enabled) return;
    glLineWidth(1);
    d.grid_vao.RenderLines();
}

void ChamberRenderer::DrawBlocks(const RunDrawing& d, const Run& run, int s, const ChamberFrame& frame, const ChamberDrawOptions& options) {
    const BlockStep& v = d.block_steps[static_cast<std::size_t>(s - 1)];
    // The cumulate layers of steps 1..s come last: copied in first from the cache, the
    // shapes drawn before them in this order are drawn under them.
    const bool cached = BlitPile(d, true, s, frame);
    ApplyBand();
    UnderPile(d.pile && d.pile->copied);
    d.rest_vao.Render(6, 6 * v.magma_quad);
    DrawFluid(d, v, frame);
    if (v.wallrock_quads) d.rest_vao.Render(6 * v.wallrock_quads, 6 * v.wallrock_first);
    DrawWallrockOutline(d, run, options.wallrock_outline, s);
    UnderPile(false);
    if (!cached) DrawPileSteps(d, true, 0, s);
    DrawGrid(d, options.grid);
}

void ChamberRenderer::DrawPixels(const RunDrawing& d, const Run& run, int s, const ChamberFrame& frame, const ChamberDrawOptions& options) {
    const std::size_t at = static_cast<std::size_t>(s - 1);
    const VerticalBuffers& b = d.vertical_buffers;
    const bool cached = BlitPile(d, false, s, frame);
    ApplyBand();
    UnderPile(d.pile && d.pile->copied);
    if (b.melt_step != s) {
        // The quads of the step drawn only: every step's would take some 5 KB a step.
        UploadMesh(b.melt_vao, MeltColumns(b.melt, s));
        b.melt_vao.CreateColorBuffer(b.melt_color, b.melt_vao.vertex_count);
        b.melt_step = s;
    }
    if (b.melt_vao.index_count > 0) b.melt_vao.Render();
    DrawFluid(d, d.block_steps[at], frame);
    UnderPile(false);
    // Every phase's pixels placed up to this step.
    if (!cached) DrawPileSteps(d, false, 0, s);

    // The pixels added in this step pulse, brightened by up to 0.1.
    const double t = options.pulse_time;
    const float k = static_cast<float>(std::fabs(std::sin(2.0 * t)) * 0.1);
    glUniform4f(u_color_location, k, k, k, 1);
    if (s >= 2) {
        for (const auto& [name, b] : d.vertical_buffers.cumulate_pixels) {
            if (at >= b.index_count_by_step.size()) continue;
            const std::uint32_t added = b.index_count_by_step[at] - b.index_count_by_step[at - 1];
            if (added) b.vao.Render(added, b.index_start_by_step[at - 1]);
        }
    }
    glUniform4f(u_color_location, 0, 0, 0, 0);

    const BlockStep& v = d.block_steps[at];
    if (v.wallrock_quads) d.rest_vao.Render(6 * v.wallrock_quads, 6 * v.wallrock_first);
    DrawWallrockOutline(d, run, options.wallrock_outline, s);
    DrawGrid(d, options.grid);
}
