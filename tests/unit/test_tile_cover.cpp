// Tiles worked out as bands on whole pixels, against each pixel's shares computed here one
// pixel at a time: every pixel a tile touches is covered once, in the background plus each
// tile's share of (its colour - the background).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tile_cover.h"
#include "tile_layouts.h"

namespace {

constexpr int kW = tiles::kWidth, kH = tiles::kHeight;
const glm::vec3 kBackground(32.0f / 255.0f, 85.0f / 255.0f, 125.0f / 255.0f);

// Checks what Compose made against the shares; returns the first faults found.
std::string Faults(const std::vector<CoverRect>& tiles) {
    TileCover cover;
    std::vector<CoverBand> out;
    cover.Compose(tiles, kBackground, out);
    // Both arrays hold one entry per pixel, row by row. times counts the rectangles drawn over a
    // pixel, so a gap shows as 0 and an overlap as 2 or more.
    std::vector<int> times(static_cast<std::size_t>(kW) * kH, 0);
    std::vector<glm::vec3> got(times.size());
    std::string faults;
    int count = 0;
    // Only the first five faults are written out, so that a badly broken cover does not flood the
    // test output. An empty result means that no fault was found.
    auto fault = [&](const std::string& what) {
        if (count++ < 5) faults += what + "\n";
    };
    for (const CoverBand& r : out) {
        // Corners on whole pixels make the casts to int below exact. The negated comparisons
        // refuse empty and reversed rectangles.
        if (r.x0 != std::floor(r.x0) || r.y0 != std::floor(r.y0) || r.x1 != std::floor(r.x1) ||
            r.y1 != std::floor(r.y1) || !(r.x1 > r.x0) || !(r.y1 > r.y0) || r.low.a != 1.0f || r.mid.a != 1.0f ||
            r.high.a != 1.0f) {
            fault("a rectangle not on whole pixels, or not opaque: " + std::to_string(r.x0) + "," +
                  std::to_string(r.y0) + " " + std::to_string(r.x1) + "," + std::to_string(r.y1));
            continue;
        }
        // The loops are clipped to the canvas, but the row choice below compares with the
        // unclipped y0 and y1, so a clipped band keeps its own first and last rows.
        for (int y = std::max(0, static_cast<int>(r.y0)); y < std::min(kH, static_cast<int>(r.y1)); ++y)
            for (int x = std::max(0, static_cast<int>(r.x0)); x < std::min(kW, static_cast<int>(r.x1)); ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * kW + x;
                ++times[i];
                // With right_x at 10, pixel 9 takes the left colours and pixel 10 the right ones.
                const bool right = static_cast<float>(x) >= r.right_x;
                const glm::vec4& low = right ? r.right_low : r.low;
                const glm::vec4& mid = right ? r.right_mid : r.mid;
                const glm::vec4& high = right ? r.right_high : r.high;
                // The first row takes low, the last high and those between mid. In a band one row
                // tall both tests match, and low wins.
                got[i] = glm::vec3(y == static_cast<int>(r.y0) ? low : y == static_cast<int>(r.y1) - 1 ? high : mid);
            }
    }
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * kW + x;
            const std::string at = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            double share = 0;
            const glm::dvec3 expected = tiles::Shares(tiles, kBackground, x, y, &share);
            // A pixel a tile touches by a hair may be drawn (as the background) or not.
            if (times[i] > 1 || (times[i] == 0 && share > 1e-6)) {
                fault(at + " covered " + std::to_string(times[i]) + " times");
                continue;
            }
            // An uncovered pixel has no colour to compare. The tolerance of 1e-5 is about 0.003 of
            // a step on the 0 to 255 scale.
            if (times[i] == 1)
                for (int c = 0; c < 3; ++c)
                    if (std::fabs(got[i][c] - expected[c]) > 1e-5)
                        fault(at + " channel " + std::to_string(c) + ": " + std::to_string(got[i][c] * 255) +
                              " where its shares give " + std::to_string(expected[c] * 255));
        }
    return faults;
}

glm::vec4 C(float r, float g, float b) { return {r, g, b, 1.0f}; }

// A tiling of [x0, x1) x [y0, y1) cut at random, on and off whole pixels.
void Cut(std::mt19937& random, float x0, float y0, float x1, float y1, int depth, std::vector<CoverRect>& out) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const bool across = unit(random) < 0.5f;
    const float length = across ? x1 - x0 : y1 - y0;
    // Each level at most doubles the tiles, and a side under 0.3 pixels is not cut further.
    if (depth == 0 || length < 0.3f) {
        out.push_back({x0, y0, x1, y1, C(unit(random), unit(random), unit(random))});
        return;
    }
    // The cut falls between 5 % and 95 % of the side: from 1.7 to 61.4, between about 4.7 and
    // 58.4.
    float at = (across ? x0 : y0) + length * (0.05f + 0.9f * unit(random));
    if (unit(random) < 0.3f) at = std::round(at);
    // Rounding can push the cut out of the tile: between 2.1 and 2.6, a cut at 2.4 rounds to 2, so
    // the middle, 2.35, is taken.
    if (!(at > (across ? x0 : y0)) || !(at < (across ? x1 : y1))) at = (across ? x0 + x1 : y0 + y1) / 2;
    if (across) {
        // Both halves get the same value as their common edge, so the tiling has neither gaps nor
        // overlaps.
        Cut(random, x0, y0, at, y1, depth - 1, out);
        Cut(random, at, y0, x1, y1, depth - 1, out);
    } else {
        Cut(random, x0, y0, x1, at, depth - 1, out);
        Cut(random, x0, at, x1, y1, depth - 1, out);
    }
}

}  // namespace

TEST(TileCover, EachPixelTakesTheSharesOfTheTilesOverIt) {
    for (const tiles::Layout& layout : tiles::Layouts()) EXPECT_EQ(Faults(layout.tiles), "") << layout.what;
}

TEST(TileCover, RandomTilingsCoverEachPixelOnceAtItsShares) {
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
        std::vector<CoverRect> tiles;
        // Depths run from 2 to 7, so a tiling has at most 128 tiles.
        Cut(random, 1.7f, 2.3f, 61.4f, 37.8f, 2 + i % 6, tiles);
        const std::string faults = Faults(tiles);
        ASSERT_EQ(faults, "") << "tiling " << i << " of " << tiles.size() << " tiles";
    }
}
