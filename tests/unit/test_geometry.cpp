// The chamber geometry built from hostile runs: placement ends and stays bounded, a
// hidden wallrock is not drawn.

#include <gtest/gtest.h>

#include <memory>

#include "block_geometry.h"
#include "fixture.h"
#include "run_generator.h"
#include "phase_colors.h"
#include "pixel_geometry.h"
#include "run.h"

namespace {

// Three FC steps crystallising `step_mass` of olivine each; the last step's magma mass
// sets the drawing total and so the scale of the cells.
Run CrystallisingRun(double final_magma, double step_mass = 50.0) {
    Run run;
    for (int s = 1; s <= 3; ++s) {
        VarnokState state;
        state.step = s;
        state.m_magma = s == 3 ? final_magma : 200.0;
        state.m_melt = state.m_magma;
        state.m_cumulate_total = step_mass * s;
        state.cumulate_phases.emplace("olivine {1}", std::make_pair(step_mass, step_mass * s));
        run.steps.emplace(s, state);
    }
    run.max_mass = static_cast<float>(final_magma);
    return run;
}

}  // namespace

// A tiny final mass makes cells absurdly small: placement must still end, and the pile
// must stay bounded (columns stop at twice the chamber's height).
TEST(PixelGeometry, AbsurdlySmallCellsStayBounded) {
    PhaseColors colors;
    for (double final_magma : {1e-6, 1e-3, 1e-12}) {
        SCOPED_TRACE(final_magma);
        const PixelGeometry g = BuildPixelGeometry(CrystallisingRun(final_magma), colors);
        ASSERT_EQ(g.cumulate.size(), 1u);
        const std::size_t quads = g.cumulate[0].mesh.indices.size() / 6;
        EXPECT_GT(quads, 0u);
        EXPECT_LE(quads, 50u * (2000 / 25 + 2) + 3 * 50u);
        for (const Column& c : g.columns) EXPECT_LE(c.cumulate_height, 2000.0f + 25.0f);
        EXPECT_EQ(g.cumulate[0].index_count_by_step.back(), g.cumulate[0].mesh.indices.size());
    }
}

// An ordinary scale places each step's mass in whole while melt lasts: 20 g is
// 20 / (200 / 2000) cells of 25 units.
TEST(PixelGeometry, OrdinaryScalePlacesTheWholeMass) {
    PhaseColors colors;
    const PixelGeometry g = BuildPixelGeometry(CrystallisingRun(200.0, 20.0), colors);
    double height = 0;
    for (const Column& c : g.columns) height += c.cumulate_height;
    EXPECT_NEAR(height, 3 * 20.0 / (200.0 / 2000.0) * 25.0, 1e-2);
}

// A long generated run in balance: at every step the pixel pile holds the sum of the
// cumulate step masses so far within one cell, and the melt standing on it (crystals and
// exsolved fluid taken out) never rises above the chamber.
TEST(PixelGeometry, PileHoldsTheStepMassesAndMeltStaysInside) {
    fixture::TempDir dir;
    fixture::Model model;
    const std::string path = dir.File("long.xlsx");
    ASSERT_TRUE(gen::WriteRun(path, 2000));
    ASSERT_TRUE(model.Load(path));
    const PixelGeometry g = BuildPixelGeometry(model.run, model.colors);
    const double cell_mass = g.unit_mass;

    auto quad_height = [](const Mesh& m, std::size_t quad) {
        return std::fabs(m.vertices[quad * 20 + 1 + 5] - m.vertices[quad * 20 + 1]);  // bottom-left y - top-left y
    };
    double expected = 0;
    std::vector<std::size_t> quads_seen(g.cumulate.size(), 0);
    double pile = 0;
    int step = 0;
    for (const auto& [number, state] : model.run.steps) {
        for (const auto& [name, masses] : state.cumulate_phases)
            if (masses.first > 1e-5) expected += masses.first;
        for (std::size_t b = 0; b < g.cumulate.size(); ++b) {
            const std::size_t quads = g.cumulate[b].index_count_by_step[static_cast<std::size_t>(step)] / 6;
            for (; quads_seen[b] < quads; ++quads_seen[b]) pile += quad_height(g.cumulate[b].mesh, quads_seen[b]);
        }
        ASSERT_NEAR(pile / kCellHeight * cell_mass, expected, cell_mass) << "step " << number;

        // The melt's 50 quads of this step: their tops stay within the chamber's 1000 units.
        const Mesh melt = MeltColumns(g.melt, step + 1);
        ASSERT_EQ(melt.VertexCount(), 4u * kPixelColumns);
        const std::size_t first = 0;
        double melt_height = 0;
        for (std::size_t q = first; q < first + kPixelColumns; ++q) {
            ASSERT_GE(melt.vertices[q * 20 + 1], -1000.0f - 1e-3f) << "step " << number << " column " << q - first;
            melt_height += quad_height(melt, q);
        }
        // ... and hold the melt of the data, fluid and crystals taken out (resorbed
        // crystals, which the pile never gives back, aside).
        ASSERT_NEAR(melt_height / kCellHeight * cell_mass, state.m_melt, cell_mass + model.run.negative_phase_total)
            << "step " << number;
        ++step;
    }
    EXPECT_GT(expected, 50.0);
}

