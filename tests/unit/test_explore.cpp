// The Explore plot's lines, log axes, overlays of runs, its CSV and names typed for it.

#include <gtest/gtest.h>

#include <cmath>

#include "explore_plot.h"
#include "fixture.h"
#include "plot_math.h"

using fixture::Data;
using fixture::Plain;
using fixture::Row;

namespace {

// A run of three steps, the last a recharge (rows 4, 5, 6; row 7 is its companion);
// "Cum step" (column 9) holds 5, 0, -2 and "Fl step" (column 11) 1, 10, 100. The second
// run has no "Comment" column.
struct Explore : ::testing::Test {
    void SetUp() override {
        for (int r = 0; r < 2; ++r) {
            xlsxw::RowSpec header = fixture::Header();
            if (r == 0) header.cells.push_back(xlsxw::Str(fixture::kF + 50, "Comment"));
            std::vector<xlsxw::RowSpec> rows{header};
            const char* cum[3] = {"5", "0", "-2"};
            const char* fluid[3] = {"1", "10", "100"};
            for (std::uint32_t i = 0; i < 3; ++i) {
                Data d = Plain(4 + i, i == 2 ? "RFC" : "FC");
                d.cells.insert(d.cells.end(), {{9, cum[i]}, {11, fluid[i]}, {4, std::to_string(1200 - 10 * i)}});
                if (r == 0) d.cells.push_back({fixture::kF + 50, "3"});
                rows.push_back(Row(d));
            }
            rows.push_back(Row(Plain(7, "FC", 999)));  // the recharge's companion
            ASSERT_TRUE(models[r].Load(fixture::Write(dir.File(r == 0 ? "alpha.xlsx" : "beta.xlsx"), rows)));
        }
    }
    fixture::TempDir dir;
    fixture::Model models[2];
    std::vector<const ::Run*> Both() const { return {&models[0].run, &models[1].run}; }
};

bool IsNaN(float v) { return v != v; }

}  // namespace

