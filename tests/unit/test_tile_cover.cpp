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

namespace {

constexpr int kW = 64, kH = 40;
const glm::vec3 kBackground(32.0f / 255.0f, 85.0f / 255.0f, 125.0f / 255.0f);

struct Pixel {
    glm::vec3 colour{0.0f};
    double share = 0;  // of all tiles
};

std::vector<Pixel> Expected(const std::vector<CoverRect>& tiles) {
    std::vector<Pixel> out(static_cast<std::size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            Pixel& p = out[static_cast<std::size_t>(y) * kW + x];
            glm::dvec3 v(kBackground);
            for (const CoverRect& t : tiles) {
                const double w = std::max(0.0, std::min<double>(t.x1, x + 1) - std::max<double>(t.x0, x));
                const double h = std::max(0.0, std::min<double>(t.y1, y + 1) - std::max<double>(t.y0, y));
                v += w * h * (glm::dvec3(glm::vec3(t.colour)) - glm::dvec3(kBackground));
                p.share += w * h;
            }
            p.colour = glm::vec3(v);
        }
    return out;
}

// Checks what Compose made against the shares; returns the first faults found.
std::string Faults(const std::vector<CoverRect>& tiles) {
    TileCover cover;
    std::vector<CoverBand> out;
    cover.Compose(tiles, kBackground, out);
    const std::vector<Pixel> expected = Expected(tiles);
    std::vector<int> times(expected.size(), 0);
    std::vector<glm::vec3> got(expected.size());
    std::string faults;
    int count = 0;
    auto fault = [&](const std::string& what) {
        if (count++ < 5) faults += what + "\n";
    };
    for (const CoverBand& r : out) {
        if (r.x0 != std::floor(r.x0) || r.y0 != std::floor(r.y0) || r.x1 != std::floor(r.x1) ||
            r.y1 != std::floor(r.y1) || !(r.x1 > r.x0) || !(r.y1 > r.y0) || r.low.a != 1.0f || r.mid.a != 1.0f ||
            r.high.a != 1.0f) {
            fault("a rectangle not on whole pixels, or not opaque: " + std::to_string(r.x0) + "," +
                  std::to_string(r.y0) + " " + std::to_string(r.x1) + "," + std::to_string(r.y1));
            continue;
        }
        for (int y = std::max(0, static_cast<int>(r.y0)); y < std::min(kH, static_cast<int>(r.y1)); ++y)
            for (int x = std::max(0, static_cast<int>(r.x0)); x < std::min(kW, static_cast<int>(r.x1)); ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * kW + x;
                ++times[i];
                got[i] = glm::vec3(y == static_cast<int>(r.y0) ? r.low : y == static_cast<int>(r.y1) - 1 ? r.high : r.mid);
            }
    }
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * kW + x;
            const std::string at = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            // A pixel a tile touches by a hair may be drawn (as the background) or not.
            if (times[i] > 1 || (times[i] == 0 && expected[i].share > 1e-6)) {
                fault(at + " covered " + std::to_string(times[i]) + " times");
                continue;
            }
            if (times[i] == 1)
                for (int c = 0; c < 3; ++c)
                    if (std::fabs(got[i][c] - expected[i].colour[c]) > 1e-5f)
                        fault(at + " channel " + std::to_string(c) + ": " + std::to_string(got[i][c] * 255) +
                              " where its shares give " + std::to_string(expected[i].colour[c] * 255));
        }
    return faults;
}

glm::vec4 C(float r, float g, float b) { return {r, g, b, 1.0f}; }

