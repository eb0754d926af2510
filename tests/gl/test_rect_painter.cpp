// The painter's tiles against their shares computed here: shapes that tile a part of the
// chamber (they meet, never overlap) give each pixel the background plus each tile's share
// of (its colour - the background), however their edges fall (the layouts of
// tile_layouts.h): each pixel within its rounding to 8 bits.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gl_context.h"
#include "rect_painter.h"
#include "tile_layouts.h"

namespace {

constexpr int kW = tiles::kWidth, kH = tiles::kHeight;

}  // namespace

TEST(RectPainterTest, TilesTakeTheirSharesOfEachPixel) {
    GLContext gl(kW, kH);
    ASSERT_TRUE(gl.ok()) << "no OpenGL 3.3 context";
    RectPainter painter;
    painter.Initialize();
    const float background[3] = {32.0f / 255.0f, 85.0f / 255.0f, 125.0f / 255.0f};
    const int viewport[4] = {0, 0, kW, kH};
    const glm::vec3 under(background[0], background[1], background[2]);
    for (const tiles::Layout& cs : tiles::Layouts()) {
        SCOPED_TRACE(cs.what);
        gl.Begin(background[0], background[1], background[2]);
        glViewport(0, 0, kW, kH);
        painter.Tiles(cs.tiles, background, viewport);
        const std::vector<unsigned char> drawn = gl.ReadAll();
        int wrong = 0;
        for (int i = 0; i < kW * kH; ++i) {
            const glm::dvec3 expected = tiles::Shares(cs.tiles, under, i % kW, i / kW);
            // Worked out exactly, a pixel is off by no more than its rounding to 8 bits.
            for (int k = 0; k < 3; ++k) {
                const double got = drawn[static_cast<std::size_t>(i) * 4 + k] / 255.0;
                if (std::fabs(got - expected[k]) > 0.5 / 255.0 + 1e-4 && wrong++ < 5)
                    ADD_FAILURE() << "pixel (" << i % kW << ", " << i / kW << ") channel " << k << ": " << got * 255
                                  << " where its shares give " << expected[k] * 255;
            }
        }
    }
}
