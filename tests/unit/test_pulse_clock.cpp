// The pulse of pixel mode moves on at most 15 times a second: the times of one tick share
// a clock, and a second holds 15 of them.

#include <gtest/gtest.h>

#include <set>

#include "chamber_renderer.h"

TEST(PulseClock, FifteenTicksASecond) {
    const struct {
        double a, b;
        bool same;
    } cases[] = {{10.0, 10.066, true}, {10.0, 10.067, false}, {10.06, 10.07, false}, {0, 0.01, true}, {3.2, 3.2, true}};
    for (const auto& c : cases) EXPECT_EQ(PulseClock(c.a) == PulseClock(c.b), c.same) << c.a << " " << c.b;
    std::set<double> ticks;
    for (int ms = 0; ms < 1000; ++ms) ticks.insert(PulseClock(6.0 + ms / 1000.0));
    EXPECT_EQ(ticks.size(), 15u);
    EXPECT_LE(PulseClock(7.3), 7.3);
}
