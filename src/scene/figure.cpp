// Recording shapes; merging touching rectangles of one colour.

#include "figure.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>

namespace {
constexpr float kTouch = 1e-3f;  // edges this close are one edge

// A rectangle and its place in the order it was given.
struct Placed {
    FigureShape shape;
    std::size_t order;
};

// Marks each rectangle that overlaps another (by more than kTouch each way): swept from
// the top, each checked against those still open above it.
std::vector<bool> Overlapping(const std::vector<Placed>& rects) {
    std::vector<std::size_t> by_top(rects.size());
    for (std::size_t i = 0; i < rects.size(); ++i) by_top[i] = i;
    std::sort(by_top.begin(), by_top.end(), [&](std::size_t a, std::size_t b) { return rects[a].shape.y0 < rects[b].shape.y0; });
    std::vector<bool> overlapping(rects.size(), false);
    std::vector<std::size_t> open;
    for (std::size_t i : by_top) {
        const FigureShape& r = rects[i].shape;
        open.erase(std::remove_if(open.begin(), open.end(),
                                  [&](std::size_t o) { return rects[o].shape.y1 <= r.y0 + kTouch; }),
                   open.end());
        for (std::size_t o : open) {
            const FigureShape& s = rects[o].shape;
            if (s.x0 < r.x1 - kTouch && r.x0 < s.x1 - kTouch && s.y1 > r.y0 + kTouch && r.y1 > s.y0 + kTouch)
                overlapping[i] = overlapping[o] = true;
        }
        open.push_back(i);
    }
    return overlapping;
}

// Joins rectangles of one colour that touch: `vertical` joins bottom to top with the same
// sides, else right to left with the same top and bottom. A joined one keeps the first
// place of its parts.
void Join(std::vector<Placed>& rects, bool vertical) {
    auto key = [vertical](const Placed& p) {
        const FigureShape& r = p.shape;
        return vertical ? std::make_tuple(r.colour.r, r.colour.g, r.colour.b, r.colour.a, r.x0, r.x1, r.y0)
                        : std::make_tuple(r.colour.r, r.colour.g, r.colour.b, r.colour.a, r.y0, r.y1, r.x0);
    };
    std::sort(rects.begin(), rects.end(), [&](const Placed& a, const Placed& b) { return key(a) < key(b); });
    std::vector<Placed> joined;
    for (const Placed& p : rects) {
        const FigureShape& r = p.shape;
        if (!joined.empty()) {
            FigureShape& last = joined.back().shape;
            // Sides equal only to within kTouch: `r` may sort after `last` and yet start
            // before it, so both of its ends are checked and kept.
            const bool same = last.colour == r.colour;
            const bool along = vertical ? std::fabs(last.x0 - r.x0) < kTouch && std::fabs(last.x1 - r.x1) < kTouch &&
                                              r.y0 <= last.y1 + kTouch && r.y1 >= last.y0 - kTouch
                                        : std::fabs(last.y0 - r.y0) < kTouch && std::fabs(last.y1 - r.y1) < kTouch &&
                                              r.x0 <= last.x1 + kTouch && r.x1 >= last.x0 - kTouch;
            if (same && along) {
                last.x0 = std::min(last.x0, r.x0);
                last.x1 = std::max(last.x1, r.x1);
                last.y0 = std::min(last.y0, r.y0);
                last.y1 = std::max(last.y1, r.y1);
                joined.back().order = std::min(joined.back().order, p.order);
                continue;
            }
        }
        joined.push_back(p);
    }
    rects = std::move(joined);
}
}  // namespace

FigureShape& Figure::Add(FigureShape::Kind kind, float x0, float y0, float x1, float y1, const glm::vec4& colour,
                         float width) {
    FigureShape s;
    s.kind = kind;
    s.x0 = x0;
    s.y0 = y0;
    s.x1 = x1;
    s.y1 = y1;
    s.colour = colour;
    s.width = width;
    shapes.push_back(std::move(s));
    return shapes.back();
}

void Figure::Rect(float x0, float y0, float x1, float y1, const glm::vec4& fill) {
    Add(FigureShape::FilledRect, std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1), fill);
}

void Figure::Line(float x0, float y0, float x1, float y1, const glm::vec4& colour, float width) {
    Add(FigureShape::Line, x0, y0, x1, y1, colour, width);
}

void Figure::MergedRects(std::vector<FigureShape> rects) {
    std::vector<Placed> all;
    for (std::size_t i = 0; i < rects.size(); ++i) all.push_back({std::move(rects[i]), i});
    // Only rectangles that overlap no other are joined: a joined one covers just what its
    // parts covered, so no other shows through it or under it whatever their order. One
    // that overlaps (a pile that sank back over its older layers) keeps its own place.
    const std::vector<bool> overlapping = Overlapping(all);
    std::vector<Placed> placed, kept;
    for (std::size_t i = 0; i < all.size(); ++i) (overlapping[i] ? kept : placed).push_back(std::move(all[i]));
    // Side by side first (a row of cells), then one above the other (layers, columns).
    Join(placed, false);
    Join(placed, true);
    placed.insert(placed.end(), std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
    // Where given ones overlap, the first given shows, as the renderer's depth test has it:
    // painted last.
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.order > b.order; });
    for (const Placed& p : placed) {
        FigureShape grown = p.shape;
        grown.x0 -= 0.5f;
        grown.y0 -= 0.5f;
        grown.x1 += 0.5f;
        grown.y1 += 0.5f;
        shapes.push_back(grown);
    }
    for (const Placed& p : placed) shapes.push_back(p.shape);
}
