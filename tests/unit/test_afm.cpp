// The AFM ternary: a composition's place in the triangle, and the side of the Irvine &
// Baragar (1971) boundary that typical lavas of each series fall on.

#include <gtest/gtest.h>

#include <cmath>

#include "afm.h"

TEST(Afm, CompositionsArePlacedInTheTriangle) {
    const struct {
        double a, f, m, x, y;
    } cases[] = {
        {1, 0, 0, 0, 0},                          // A's corner
        {0, 0, 5, 100, 0},                        // M's corner, whatever the units
        {0, 2, 0, 50, 86.6025},                   // F's corner
        {1, 1, 1, 50, 28.8675},                   // the middle
        {2, 6, 2, 20 + 30, 60 * 0.8660254},      // F = 60 %, M = 20 %
    };
    for (const auto& c : cases) {
        const TernaryXY p = AfmPlace(c.a, c.f, c.m);
        EXPECT_NEAR(p.x, c.x, 1e-3) << c.a << " " << c.f << " " << c.m;
        EXPECT_NEAR(p.y, c.y, 1e-3) << c.a << " " << c.f << " " << c.m;
    }
    // Nothing to place: all zero, a negative part, not a number.
    for (const TernaryXY p : {AfmPlace(0, 0, 0), AfmPlace(-1, 2, 3), AfmPlace(std::nan(""), 2, 3)})
        EXPECT_TRUE(std::isnan(p.x) && std::isnan(p.y));
}

TEST(Afm, LavasFallOnTheirSeriesSide) {
    const struct {
        double alkalis, feot, mgo;
        bool tholeiitic;
        const char* what;
    } cases[] = {
        {3.0, 12.0, 7.0, true, "tholeiitic basalt"},
        {3.5, 15.0, 5.0, true, "ferrobasalt"},
        {5.5, 10.0, 2.5, true, "icelandite"},
        {3.3, 9.0, 8.0, false, "calc-alkaline basalt"},
        {5.5, 6.0, 3.5, false, "calc-alkaline andesite"},
        {8.0, 2.0, 0.3, false, "rhyolite"},
        {2.0, 10.0, 30.0, false, "picrite, past the boundary's end towards M"},
    };
    for (const auto& c : cases) EXPECT_EQ(IsTholeiitic(c.alkalis, c.feot, c.mgo), c.tholeiitic) << c.what;
    EXPECT_FALSE(IsTholeiitic(0, 0, 0));
}
