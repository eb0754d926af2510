// The chamber as figure shapes, read from the renderer's own geometry.

#include "chamber_shapes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "phase_colors.h"
#include "pile_raster.h"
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

namespace {
// Shapes that tile a part of the chamber (they meet, never overlap), painted so that a
// rasteriser that lays each shape's share of a pixel over what is there shows no seam
// where two meet in a pixel: the upper ones first, right before left, each grown a pixel
// down and left under the ones painted after it that meet it there. Where one edge
// crosses a pixel this is exactly the picture's exact coverage.
void AddTiles(Figure& figure, std::vector<FigureShape> tiles) {
    tiles.erase(std::remove_if(tiles.begin(), tiles.end(), Empty), tiles.end());
    std::stable_sort(tiles.begin(), tiles.end(), [](const FigureShape& a, const FigureShape& b) {
        return a.y0 != b.y0 ? a.y0 < b.y0 : a.x0 > b.x0;
    });
    // Grown only where another tile meets it (not into a gap, where nothing covers it).
    std::set<float> tops;
    std::set<std::pair<float, float>> right_ends;
    for (const FigureShape& t : tiles) {
        tops.insert(t.y0);
        right_ends.insert({t.x1, t.y0});
    }
    for (FigureShape& t : tiles) {
        if (right_ends.count({t.x0, t.y0})) t.x0 -= 1;
        if (tops.count(t.y1)) t.y1 += 1;
        figure.shapes.push_back(std::move(t));
    }
}

// Shapes that meet but never overlap (the pile's layers or cells), far thinner than a
// pixel where a long run piled them: each row of the picture's pixels is written as the
// picture composites it, the shares of the shapes in it mixed, so that a rasteriser that
// lays each shape over what is there shows what the picture shows. Rows alike are joined
// (a thick layer stays one rectangle); where the row's shapes leave part of a pixel
// uncovered, its span lets what lies under the pile show by that share.
void AddComposited(Figure& figure, std::vector<FigureShape> rects) {
    rects.erase(std::remove_if(rects.begin(), rects.end(), Empty), rects.end());
    if (rects.empty()) return;
    std::sort(rects.begin(), rects.end(), [](const FigureShape& a, const FigureShape& b) { return a.y0 < b.y0; });
    float bottom = rects.front().y1;
    for (const FigureShape& r : rects) bottom = std::max(bottom, r.y1);
    struct Span {
        float x0, x1;
        glm::vec4 colour;
    };
    std::vector<Span> row, last;
    std::vector<float> edges;
    std::vector<glm::vec4> sums;
    std::vector<std::size_t> active;
    int last_row = 0, rows_alike = 0;
    auto flush = [&]() {
        // Right before left, each grown a pixel left under the span painted after it.
        for (std::size_t k = last.size(); k-- > 0;) {
            const Span& sp = last[k];
            FigureShape part;
            part.x0 = sp.x0 - (k > 0 && last[k - 1].x1 == sp.x0 ? 1.0f : 0.0f);
            part.x1 = sp.x1;
            part.y0 = static_cast<float>(last_row - rows_alike);
            part.y1 = static_cast<float>(last_row);
            part.colour = sp.colour;
            figure.shapes.push_back(part);
        }
        last.clear();
        rows_alike = 0;
    };
    std::size_t next = 0;
    for (int r = static_cast<int>(std::floor(rects.front().y0)); r < static_cast<int>(std::ceil(bottom)); ++r) {
        active.erase(std::remove_if(active.begin(), active.end(), [&](std::size_t k) { return rects[k].y1 <= r; }),
                     active.end());
        while (next < rects.size() && rects[next].y0 < r + 1) active.push_back(next++);
        edges.clear();
        for (std::size_t k : active) {
            edges.push_back(rects[k].x0);
            edges.push_back(rects[k].x1);
        }
        std::sort(edges.begin(), edges.end());
        edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
        sums.assign(edges.size(), glm::vec4(0));
        for (std::size_t k : active) {
            const FigureShape& s = rects[k];
            const float share = std::min(s.y1, r + 1.0f) - std::max(s.y0, float(r));
            if (!(share > 0)) continue;
            const auto from = std::lower_bound(edges.begin(), edges.end(), s.x0) - edges.begin();
            const auto to = std::lower_bound(edges.begin(), edges.end(), s.x1) - edges.begin();
            for (auto e = from; e < to; ++e) sums[static_cast<std::size_t>(e)] += glm::vec4(glm::vec3(s.colour) * share, share);
        }
        row.clear();
        for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
            const glm::vec4& sum = sums[e];
            if (!(sum.a > 1e-6f)) continue;
            const glm::vec4 colour(glm::vec3(sum) / sum.a, std::min(1.0f, sum.a));
            if (!row.empty() && row.back().x1 == edges[e] && row.back().colour == colour) row.back().x1 = edges[e + 1];
            else row.push_back({edges[e], edges[e + 1], colour});
        }
        const bool alike = row.size() == last.size() &&
                           std::equal(row.begin(), row.end(), last.begin(), [](const Span& a, const Span& b) {
                               return a.x0 == b.x0 && a.x1 == b.x1 && a.colour == b.colour;
                           });
        if (!alike) {
            flush();
            last = row;
        }
        ++rows_alike;
        last_row = r + 1;
    }
    flush();
}
}  // namespace

