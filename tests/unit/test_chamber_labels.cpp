// The labels over the chamber: none overlaps another, the fluid disc or the controls,
// for the runs where they used to (a thin pile, a thin melt, no wallrock, a used-up
// wallrock, the smallest window).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "block_geometry.h"
#include "chamber_labels.h"

namespace {

// Text sizes as a font of fixed advance gives them: lines of 9 (large) or 8 (small)
// pixels a character, 23 or 20 pixels a line.
std::pair<float, float> Measure(const std::string& text, LabelFont font) {
    std::size_t lines = 1, longest = 0, current = 0;
    for (char c : text) {
        if (c == '\n') {
            ++lines;
            current = 0;
        } else {
            longest = std::max(longest, ++current);
        }
    }
    const bool large = font == LabelFont::Large;
    return {static_cast<float>(longest) * (large ? 9.0f : 8.0f), static_cast<float>(lines) * (large ? 23.0f : 20.0f)};
}

// Two steps: the second with these masses (g), a wallrock of `wallrock` g (none: -1),
// four cumulate and four wallrock phases, a recharge at step 2.
::Run TwoSteps(double cumulate, double melt, double fluid, double wallrock) {
    ::Run run;
    for (int s = 1; s <= 2; ++s) {
        VarnokState state;
        state.step = s;
        state.m_cumulate_total = cumulate;
        state.m_cumulate_step = cumulate / 2;
        state.m_melt = melt;
        state.m_fluid = fluid;
        state.m_magma = cumulate + melt + fluid;
        state.m_wallrock = std::max(0.0, wallrock);
        state.t_magma = 1034.5;
        state.t_wallrock = 612.25;
        state.t_recharge = 1200;
        for (const char* name : {"olivine {1}", "clinopyroxene {1}", "feldspar {1}", "spinel {1}"}) {
            state.cumulate_phases.emplace(name, std::make_pair(cumulate / 8, cumulate / 4));
            state.wallrock_phases.emplace(std::string("wr ") + name, state.m_wallrock / 4);
        }
        state.melt_composition.assign(16, 48.5);
        run.steps.emplace(s, state);
    }
    if (wallrock >= 0) {
        run.initial_wallrock = std::make_shared<VarnokState>(run.steps.at(1));
        run.wallrock_steps = {1, 2};
    }
    run.recharge_steps = {2};
    run.max_mass = static_cast<float>(run.Last().m_magma + std::max(0.0, wallrock));
    return run;
}

bool Overlap(const ChamberLabel& a, const ChamberLabel& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

TEST(ChamberLabels, NoLabelOverlapsAnotherOrLeavesTheChamber) {
    ChamberLabelOptions every;
    every.shares = true;
    every.oxide = "MgO";
    every.oxide_value = 7.25;
    every.cumulate_tags = true;
    every.wallrock_tags = true;
    struct Case {
        const char* what;
        ::Run run;
        float width, height;
    };
    const Case cases[] = {
        {"thin pile", TwoSteps(1.0, 90, 3, 40), 1366, 768},
        {"thin melt", TwoSteps(60, 2.0, 0.1, 40), 1366, 768},
        {"thin melt under a thin wallrock", TwoSteps(80, 2.0, 0.1, 1.5), 1280, 720},
        {"no wallrock", TwoSteps(20, 70, 4, -1), 1366, 768},
        {"used-up wallrock", TwoSteps(30, 60, 3, 0), 1280, 720},
        {"smallest window", TwoSteps(5, 80, 4, 40), 854, 480},
        {"smallest window, thin melt", TwoSteps(70, 3, 0.5, 30), 854, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ChamberFrame frame(c.width, c.height);
        const std::vector<ChamberLabel> labels = LayoutChamberLabels(c.run, 2, every, frame, Measure);
        ASSERT_GE(labels.size(), 3u);  // melt, cumulate and fluid at the least
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const ChamberLabel& a = labels[i];
            // Below the controls, inside the window.
            EXPECT_GE(a.y, frame.Area().top) << a.text;
            EXPECT_LE(a.y + a.height, c.height) << a.text;
            for (std::size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(Overlap(a, labels[j])) << "'" << a.text << "' and '" << labels[j].text << "'";
        }
    }
}

TEST(ChamberLabels, FluidLabelStandsBesideTheDisc) {
    const ::Run run = TwoSteps(20, 70, 4, 40);
    const ChamberFrame frame(1366, 768);
    ChamberLabelOptions options;
    const std::vector<ChamberLabel> labels = LayoutChamberLabels(run, 2, options, frame, Measure);
    const ChamberLabel* fluid = nullptr;
    for (const ChamberLabel& l : labels)
        if (l.text.rfind("Fluid", 0) == 0) fluid = &l;
    ASSERT_NE(fluid, nullptr);
    // Left of the disc's centre by more than its own width: not on the disc.
    EXPECT_LT(fluid->x + fluid->width, frame.WindowX(kFluidDiscX) - 5);
}

TEST(ChamberLabels, SeparateLabelsTable) {
    struct Case {
        const char* what;
        std::vector<LabelBox> boxes, obstacles;
        float top, bottom;
        std::vector<float> ys;  // where each box ends up
        std::vector<bool> placed;
    };
    const Case cases[] = {
        {"apart already", {{0, 100, 50, 20}, {0, 200, 50, 20}}, {}, 50, 300, {100, 200}, {true, true}},
        {"second moves below the first", {{0, 100, 50, 20}, {0, 105, 50, 20}}, {}, 50, 300, {100, 120}, {true, true}},
        {"second moves above the first", {{0, 100, 50, 20}, {0, 95, 50, 20}}, {}, 50, 300, {100, 80}, {true, true}},
        {"side by side stay", {{0, 100, 50, 20}, {60, 100, 50, 20}}, {}, 50, 300, {100, 100}, {true, true}},
        {"around an obstacle", {{0, 100, 50, 20}}, {{10, 90, 20, 20}}, 50, 300, {110}, {true}},
        {"not above the top", {{0, 50, 50, 20}, {0, 52, 50, 20}}, {}, 50, 300, {50, 70}, {true, true}},
        {"brought down to the top", {{0, 0, 50, 20}}, {}, 50, 300, {50}, {true}},
        {"no room left", {{0, 50, 50, 60}, {0, 50, 50, 60}}, {}, 50, 110, {50, 50}, {true, false}},
        {"not a number", {{0, NAN, 50, 20}}, {}, 50, 300, {NAN}, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<LabelBox> boxes = c.boxes;
        const std::vector<bool> placed = SeparateLabels(boxes, c.obstacles, c.top, c.bottom);
        EXPECT_EQ(placed, c.placed);
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (std::isnan(c.ys[i])) {
                EXPECT_TRUE(std::isnan(boxes[i].y));
            } else {
                EXPECT_FLOAT_EQ(boxes[i].y, c.ys[i]) << i;
            }
        }
    }
}

// The numbers read as a petrologist checks them by hand: each share of the chamber's
// total (magma and wallrock) and each temperature to two decimals.
TEST(ChamberLabels, SharesAndTemperaturesReadToTwoDecimals) {
    const ::Run run = TwoSteps(20, 70, 4, 40);  // 94 g of magma, 40 g of wallrock: 134 g
    ChamberLabelOptions options;
    options.shares = true;
    std::vector<std::string> texts;
    for (const ChamberLabel& l : LayoutChamberLabels(run, 2, options, ChamberFrame(1366, 768), Measure))
        texts.push_back(l.text);
    for (const char* expected : {"Cumulate 14.93 %", "Melt 52.24 %\nT = 1034.50\xC2\xB0" "C",
                                 "Wallrock 29.85 %\nT = 612.25\xC2\xB0" "C", "Fluid 2.99 %"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end())
            << "no label '" << expected << "' among " << ::testing::PrintToString(texts);
}