TEST(BlockGeometry, HiddenWallrockIsNotDrawn) {
    PhaseColors colors;
    ::Run run = CrystallisingRun(200.0);
    auto initial = std::make_shared<VarnokState>();
    initial->m_wallrock = 0;
    run.initial_wallrock = initial;
    for (auto& step : run.steps) step.second.m_wallrock = 0;
    run.wallrock_steps = {1};
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        run.wallrock_hidden = hidden;
        const BlockGeometry g = BuildBlockGeometry(run, colors);
        for (const BlockStep& s : g.steps) EXPECT_EQ(s.wallrock_quads, hidden ? 0u : 1u);
    }
}

// A run whose drawing would pass the budget is refused with both figures named, before
// anything is built; one within it is built.
TEST(BlockGeometry, DrawingBeyondItsBudgetIsRefused) {
    PhaseColors colors;
    const ::Run run = CrystallisingRun(200.0);
    const BlockGeometry built = BuildBlockGeometry(run, colors);
    ASSERT_EQ(built.steps.size(), run.steps.size());
    try {
        BuildBlockGeometry(run, colors, 1000);
        FAIL() << "built beyond the budget";
    } catch (const std::length_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("its " + std::to_string(run.steps.size()) + " steps would take some "), std::string::npos) << what;
        EXPECT_NE(what.find("more than the 0 MiB a drawing may take"), std::string::npos) << what;
    }
}

TEST(PixelGeometry, PlacementEndsWhenTheMeltIsUsedUp) {
    fixture::TempDir dir;
    fixture::Model reader;
    // 100 g of magma, then a step that crystallises far more than all the melt there is.
    fixture::Write(dir.File("a.xlsx"), {fixture::Header(),
                                        fixture::Row({4, "FC", {{7, "100.0"}, {8, "100.0"}}}),
                                        fixture::Row({5, "FC", {{7, "100.0"}, {8, "1.0"}, {26, "5000.0"}, {27, "5000.0"}}})});
    ASSERT_TRUE(reader.Load(dir.File("a.xlsx")));
    PixelGeometry g = BuildPixelGeometry(reader.run, reader.colors);
    // All melt became cumulate, no column holds more than its melt had.
    for (const Column& c : g.columns) {
        EXPECT_NEAR(c.magma_height, 0, 1e-3);
        EXPECT_NEAR(c.cumulate_height, 100.0f / g.unit_mass / 50 * 25, 0.01);
    }
}

TEST(BlockGeometry, NonNumberHeightsStayOutOfRanges) {
    fixture::TempDir dir;
    fixture::Model reader;
    // A step with no melt mass: heights are not numbers, but counts and ranges are.
    fixture::Write(dir.File("a.xlsx"), {fixture::Header(),
                                        fixture::Row({4, "FC", {{7, "100.0"}, {26, "-1.0"}, {28, "0.0"}}}),
                                        fixture::Row({5, "FC", {{7, "100.0"}, {8, "50.0"}}})});
    ASSERT_TRUE(reader.Load(dir.File("a.xlsx")));
    BlockGeometry b = BuildBlockGeometry(reader.run, reader.colors);
    ASSERT_EQ(b.steps.size(), 2u);
    EXPECT_EQ(b.steps[0].cumulate_quads, 1u);  // the zero-mass slice counts, the negative one does not
    EXPECT_EQ(b.steps[1].cumulate_first, 1u);
    EXPECT_EQ(b.blocks.indices.size(), b.blocks.VertexCount() / 4 * 6);
    PixelGeometry p = BuildPixelGeometry(reader.run, reader.colors);
    EXPECT_EQ(p.StepCount(), 2u);
}
