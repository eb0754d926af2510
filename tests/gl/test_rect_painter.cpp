// The painter's tiles against their shares computed here: shapes that tile a part of the
// chamber (they meet, never overlap) give each pixel the background plus each tile's share
// of (its colour - the background), however their edges fall: side by side over the same
// rows or others, a tile narrower than a pixel between two, stacked, at the background.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gl_context.h"
#include "rect_painter.h"

namespace {

constexpr int kW = 64, kH = 40;

// Each pixel's colour, RGB rows bottom first (GL's), as the shares of the tiles give it.
std::vector<float> Expected(const std::vector<CoverRect>& tiles, const float background[3]) {
    std::vector<float> out(static_cast<std::size_t>(kW) * kH * 3);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int c = 0; c < 3; ++c) {
                double v = background[c];
                for (const CoverRect& t : tiles) {
                    const double w = std::max(0.0, std::min<double>(t.x1, x + 1) - std::max<double>(t.x0, x));
                    const double h = std::max(0.0, std::min<double>(t.y1, y + 1) - std::max<double>(t.y0, y));
                    v += w * h * (t.colour[c] - background[c]);
                }
                out[(static_cast<std::size_t>(y) * kW + x) * 3 + c] = static_cast<float>(v);
            }
    return out;
}

glm::vec4 C(float r, float g, float b) { return {r, g, b, 1.0f}; }

}  // namespace

TEST(RectPainterTest, TilesTakeTheirSharesOfEachPixel) {
    GLContext gl(kW, kH);
    ASSERT_TRUE(gl.ok()) << "no OpenGL 3.3 context";
    RectPainter painter;
    painter.Initialize();
    const float background[3] = {32.0f / 255.0f, 85.0f / 255.0f, 125.0f / 255.0f};
    const glm::vec4 a = C(0.9f, 0.2f, 0.1f), b = C(0.1f, 0.8f, 0.3f), c = C(0.0f, 0.0f, 0.0f), d = C(1.0f, 1.0f, 0.9f);
    const struct {
        const char* what;
        std::vector<CoverRect> tiles;
    } cases[] = {
        {"side by side over the same rows",
         {{3.3f, 4.6f, 20.7f, 30.2f, a}, {20.7f, 4.6f, 41.25f, 30.2f, b}, {41.25f, 4.6f, 60.5f, 30.2f, c}}},
        {"side by side over other rows",
         {{3.3f, 4.6f, 20.7f, 30.2f, a}, {20.7f, 9.4f, 41.25f, 36.8f, b}, {41.25f, 2.1f, 60.5f, 12.5f, d}}},
        {"a tile narrower than a pixel between two", {{2.5f, 5.5f, 20.2f, 30.5f, a}, {20.2f, 5.5f, 20.7f, 30.5f, d},
                                                      {20.7f, 5.5f, 40.4f, 30.5f, b}}},
        {"two beside one, on whole pixels and not",
         {{4.0f, 3.0f, 30.0f, 20.0f, a}, {30.0f, 3.0f, 50.6f, 11.3f, b}, {30.0f, 11.3f, 50.6f, 20.0f, c},
          {50.6f, 3.0f, 62.0f, 20.0f, d}}},
        {"stacked", {{5.2f, 2.2f, 58.8f, 17.7f, b}, {5.2f, 17.7f, 58.8f, 38.1f, a}}},
        {"slivers", {{10.2f, 10.2f, 10.9f, 30.0f, a}, {10.9f, 10.2f, 11.1f, 30.0f, b}, {11.1f, 10.2f, 30.0f, 10.6f, d}}},
    };
    const int viewport[4] = {0, 0, kW, kH};
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.what);
        gl.Begin(background[0], background[1], background[2]);
        glViewport(0, 0, kW, kH);
        painter.Tiles(cs.tiles, background, viewport);
        const std::vector<unsigned char> drawn = gl.ReadAll();
        const std::vector<float> expected = Expected(cs.tiles, background);
        int wrong = 0;
        for (int i = 0; i < kW * kH; ++i)
            for (int k = 0; k < 3; ++k) {
                const float got = drawn[static_cast<std::size_t>(i) * 4 + k] / 255.0f;
                if (std::fabs(got - expected[static_cast<std::size_t>(i) * 3 + k]) > 2.0f / 255.0f && wrong++ < 5)
                    ADD_FAILURE() << "pixel (" << i % kW << ", " << i / kW << ") channel " << k << ": " << got * 255
                                  << " where its shares give " << expected[static_cast<std::size_t>(i) * 3 + k] * 255;
            }
    }
}