// A tiling of [x0, x1) x [y0, y1) cut at random, on and off whole pixels.
void Cut(std::mt19937& random, float x0, float y0, float x1, float y1, int depth, std::vector<CoverRect>& out) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const bool across = unit(random) < 0.5f;
    const float length = across ? x1 - x0 : y1 - y0;
    if (depth == 0 || length < 0.3f) {
        out.push_back({x0, y0, x1, y1, C(unit(random), unit(random), unit(random))});
        return;
    }
    float at = (across ? x0 : y0) + length * (0.05f + 0.9f * unit(random));
    if (unit(random) < 0.3f) at = std::round(at);
    if (!(at > (across ? x0 : y0)) || !(at < (across ? x1 : y1))) at = (across ? x0 + x1 : y0 + y1) / 2;
    if (across) {
        Cut(random, x0, y0, at, y1, depth - 1, out);
        Cut(random, at, y0, x1, y1, depth - 1, out);
    } else {
        Cut(random, x0, y0, x1, at, depth - 1, out);
        Cut(random, x0, at, x1, y1, depth - 1, out);
    }
}

}  // namespace

TEST(TileCover, EachPixelTakesTheSharesOfTheTilesOverIt) {
    const glm::vec4 a = C(0.9f, 0.2f, 0.1f), b = C(0.1f, 0.8f, 0.3f), c = C(0.0f, 0.0f, 0.0f), d = C(1.0f, 1.0f, 0.9f);
    const struct {
        const char* what;
        std::vector<CoverRect> tiles;
    } cases[] = {
        {"one tile, on whole pixels", {{4.0f, 3.0f, 30.0f, 20.0f, a}}},
        {"one tile, off them", {{4.3f, 3.6f, 30.2f, 20.9f, a}}},
        {"a tile within one pixel", {{4.3f, 3.6f, 4.7f, 3.9f, b}}},
        {"side by side over the same rows",
         {{3.3f, 4.6f, 20.7f, 30.2f, a}, {20.7f, 4.6f, 41.25f, 30.2f, b}, {41.25f, 4.6f, 60.5f, 30.2f, c}}},
        {"side by side over other rows",
         {{3.3f, 4.6f, 20.7f, 30.2f, a}, {20.7f, 9.4f, 41.25f, 36.8f, b}, {41.25f, 2.1f, 60.5f, 12.5f, d}}},
        {"a tile narrower than a pixel between two", {{2.5f, 5.5f, 20.2f, 30.5f, a}, {20.2f, 5.5f, 20.7f, 30.5f, d},
                                                      {20.7f, 5.5f, 40.4f, 30.5f, b}}},
        {"two stacked beside one, sharing its column",
         {{4.0f, 3.0f, 30.4f, 20.0f, a}, {30.4f, 3.0f, 50.6f, 11.3f, b}, {30.4f, 11.3f, 50.6f, 20.0f, c},
          {50.6f, 3.0f, 62.0f, 20.0f, d}}},
        {"four corners in one pixel",
         {{2.0f, 2.0f, 10.5f, 10.5f, a}, {10.5f, 2.0f, 20.0f, 10.5f, b}, {2.0f, 10.5f, 10.5f, 20.0f, c},
          {10.5f, 10.5f, 20.0f, 20.0f, d}}},
        {"stacked", {{5.2f, 2.2f, 58.8f, 17.7f, b}, {5.2f, 17.7f, 58.8f, 38.1f, a}}},
        {"slivers", {{10.2f, 10.2f, 10.9f, 30.0f, a}, {10.9f, 10.2f, 11.1f, 30.0f, b}, {11.1f, 10.2f, 30.0f, 10.6f, d}}},
        {"empty and reversed tiles drawn as nothing", {{5.0f, 5.0f, 5.0f, 9.0f, a}, {9.0f, 5.0f, 7.0f, 9.0f, b}}},
        {"beyond the pixels shown", {{-10.5f, -3.2f, 80.7f, 12.4f, a}, {-10.5f, 12.4f, 80.7f, 50.9f, b}}},
    };
    for (const auto& cs : cases) EXPECT_EQ(Faults(cs.tiles), "") << cs.what;
}

TEST(TileCover, RandomTilingsCoverEachPixelOnceAtItsShares) {
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
        std::vector<CoverRect> tiles;
        Cut(random, 1.7f, 2.3f, 61.4f, 37.8f, 2 + i % 6, tiles);
        const std::string faults = Faults(tiles);
        ASSERT_EQ(faults, "") << "tiling " << i << " of " << tiles.size() << " tiles";
    }
}
