// The plot widget's arithmetic, without a window: pan and zoom keep the data under the
// pointer, a box zooms to what it covers, the nearest point is found within reach, and a
// long series is thinned to what its pixels can show.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "plot_math.h"
#include "plot_series.h"

namespace {
// A 100 x 100 pixel area at (0, 0) over [0, 10] on both axes.
PlotFrame Square(bool invert_x = false) {
    PlotFrame f;
    f.x = {0, 10};
    f.y = {0, 10};
    f.left = 0;
    f.top = 0;
    f.right = 100;
    f.bottom = 100;
    f.invert_x = invert_x;
    return f;
}
}  // namespace

TEST(PlotMath, PanAndZoomKeepTheDataUnderThePointer) {
    PlotRange x, y;
    // Dragged 10 px right and 10 px down: the data moves with the pointer.
    PanRanges(Square(), 10, 10, x, y);
    EXPECT_DOUBLE_EQ(x.min, -1);
    EXPECT_DOUBLE_EQ(x.max, 9);
    EXPECT_DOUBLE_EQ(y.min, 1);  // y grows upwards: dragging down shows higher values
    EXPECT_DOUBLE_EQ(y.max, 11);
    PanRanges(Square(true), 10, 0, x, y);  // an inverted axis pans the other way
    EXPECT_DOUBLE_EQ(x.min, 1);
    EXPECT_DOUBLE_EQ(x.max, 11);

    // One notch in at (20, 50): the range shrinks by 0.9 about the data at the pointer.
    const PlotFrame f = Square();
    const double x_at = f.FromX(20), y_at = f.FromY(50);
    ZoomRanges(f, 20, 50, 1, x, y);
    EXPECT_NEAR(x.max - x.min, 9, 1e-12);
    PlotFrame zoomed = f;
    zoomed.x = x;
    zoomed.y = y;
    EXPECT_NEAR(zoomed.FromX(20), x_at, 1e-12);
    EXPECT_NEAR(zoomed.FromY(50), y_at, 1e-12);
    ZoomRanges(zoomed, 20, 50, -1, x, y);  // and one notch out gives it back
    EXPECT_NEAR(x.min, 0, 1e-12);
    EXPECT_NEAR(x.max, 10, 1e-12);

    // A box from (25, 75) to (75, 25), drawn either way: the ranges it covers.
    for (const auto& [x0, y0, x1, y1] : {std::array<double, 4>{25, 75, 75, 25}, {75, 25, 25, 75}}) {
        BoxRanges(f, x0, y0, x1, y1, x, y);
        EXPECT_DOUBLE_EQ(x.min, 2.5);
        EXPECT_DOUBLE_EQ(x.max, 7.5);
        EXPECT_DOUBLE_EQ(y.min, 2.5);
        EXPECT_DOUBLE_EQ(y.max, 7.5);
    }
}

