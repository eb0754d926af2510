// The run generator keeps the simulator's mass balance, whatever the run's length: the
// benchmarks and the bundled example stand on it.

#include <gtest/gtest.h>

#include <cmath>

#include "fixture.h"
#include "run_generator.h"

TEST(RunGenerator, KeepsTheMassBalance) {
    for (int steps : {150, 2000}) {
        SCOPED_TRACE(steps);
        fixture::TempDir dir;
        fixture::Model model;
        ASSERT_TRUE(gen::WriteRun(dir.File("run.xlsx"), steps));
        ASSERT_TRUE(model.Load(dir.File("run.xlsx")));
        ASSERT_EQ(model.run.StepCount(), steps);
        auto value = [](double v) { return std::isnan(v) ? 0.0 : v; };
        double previous_wallrock = model.run.initial_wallrock->m_wallrock;
        double added = 0;
        for (const auto& [number, s] : model.run.steps) {
            SCOPED_TRACE(number);
            // No negative masses.
            for (double m : {s.m_magma, s.m_melt, s.m_cumulate_total, s.m_fluid, s.m_wallrock, s.m_wallrock_melt,
                             s.m_wallrock_solid, s.m_wallrock_fluid})
                ASSERT_GE(value(m), 0.0);
            for (const auto& [name, mass] : s.wallrock_phases) ASSERT_GE(value(mass), 0.0) << name;
            // Magma = melt + cumulate + fluid (to the six decimals written; the reader moves
            // resorbed crystals into the cumulate total).
            ASSERT_NEAR(s.m_magma, value(s.m_melt) + value(s.m_cumulate_total) + value(s.m_fluid),
                        1e-5 + model.run.negative_phase_total);
            // Fluid a few percent of the magma.
            ASSERT_LE(value(s.m_fluid), 0.05 * s.m_magma);
            // The wallrock gives up what the magma assimilates, no more.
            if (s.event_type == EventAFC) {
                added += value(s.m_added_step);
                ASSERT_NEAR(previous_wallrock - s.m_wallrock, value(s.m_added_step), 1e-5);
                ASSERT_NEAR(value(s.m_added_total), added, 1e-4);
                previous_wallrock = s.m_wallrock;
            }
        }
        const VarnokState& last = model.run.Last();
        EXPECT_GT(value(last.m_fluid), 0.01 * last.m_magma);
        EXPECT_GT(added, 0.1 * model.run.initial_wallrock->m_wallrock);
    }
}

// Without wallrock: crystallisation and recharge alone, the balance kept as well.
TEST(RunGenerator, WithoutWallrock) {
    fixture::TempDir dir;
    fixture::Model model;
    ASSERT_TRUE(gen::WriteRun(dir.File("fc.xlsx"), 200, false));
    ASSERT_TRUE(model.Load(dir.File("fc.xlsx")));
    ASSERT_EQ(model.run.StepCount(), 200);
    EXPECT_FALSE(model.run.initial_wallrock);
    EXPECT_FALSE(model.run.has_wallrock);
    EXPECT_TRUE(model.run.wallrock_steps.empty());
    EXPECT_FALSE(model.run.recharge_steps.empty());
    auto value = [](double v) { return std::isnan(v) ? 0.0 : v; };
    for (const auto& [number, s] : model.run.steps) {
        EXPECT_NE(s.event_type, EventAFC) << number;
        ASSERT_NEAR(s.m_magma, value(s.m_melt) + value(s.m_cumulate_total) + value(s.m_fluid),
                    1e-5 + model.run.negative_phase_total)
            << number;
    }
}
