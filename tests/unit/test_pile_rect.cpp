// The rectangle the cached pile is copied into, for any height a workbook can hold.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pile_rect.h"

TEST(PileRect, ExtremeHeightsStayInsideTheFramebuffer) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    const ChamberFrame frame(1366, 768);
    // At 1366 x 768 the floor (y 0) is at window row 758 and 100 model units are 61.8 rows;
    // the chamber spans columns 10..683.
    struct Case {
        const char* what;
        // Model y grows downward, so a top of -100 lies above a floor of 0. An under of -inf
        // stands for no shape reaching into the pile.
        float top, floor, under;
        bool empty;
        int row0, row1;
        bool depth;
        int depth_row0;
    };
    // Expected rows count up from the window's bottom, with one pixel to spare on each side. The
    // floor gives 768 - 758 = 10, less 1 is row0 9; a top of -100 gives 10 + 61.8 = 71.8, rounded
    // up plus 1 is row1 73; an under of -50 gives 40.9, rounded down less 1 is depth_row0 39.
    const Case cases[] = {
        {"nothing piled", 0, 0, -inf, true, 0, 0, false, 0},
        {"100 units", -100, 0, -inf, false, 9, 73, false, 0},
        {"a shape reaching 50 units into it", -100, 0, -50, false, 9, 73, true, 39},
        {"a shape below the floor", -100, 0, inf, false, 9, 73, true, 9},
        {"a total 6e29 times the magma", -9e29f, 0, -inf, false, 9, 768, false, 0},
        {"an infinite top", -inf, 0, -inf, false, 9, 768, false, 0},
        {"a top of 1e-30", -1e-30f, 0, -inf, false, 9, 11, false, 0},
        {"a pile below the window", 1e30f, 2e30f, -inf, false, 0, 0, false, 0},
        {"no top", nan, 0, -inf, true, 0, 0, false, 0},
        {"no floor", -100, nan, -inf, true, 0, 0, false, 0},
        {"no lowest shape", -100, 0, nan, false, 9, 73, false, 0},
    };
    for (const Case& c : cases) {
        const PileRect r = PileBlitRect(frame, 1366, 768, c.top, c.floor, c.under);
        EXPECT_EQ(r.empty, c.empty) << c.what;
        // The zeros in the empty cases are fillers, not expected rows. A pile below the window is
        // not flagged empty: its rows close up to 0..0.
        if (c.empty) continue;
        EXPECT_EQ(r.row0, c.row0) << c.what;
        EXPECT_EQ(r.row1, c.row1) << c.what;
        EXPECT_EQ(r.col0, 9) << c.what;
        EXPECT_EQ(r.col1, 684) << c.what;
        EXPECT_EQ(r.depth, c.depth) << c.what;
        // Without depth, depth_row0 has no expected value.
        if (c.depth) {
            EXPECT_EQ(r.depth_row0, c.depth_row0) << c.what;
        }
    }
}

TEST(PileRect, DegenerateFramesGiveEmptyRows) {
    // The frame has no height, no width or a huge size while the window stays 1366 x 768, so the
    // bounds checked are the window's.
    for (const ChamberFrame& frame : {ChamberFrame(1366, 0), ChamberFrame(0, 768), ChamberFrame(1e30f, 1e30f)}) {
        const PileRect r = PileBlitRect(frame, 1366, 768, -100, 0, -50);
        EXPECT_GE(r.row0, 0);
        EXPECT_LE(r.row1, 768);
        EXPECT_GE(r.col0, 0);
        EXPECT_LE(r.col1, 1366);
    }
}

TEST(PileRect, ClampToPixelsTable) {
    const double inf = std::numeric_limits<double>::infinity();
    // Fractions are cut, not rounded (12.9 gives 12), and most itself can be returned. NaN gives
    // 0; converting it, or a value beyond int's range, straight to int would be undefined.
    const struct {
        double v;
        int most, expected;
    } cases[] = {{-1, 768, 0}, {0, 768, 0}, {12.9, 768, 12}, {768, 768, 768}, {1e32, 768, 768},
                 {inf, 768, 768}, {-inf, 768, 0}, {std::nan(""), 768, 0}};
    for (const auto& c : cases) EXPECT_EQ(ClampToPixels(c.v, c.most), c.expected) << c.v;
}
