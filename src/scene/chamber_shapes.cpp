// The chamber as figure shapes, read from the renderer's own geometry.

#include "chamber_shapes.h"

#include "phase_colors.h"
#include "run.h"

namespace {
// Quad q of a mesh built by Mesh::AddQuad (top left first, bottom right third) in window pixels.
FigureShape QuadShape(const Mesh& mesh, std::size_t q, const ChamberFrame& frame, const glm::vec4& colour) {
    const float* v = &mesh.vertices[q * 20];
    FigureShape s;
    s.kind = FigureShape::FilledRect;
    s.x0 = frame.WindowX(v[0]);
    s.y0 = frame.WindowY(v[1]);
    s.x1 = frame.WindowX(v[10]);
    s.y1 = frame.WindowY(v[11]);
    if (s.x0 > s.x1) std::swap(s.x0, s.x1);
    if (s.y0 > s.y1) std::swap(s.y0, s.y1);
    // On the grid of the renderer's four samples a pixel (kViewerSamples), a sample taken
    // when it lies inside: a vector figure's layers then cover a pixel as the picture's
    // do, and those too thin to take a sample are left out as the screen leaves them out
    // (drawn, they blur into stripes the picture does not have).
    auto snap = [](float v) { return std::ceil(v * 4 - 0.5f) / 4; };
    s.x0 = snap(s.x0);
    s.x1 = snap(s.x1);
    s.y0 = snap(s.y0);
    s.y1 = snap(s.y1);
    s.colour = colour;
    return s;
}

bool Empty(const FigureShape& s) { return !(s.x1 > s.x0) || !(s.y1 > s.y0); }

glm::vec4 QuadColour(const Mesh& mesh, std::size_t q) { return q * 4 < mesh.colors.size() ? mesh.colors[q * 4] : glm::vec4(1); }

std::size_t Quads(const Mesh& mesh) { return mesh.vertices.size() / 20; }
}  // namespace

ChamberShapes::ChamberShapes(const Run& r, const PhaseColors& c) : run(r), colors(c), block(BuildBlockGeometry(r, c)) {}
ChamberShapes::~ChamberShapes() = default;

const PixelGeometry& ChamberShapes::Pixels() {
    if (!pixel) pixel = std::make_unique<PixelGeometry>(BuildPixelGeometry(run, colors));
    return *pixel;
}

void ChamberShapes::Add(Figure& figure, int step, const ChamberFrame& frame, const ChamberLook& look) {
    if (step < 1 || static_cast<std::size_t>(step) > block.steps.size()) return;
    const BlockStep& v = block.steps[static_cast<std::size_t>(step - 1)];
    const ChamberFrame::Rect area = frame.Area();
    figure.Add(FigureShape::ClipBegin, area.left, area.top, area.right, area.bottom);

    auto rest = [&](std::size_t q) {
        if (q < Quads(block.rest)) figure.shapes.push_back(QuadShape(block.rest, q, frame, QuadColour(block.rest, q)));
    };
    auto fluid = [&]() {
        const glm::vec4 colour = colors.Get("fluid");
        if (!(v.fluid_size > 0)) return;
        if (block.fluid_as_circle) {
            figure.Add(FigureShape::FilledCircle, frame.WindowX(kFluidDiscX), frame.WindowY(v.fluid_y),
                       v.fluid_size * frame.ScaleY(), 0, colour);
        } else {
            figure.Rect(frame.WindowX(-500), frame.WindowY(v.fluid_y), frame.WindowX(500),
                        frame.WindowY(v.fluid_y + v.fluid_size), colour);
        }
    };
    auto wallrock = [&]() {
        for (std::uint32_t q = 0; q < v.wallrock_quads; ++q) rest(v.wallrock_first + q);
        if (look.wallrock_outline && run.initial_wallrock && !run.wallrock_hidden) {
            const std::size_t q = static_cast<std::size_t>(step - 1);
            if (q < Quads(block.outline)) {
                FigureShape box = QuadShape(block.outline, q, frame, QuadColour(block.outline, q));
                box.kind = FigureShape::RectOutline;
                box.width = 2;
                figure.shapes.push_back(box);
            }
        }
    };
    std::vector<FigureShape> pile;
    if (look.block) {
        rest(v.magma_quad);
        fluid();
        wallrock();
        const std::size_t layers = static_cast<std::size_t>(v.cumulate_first) + v.cumulate_quads;
        for (std::size_t q = 0; q < layers && q < Quads(block.blocks); ++q) {
            FigureShape layer = QuadShape(block.blocks, q, frame, QuadColour(block.blocks, q));
            if (!Empty(layer)) pile.push_back(layer);
        }
        figure.MergedRects(std::move(pile));
    } else {
        const PixelGeometry& p = Pixels();
        const Mesh melt = MeltColumns(p.melt, step);
        for (std::size_t q = 0; q < Quads(melt); ++q) figure.shapes.push_back(QuadShape(melt, q, frame, p.melt_color));
        fluid();
        for (const PixelBuffer& b : p.cumulate) {
            const std::size_t at = static_cast<std::size_t>(step - 1);
            if (at >= b.index_count_by_step.size()) continue;
            for (std::size_t q = 0; q < b.index_count_by_step[at] / 6 && q < Quads(b.mesh); ++q) {
                FigureShape cell = QuadShape(b.mesh, q, frame, b.color);
                if (!Empty(cell)) pile.push_back(cell);
            }
        }
        figure.MergedRects(std::move(pile));
        wallrock();
    }
    if (look.grid) {
        const Mesh grid = PixelGrid();  // not the whole pixel geometry, in block mode
        for (std::size_t i = 0; i + 1 < grid.VertexCount(); i += 2) {
            const float* a = &grid.vertices[i * 5];
            const float* b = &grid.vertices[(i + 1) * 5];
            figure.Line(frame.WindowX(a[0]), frame.WindowY(a[1]), frame.WindowX(b[0]), frame.WindowY(b[1]),
                        i < grid.colors.size() ? grid.colors[i] : glm::vec4(0.5f, 0.5f, 0.5f, 0.5f), 1);
        }
    }
    figure.Add(FigureShape::ClipEnd, 0, 0, 0, 0);
}