TEST(PlotMath, NearestPointTable) {
    const float ax[] = {1, 5, 9}, ay[] = {1, 5, 9};
    const float bx[] = {5, NAN, 6}, by[] = {6, 5, NAN};
    struct Case {
        const char* what;
        float px, py;
        bool b_hidden;
        int series, index;
    };
    // Pixel (50, 50) is the data (5, 5); (50, 40) is (5, 6).
    const Case cases[] = {
        {"on a point", 50, 50, false, 0, 1},
        {"the other series' point is nearer", 50, 41, false, 1, 0},
        {"a hidden series is passed over", 50, 41, true, 0, 1},
        {"nothing within 15 px", 30, 70, false, -1, -1},
        {"NaN points are passed over", 60, 55, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<PlotPoints> series = {{ax, ay, 3, false}, {bx, by, 3, c.b_hidden}};
        const NearestPoint p = FindNearestPoint(series, Square(), c.px, c.py, 15);
        EXPECT_EQ(p.series, c.series);
        EXPECT_EQ(p.index, c.index);
    }
}

TEST(PlotMath, ThinnedSeriesIsBoundedByThePixelsAndKeepsEachColumnsExtent) {
    // 10,000 points of a zigzag between 2 and 8 across the 100-pixel area.
    std::vector<float> xs, ys;
    for (int i = 0; i < 10000; ++i) {
        xs.push_back(static_cast<float>(i) / 1000.0f);
        ys.push_back(i % 2 ? 8.0f : 2.0f);
    }
    const ThinnedSeries t = ThinSeries({xs.data(), ys.data(), 10000, false}, Square(), true, true);
    EXPECT_LE(t.segments.size(), 2u * 100u + 2u);
    // Markers: one a column at most, and none within 2 px of the last: one in two columns.
    EXPECT_GE(t.markers.size(), 49u);
    EXPECT_LE(t.markers.size(), 51u);
    // Every column's vertical segment spans the zigzag's whole height: 2 to 8 is y 80 to 20.
    int columns = 0;
    for (const auto& [a, b] : t.segments)
        if (a.x == b.x) {
            ++columns;
            EXPECT_FLOAT_EQ(std::min(a.y, b.y), 20.0f);
            EXPECT_FLOAT_EQ(std::max(a.y, b.y), 80.0f);
        }
    EXPECT_GT(columns, 90);

    // A NaN leaves a gap: no segment joins the points on either side of it.
    const float gx[] = {1, 2, NAN, 8, 9}, gy[] = {1, 2, 5, 8, 9};
    const ThinnedSeries gap = ThinSeries({gx, gy, 5, false}, Square(), true, false);
    ASSERT_EQ(gap.segments.size(), 2u);
    EXPECT_FLOAT_EQ(gap.segments[0].second.x, 20.0f);
    EXPECT_FLOAT_EQ(gap.segments[1].first.x, 80.0f);
    EXPECT_TRUE(gap.markers.empty());
    // A segment wholly outside the area is left out; one that crosses it is kept.
    const float ox[] = {-5, -4, 5}, oy[] = {5, 5, 5};
    const ThinnedSeries outside = ThinSeries({ox, oy, 3, false}, Square(), true, false);
    ASSERT_EQ(outside.segments.size(), 1u);
    EXPECT_FLOAT_EQ(outside.segments[0].first.x, -40.0f);
    EXPECT_FLOAT_EQ(outside.segments[0].second.x, 50.0f);
}

// A log axis takes log10 of the values, NaN at or below zero; a run's own series are
// worked out once and kept (the same numbers at the same place the next frame), another
// series goes through the scratch vector.
TEST(PlotMath, LogValuesOfASeriesAreKept) {
    PlotSeries series;
    series.melt_composition = {{1, 10, 0, -2}};
    series.masses = {{100, 0.01f}};
    std::vector<float> scratch;
    const float* melt = series.LogOf(series.melt_composition[0], 4, scratch);
    ASSERT_NE(melt, scratch.data());
    EXPECT_FLOAT_EQ(melt[0], 0);
    EXPECT_FLOAT_EQ(melt[1], 1);
    EXPECT_TRUE(std::isnan(melt[2]));
    EXPECT_TRUE(std::isnan(melt[3]));
    EXPECT_EQ(series.LogOf(series.melt_composition[0], 4, scratch), melt) << "worked out again";
    const float* masses = series.LogOf(series.masses[0], 2, scratch);
    EXPECT_FLOAT_EQ(masses[0], 2);
    EXPECT_FLOAT_EQ(masses[1], -2);
    const std::vector<float> other = {1000, 0.1f, 5};
    const float* foreign = series.LogOf(other, 2, scratch);
    EXPECT_EQ(foreign, scratch.data());
    ASSERT_EQ(scratch.size(), 2u);
    EXPECT_FLOAT_EQ(foreign[0], 3);
    EXPECT_FLOAT_EQ(foreign[1], -1);
}
