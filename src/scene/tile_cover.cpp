#include "tile_cover.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <glm/common.hpp>

namespace {

// A tile's pixels along one axis, in up to three runs: the first and the last pixel, where
// it covers part of them, and those between, which it covers whole.
struct Run {
    float p0, p1, cover;
};

int Runs(float a0, float a1, Run out[3]) {
    const float p0 = std::floor(a0), p1 = std::ceil(a1);
    if (p1 - p0 <= 1) {
        out[0] = {p0, p0 + 1, a1 - a0};
        return 1;
    }
    const float first = p0 + 1 - a0, last = a1 - (p1 - 1);
    int n = 0;
    float lo = p0, hi = p1;
    if (first < 1) {
        out[n++] = {p0, p0 + 1, first};
        lo = p0 + 1;
    }
    if (last < 1) hi = p1 - 1;
    if (hi > lo) out[n++] = {lo, hi, 1};
    if (last < 1) out[n++] = {p1 - 1, p1, last};
    return n;
}

glm::vec4 Shown(const glm::vec3& background, const glm::vec3& add) {
    return glm::vec4(glm::clamp(background + add, glm::vec3(0.0f), glm::vec3(1.0f)), 1.0f);
}

}  // namespace

void TileCover::Compose(const std::vector<CoverRect>& tiles, const glm::vec3& background, std::vector<CoverBand>& out) {
    Pieces(tiles, background);
    Bands(out);
}

void TileCover::Pieces(const std::vector<CoverRect>& tiles, const glm::vec3& background) {
    std::vector<CoverRect>& out = flat;
    out.clear();
    columns.clear();
    rows.clear();
    // Each tile: its whole pixels as they are, its edges as pieces of constant share.
    for (const CoverRect& t : tiles) {
        if (!(t.x1 > t.x0) || !(t.y1 > t.y0)) continue;
        Run xs[3], ys[3];
        const int nx = Runs(t.x0, t.x1, xs), ny = Runs(t.y0, t.y1, ys);
        const glm::vec3 colour(t.colour);
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j) {
                const float share = xs[i].cover * ys[j].cover;
                if (share >= 1) {
                    out.push_back({xs[i].p0, ys[j].p0, xs[i].p1, ys[j].p1, glm::vec4(colour, 1.0f)});
                } else if (share > 0) {
                    const Piece piece{xs[i].p0, ys[j].p0, xs[i].p1, ys[j].p1, share * (colour - background)};
                    // Only a run of whole pixels is longer than one: a piece is a column or a row.
                    (piece.y1 - piece.y0 > 1 ? columns : rows).push_back(piece);
                }
            }
    }
    // Where a row of one tile's edge crosses a column of another's (a tile beside another
    // whose corner falls in the column they share), the crossed pixel joins the row.
    auto by_x = [](const Piece& a, const Piece& b) { return a.x0 < b.x0 || (a.x0 == b.x0 && a.y0 < b.y0); };
    std::sort(columns.begin(), columns.end(), by_x);
    splits.clear();
    for (const Piece& r : rows) {
        auto v = std::lower_bound(columns.begin(), columns.end(), r.x0, [](const Piece& c, float x) { return c.x0 < x; });
        for (; v != columns.end() && v->x0 < r.x1; ++v)
            if (v->y0 <= r.y0 && r.y0 < v->y1) splits.push_back({static_cast<std::size_t>(v - columns.begin()), r.y0});
    }
    std::sort(splits.begin(), splits.end());
    splits.erase(std::unique(splits.begin(), splits.end()), splits.end());
    cut.clear();
    std::size_t s = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        Piece rest = columns[i];
        for (; s < splits.size() && splits[s].first == i; ++s) {
            const float y = splits[s].second;
            if (y > rest.y0) cut.push_back({rest.x0, rest.y0, rest.x1, y, rest.add});
            rows.push_back({rest.x0, y, rest.x1, y + 1, rest.add});
            rest.y0 = y + 1;
        }
        if (rest.y1 > rest.y0) cut.push_back(rest);
    }
    // Pieces in the same column (or row) that overlap are summed where they do.
    std::sort(cut.begin(), cut.end(), by_x);
    for (std::size_t i = 0, j = 0; i < cut.size(); i = j) {
        for (j = i + 1; j < cut.size() && cut[j].x0 == cut[i].x0;) ++j;
        Sum(cut, i, j, false, background, out);
    }
    std::sort(rows.begin(), rows.end(),
              [](const Piece& a, const Piece& b) { return a.y0 < b.y0 || (a.y0 == b.y0 && a.x0 < b.x0); });
    for (std::size_t i = 0, j = 0; i < rows.size(); i = j) {
        for (j = i + 1; j < rows.size() && rows[j].y0 == rows[i].y0;) ++j;
        Sum(rows, i, j, true, background, out);
    }
}