TEST_F(Explore, LogAxesLeaveOutZeroAndNegativeValuesAndSaySo) {
    ASSERT_EQ(models[0].run.StepCount(), 3);  // rows 4, 5, 6 (RFC) with its companion 7 skipped
    ExploreChoice choice;
    choice.x = "Fl step";
    choice.y = {"Cum step"};
    choice.log_y = true;
    const ExplorePlot plot = DefineExplore(std::vector<const ::Run*>{&models[0].run}, {2}, choice);
    ASSERT_EQ(plot.lines.size(), 1u);
    const ExploreLine& line = plot.lines[0];
    EXPECT_EQ(line.left_out, 2);
    EXPECT_EQ(line.name, "Cum step (2 at or below 0 left out)");
    ASSERT_EQ(line.ys.size(), 3u);
    EXPECT_FLOAT_EQ(line.ys[0], std::log10(5.0f));
    EXPECT_TRUE(IsNaN(line.ys[1]));
    EXPECT_TRUE(IsNaN(line.ys[2]));
    EXPECT_EQ(line.xs, (std::vector<float>{1, 10, 100}));
    EXPECT_EQ(plot.y_label, "Cum step (log)");
    // Marks: the recharge at step 3, the shown step 2, both at their x.
    ASSERT_EQ(plot.marks.size(), 1u);
    EXPECT_EQ(plot.marks[0].recharge, (std::vector<float>{100}));
    EXPECT_EQ(plot.marks[0].shown, 10.0f);

    choice.log_x = true;  // 1, 10, 100 -> 0, 1, 2; nothing more left out
    const ExplorePlot both = DefineExplore(std::vector<const ::Run*>{&models[0].run}, {1}, choice);
    EXPECT_EQ(both.lines[0].xs, (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(both.lines[0].left_out, 2);
    choice.x = "Cum step";  // a point left out on both axes counts once
    choice.y = {"Fl step"};
    EXPECT_EQ(DefineExplore(std::vector<const ::Run*>{&models[0].run}, {1}, choice).lines[0].left_out, 2);
}

TEST_F(Explore, RunsOverlaidAndWhatARunLacks) {
    ExploreChoice choice;
    choice.x = "magma temperature";
    choice.y = {"Fl step", "Comment"};
    const ExplorePlot plot = DefineExplore(Both(), {1, 3}, choice);
    std::vector<std::string> names;
    for (const ExploreLine& line : plot.lines) names.push_back(line.name);
    EXPECT_EQ(names, (std::vector<std::string>{"alpha: Fl step", "alpha: Comment", "beta: Fl step"}));
    EXPECT_EQ(plot.missing, (std::vector<std::string>{"beta: Comment"}));
    EXPECT_EQ(plot.lines[2].run, 1);
    EXPECT_EQ(plot.lines[0].xs, (std::vector<float>{1200, 1190, 1180}));
    EXPECT_EQ(plot.x_label, "Magma temperature (\xC2\xB0" "C)");
    EXPECT_EQ(plot.y_label, "value");
    // Each line its own colour.
    EXPECT_NE(plot.lines[0].colour, plot.lines[1].colour);
    EXPECT_NE(plot.lines[1].colour, plot.lines[2].colour);
    EXPECT_EQ(plot.marks[1].shown, 1180.0f);
}

// Axis titles carry units: the column's own, an oxide's wt%, the one several columns share.
TEST(ExploreTitles, UnitsOnTheAxes) {
    const struct {
        std::vector<std::string> y;
        const char* title;
    } cases[] = {{{"Melt Mass (g)"}, "Melt Mass (g)"},
                 {{"Melt SiO2"}, "Melt SiO2 (wt%)"},
                 {{"Melt SiO2", "Melt MgO"}, "value (wt%)"},
                 {{"Melt Mass (g)", "Fluid Mass (g)"}, "value (g)"},
                 {{"Melt Mass (g)", "Melt SiO2"}, "value"},
                 {{"Recharge Melt MgO"}, "Recharge Melt MgO (wt%)"},
                 {{"Fluid H2O"}, "Fluid H2O"}};
    for (const auto& c : cases) {
        ExploreChoice choice;
        choice.y = c.y;
        EXPECT_EQ(DefineExplore({}, {}, choice).y_label, c.title) << c.y[0];
    }
}

TEST_F(Explore, CsvHoldsTheStoredValuesOfEveryRun) {
    ExploreChoice choice;
    choice.x = "step";
    choice.y = {"Cum step", "Comment"};
    choice.log_y = true;  // the CSV keeps the values, not their logarithms
    EXPECT_EQ(ExploreCsv(Both(), choice),
              "run,step,step,Cum step,Comment\n"
              "alpha,1,1,5,3\nalpha,2,2,0,3\nalpha,3,3,-2,3\n"
              "beta,1,1,5,\nbeta,2,2,0,\nbeta,3,3,-2,\n");
}

TEST_F(Explore, NamesTypedForIt) {
    struct Case {
        std::string typed;
        bool as_x;
        std::string name;  // "" when refused
        std::string why;   // a part of the reason
    };
    const Case cases[] = {
        {"STEP", true, "step", ""},
        {"Magma Temperature", true, "magma temperature", ""},
        {"step", false, "", "several columns"},  // "Cum step", "Fl step"... as a Y
        {"fl st", false, "Fl step", ""},
        {"Comment", false, "Comment", ""},       // only the first run has it
        {"Melts Run Mode", false, "", "holds text"},
        {"nothing like it", true, "", "X may also be"},
        {"nothing like it", false, "", "no column is named \"nothing like it\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string why;
        EXPECT_EQ(ResolveExploreName(Both(), c.typed, c.as_x, why), c.name);
        if (c.why.empty()) {
            EXPECT_EQ(why, "");
        } else {
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        }
    }
}

TEST(LogTicks, DecadesOrValues) {
    struct Case {
        PlotRange range;
        double pixels;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {{-1.2, 3.5}, 600, {"0.1", "1", "10", "100", "1000"}},
        {{-1.2, 3.5}, 100, {"1", "1000"}},                // every third decade fits
        {{0.0, 0.5}, 400, {"1", "1.5", "2", "2.5", "3"}},  // under a decade: the values' own ticks
        {{-0.4, 0.96}, 400, {"0.5", "1", "2", "5"}},       // one decade: 1, 2, 5 of each
        {{-0.4, 0.96}, 60, {"1"}},                         // ... unless they do not fit
        {{2, 2}, 400, {}},
        {{-400, 5}, 400, {}},                              // beyond a double
    };
    for (const Case& c : cases) {
        std::vector<std::string> labels;
        for (double v : PlotLogTicks(c.range, c.pixels, 30)) labels.push_back(PlotLogTickLabel(v));
        EXPECT_EQ(labels, c.labels) << c.range.min << ".." << c.range.max;
    }
}

// Values past what the plot holds (a float) are left out and the legend says how many,
// rather than vanishing without a word; the others are drawn.
TEST(ExploreRange, ValuesTooLargeToPlotAreLeftOutAndSaid) {
    fixture::TempDir dir;
    xlsxw::RowSpec header = fixture::Header();
    header.cells.push_back(xlsxw::Str(fixture::kF + 50, "Huge"));
    std::vector<xlsxw::RowSpec> rows{header};
    const char* huge[3] = {"1e308", "-1e308", "2"};
    for (std::uint32_t i = 0; i < 3; ++i) {
        Data d = Plain(4 + i, "FC");
        d.cells.push_back({fixture::kF + 50, huge[i]});
        rows.push_back(Row(d));
    }
    fixture::Model model;
    ASSERT_TRUE(model.Load(fixture::Write(dir.File("huge.xlsx"), rows)));
    for (const bool as_x : {false, true}) {
        SCOPED_TRACE(as_x ? "as x" : "as y");
        ExploreChoice choice;
        choice.x = as_x ? "Huge" : "step";
        choice.y = {as_x ? std::string(kExploreTemperature) : std::string("Huge")};
        const ExplorePlot plot = DefineExplore(std::vector<const ::Run*>{&model.run}, {1}, choice);
        ASSERT_EQ(plot.lines.size(), 1u);
        const ExploreLine& line = plot.lines[0];
        EXPECT_EQ(line.beyond, 2);
        EXPECT_NE(line.name.find("(2 too large to plot left out)"), std::string::npos) << line.name;
        EXPECT_TRUE(IsNaN(line.ys[0]));
        EXPECT_TRUE(IsNaN(line.ys[1]));
        EXPECT_FALSE(IsNaN(line.ys[2]));
    }
}