void ChamberShapes::Add(Figure& figure, int step, const ChamberFrame& frame, const ChamberLook& look) {
    if (step < 1 || static_cast<std::size_t>(step) > block.steps.size()) return;
    const BlockStep& v = block.steps[static_cast<std::size_t>(step - 1)];
    const ChamberFrame::Rect area = frame.Area();
    figure.Add(FigureShape::ClipBegin, area.left, area.top, area.right, area.bottom);

    // Under the pile: the magma, reaching a little under the pile's top, which the layers
    // cover whole (pixel mode: its columns, as they are), and the wallrock.
    std::vector<FigureShape> under;
    if (look.block) {
        if (v.magma_quad < Quads(block.rest)) {
            FigureShape magma = QuadShape(block.rest, v.magma_quad, frame, QuadColour(block.rest, v.magma_quad));
            magma.y1 = std::max(magma.y1, std::min(magma.y1 + kUnderPile, frame.WindowY(0)));
            under.push_back(magma);
        }
    } else {
        const PixelGeometry& p = Pixels();
        const Mesh melt = MeltColumns(p.melt, step);
        for (std::size_t q = 0; q < Quads(melt); ++q) under.push_back(QuadShape(melt, q, frame, p.melt_color));
    }
    for (std::uint32_t q = 0; q < v.wallrock_quads; ++q)
        if (v.wallrock_first + q < Quads(block.rest))
            under.push_back(QuadShape(block.rest, v.wallrock_first + q, frame, QuadColour(block.rest, v.wallrock_first + q)));
    AddTiles(figure, std::move(under));

    const glm::vec4 fluid_colour = colors.Get("fluid");
    if (v.fluid_size > 0) {
        if (block.fluid_as_circle) {
            figure.Add(FigureShape::FilledCircle, frame.WindowX(kFluidDiscX), frame.WindowY(v.fluid_y),
                       v.fluid_size * frame.ScaleY(), 0, fluid_colour);
        } else {
            figure.Rect(frame.WindowX(-500), frame.WindowY(v.fluid_y), frame.WindowX(500),
                        frame.WindowY(v.fluid_y + v.fluid_size), fluid_colour);
        }
    }
    auto outline = [&]() {
        if (!look.wallrock_outline || !run.initial_wallrock || run.wallrock_hidden) return;
        const std::size_t q = static_cast<std::size_t>(step - 1);
        if (q >= Quads(block.outline)) return;
        FigureShape box = QuadShape(block.outline, q, frame, QuadColour(block.outline, q));
        box.kind = FigureShape::RectOutline;
        box.width = 2;
        figure.shapes.push_back(box);
    };
    std::vector<FigureShape> pile;
    if (look.block) {
        outline();
        // What shows of each layer: a later layer covers what it overlaps of older ones.
        std::map<float, std::pair<float, std::size_t>> shown;  // model y: lower end -> upper end, layer
        for (std::size_t k = 0; k < static_cast<std::size_t>(step); ++k) {
            const BlockStep& layer = block.steps[k];
            if (layer.cumulate_quads == 0 || layer.cumulate_first >= Quads(block.blocks)) continue;
            const float* q = &block.blocks.vertices[static_cast<std::size_t>(layer.cumulate_first) * 20];
            const float lo = std::min(q[1], q[11]), hi = std::max(q[1], q[11]);
            if (!(hi > lo)) continue;
            auto it = shown.upper_bound(lo);
            if (it != shown.begin()) --it;
            std::vector<std::pair<float, std::pair<float, std::size_t>>> kept;
            while (it != shown.end() && it->first < hi) {
                if (it->second.first <= lo) {
                    ++it;
                    continue;
                }
                if (it->first < lo) kept.push_back({it->first, {lo, it->second.second}});
                if (it->second.first > hi) kept.push_back({hi, it->second});
                it = shown.erase(it);
            }
            for (const auto& piece : kept) shown.insert(piece);
            shown[lo] = {hi, k};
        }
        for (const auto& [lo, piece] : shown) {
            const BlockStep& layer = block.steps[piece.second];
            for (std::uint32_t q = 0; q < layer.cumulate_quads && layer.cumulate_first + q < Quads(block.blocks); ++q) {
                FigureShape part = QuadShape(block.blocks, layer.cumulate_first + q, frame,
                                             QuadColour(block.blocks, layer.cumulate_first + q));
                part.y0 = frame.WindowY(lo);
                part.y1 = frame.WindowY(piece.first);
                pile.push_back(part);
            }
        }
        AddComposited(figure, std::move(pile));
    } else {
        const PixelGeometry& p = Pixels();
        for (const PixelBuffer& b : p.cumulate) {
            const std::size_t at = static_cast<std::size_t>(step - 1);
            if (at >= b.index_count_by_step.size()) continue;
            for (std::size_t q = 0; q < b.index_count_by_step[at] / 6 && q < Quads(b.mesh); ++q)
                pile.push_back(QuadShape(b.mesh, q, frame, b.color));
        }
        AddComposited(figure, std::move(pile));
        outline();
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