void TileCover::Sum(const std::vector<Piece>& line, std::size_t first, std::size_t last, bool along_x,
                    const glm::vec3& background, std::vector<CoverRect>& out) {
    // The pieces [first, last) lie in one column (or row), ordered by where they start.
    auto from = [&](const Piece& p) { return along_x ? p.x0 : p.y0; };
    auto to = [&](const Piece& p) { return along_x ? p.x1 : p.y1; };
    auto emit = [&](float a, float b, const glm::vec3& add) {
        const Piece& p = line[first];
        if (along_x) out.push_back({a, p.y0, b, p.y1, Shown(background, add)});
        else out.push_back({p.x0, a, p.x1, b, Shown(background, add)});
    };
    if (last - first == 1) {
        emit(from(line[first]), to(line[first]), line[first].add);
        return;
    }
    ends.clear();
    for (std::size_t i = first; i < last; ++i) {
        ends.push_back(from(line[i]));
        ends.push_back(to(line[i]));
    }
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    // Between two ends, the same pieces cover every pixel: those that started and have not
    // ended (few: the tiles that share these pixels).
    std::size_t next = first, begun = first;
    for (std::size_t k = 0; k + 1 < ends.size(); ++k) {
        const float a = ends[k], b = ends[k + 1];
        while (next < last && from(line[next]) <= a) ++next;
        while (begun < next && to(line[begun]) <= a) ++begun;
        glm::vec3 add(0.0f);
        bool covered = false;
        for (std::size_t i = begun; i < next; ++i)
            if (to(line[i]) > a) {
                add += line[i].add;
                covered = true;
            }
        if (covered) emit(a, b, add);
    }
}

void TileCover::Bands(std::vector<CoverBand>& out) {
    // The rectangles one row high, by row and columns: each may join the rectangle of the
    // same columns right above it or below it.
    single_rows.clear();
    for (std::size_t i = 0; i < flat.size(); ++i)
        if (flat[i].y1 - flat[i].y0 == 1) single_rows.push_back(i);
    auto key = [&](std::size_t i) { return std::make_tuple(flat[i].y0, flat[i].x0, flat[i].x1); };
    std::sort(single_rows.begin(), single_rows.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    joined.assign(flat.size(), false);
    auto take = [&](float y, float x0, float x1) -> const CoverRect* {
        const auto at = std::lower_bound(single_rows.begin(), single_rows.end(), std::make_tuple(y, x0, x1),
                                         [&](std::size_t i, const std::tuple<float, float, float>& k) { return key(i) < k; });
        if (at == single_rows.end() || key(*at) != std::make_tuple(y, x0, x1) || joined[*at]) return nullptr;
        joined[*at] = true;
        return &flat[*at];
    };
    out.clear();
    // The taller rectangles first, so that a row joins one of them rather than another row.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < flat.size(); ++i) {
            const CoverRect& r = flat[i];
            if ((r.y1 - r.y0 == 1) != (pass == 1) || joined[i]) continue;
            joined[i] = true;
            CoverBand band{r.x0, r.y0, r.x1, r.y1, r.colour, r.colour, r.colour, r.x1, r.colour, r.colour, r.colour};
            if (const CoverRect* below = take(r.y0 - 1, r.x0, r.x1)) {
                band.y0 = below->y0;
                band.low = below->colour;
            }
            if (const CoverRect* above = take(r.y1, r.x0, r.x1)) {
                band.y1 = above->y1;
                band.high = above->colour;
            }
            out.push_back(band);
        }
    // A column one pixel wide joins the band left of it over the same rows (a band taken
    // so is skipped, and none has a last column yet).
    std::sort(out.begin(), out.end(), [](const CoverBand& a, const CoverBand& b) {
        return std::make_tuple(a.y0, a.y1, a.x0) < std::make_tuple(b.y0, b.y1, b.x0);
    });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        CoverBand& band = out[kept++] = out[i];
        if (i + 1 < out.size()) {
            const CoverBand& next = out[i + 1];
            if (next.y0 == band.y0 && next.y1 == band.y1 && next.x0 == band.x1 && next.x1 - next.x0 == 1) {
                band.right_x = next.x0;
                band.x1 = next.x1;
                band.right_low = next.low;
                band.right_mid = next.mid;
                band.right_high = next.high;
                ++i;
            }
        }
    }
    out.resize(kept);
}
