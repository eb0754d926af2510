#pragma once
// Tilings of a 64 x 40 pixel frame chosen for where their edges fall, and each pixel's
// colour as the tiles' shares give it: shared by the tests of tiles worked out on the CPU
// and of tiles drawn by GL.

#include <algorithm>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "pile_raster.h"

namespace tiles {

constexpr int kWidth = 64, kHeight = 40;

struct Layout {
    const char* what;
    std::vector<CoverRect> tiles;
};

inline std::vector<Layout> Layouts() {
    const glm::vec4 a(0.9f, 0.2f, 0.1f, 1.0f), b(0.1f, 0.8f, 0.3f, 1.0f), c(0.0f, 0.0f, 0.0f, 1.0f),
        d(1.0f, 1.0f, 0.9f, 1.0f);
    return {
        {"one tile, on whole pixels", {{4.0f, 3.0f, 30.0f, 20.0f, a}}},
        {"one tile, off them", {{4.3f, 3.6f, 30.2f, 20.9f, a}}},
        {"a tile within one pixel", {{4.3f, 3.6f, 4.7f, 3.9f, b}}},
        {"side by side over the same rows",
         {{3.3f, 4.6f, 20.7f, 30.2f, a}, {20.7f, 4.6f, 41.25f, 30.2f, b}, {41.25f, 4.6f, 60.5f, 30.2f, c}}},
        {"side by side over other rows",
         {{3.3f, 4.6f, 20.7f, 30.2f, a}, {20.7f, 9.4f, 41.25f, 36.8f, b}, {41.25f, 2.1f, 60.5f, 12.5f, d}}},
        {"a tile narrower than a pixel between two",
         {{2.5f, 5.5f, 20.2f, 30.5f, a}, {20.2f, 5.5f, 20.7f, 30.5f, d}, {20.7f, 5.5f, 40.4f, 30.5f, b}}},
        {"two beside one, on whole pixels and not",
         {{4.0f, 3.0f, 30.0f, 20.0f, a}, {30.0f, 3.0f, 50.6f, 11.3f, b}, {30.0f, 11.3f, 50.6f, 20.0f, c},
          {50.6f, 3.0f, 62.0f, 20.0f, d}}},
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
}

// Pixel (x, y) (y up) as the tiles' shares give it over `background`; `share` their sum.
inline glm::dvec3 Shares(const std::vector<CoverRect>& tiles, const glm::vec3& background, int x, int y,
                         double* share = nullptr) {
    glm::dvec3 v(background);
    double sum = 0;
    for (const CoverRect& t : tiles) {
        const double w = std::max(0.0, std::min<double>(t.x1, x + 1) - std::max<double>(t.x0, x));
        const double h = std::max(0.0, std::min<double>(t.y1, y + 1) - std::max<double>(t.y0, y));
        v += w * h * (glm::dvec3(glm::vec3(t.colour)) - glm::dvec3(background));
        sum += w * h;
    }
    if (share) *share = sum;
    return v;
}

}  // namespace tiles
