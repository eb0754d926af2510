// Layout over the chamber (mass axis, number texts, name tags) and the plot arithmetic.

#include <gtest/gtest.h>

#include <cmath>

#include "fixture.h"
#include "overlay_layout.h"
#include "plot_lines.h"
#include "plot_series.h"
#include "plot_math.h"
#include "phase_colors.h"
#include "run_loader.h"

namespace {
std::vector<std::pair<float, std::string>> Labels(const MassAxis& axis) {
    std::vector<std::pair<float, std::string>> out;
    for (const AxisText& t : axis.texts)
        if (t.text != "mass") out.emplace_back(t.y, t.text);
    return out;
}
}  // namespace

TEST(Overlay, MassAxisTicksAndLabels) {
    const float cx = 683;
    struct Case {
        float M;
        int tick;
        std::vector<std::pair<float, std::string>> labels;
    };
    const std::vector<Case> cases = {
        {240, 50, {{619.25f, "50"}, {490.5f, "100"}, {361.75f, "150"}, {233, "200"}, {130, "240"}}},
        {200, 50, {{593.5f, "50"}, {439, "100"}, {284.5f, "150"}, {130, "200"}}},
        {204, 50, {{596.53f, "50"}, {445.06f, "100"}, {293.59f, "150"}, {142.12f, "200"}}},
        {205, 50, {{597.27f, "50"}, {446.54f, "100"}, {295.8f, "150"}, {145.07f, "200"}, {130, "205"}}},
        {90, 100, {{130, "90"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.M);
        const MassAxis axis = LayoutMassAxis(c.M, c.tick, 768, cx);
        const auto labels = Labels(axis);
        ASSERT_EQ(labels.size(), c.labels.size());
        for (std::size_t i = 0; i < labels.size(); ++i) {
            EXPECT_NEAR(labels[i].first, c.labels[i].first, 0.02f);
            EXPECT_EQ(labels[i].second, c.labels[i].second);
        }
    }
    // M = 240: major ticks at 758, 629.25, 500.5, 371.75, 243, even ones 7 px long; labels right-aligned.
    const MassAxis axis = LayoutMassAxis(240, 50, 768, cx);
    std::vector<float> majors;
    for (const AxisLine& l : axis.lines)
        if (l.y0 == l.y1 && (cx - l.x1 == 7 || cx - l.x1 == 5) && l.y0 != 140) majors.push_back(l.y0);
    EXPECT_EQ(majors, (std::vector<float>{758, 629.25f, 500.5f, 371.75f, 243}));
    EXPECT_EQ(axis.texts[1].x, cx - 30);  // "50": two characters
}

// Past one tick per pixel the axis takes a coarser 1-2-5 tick with readable labels
// instead of losing them all: 30.9 kg at 768 px with the 50 g tick.
TEST(Overlay, MassAxisCoarsensPastOneTickPerPixel) {
    struct Case {
        float M;
        int tick;
        double expected;
    };
    const Case cases[] = {
        {240, 50, 50},          // within the pixels: the chosen tick
        {30900, 50, 50},        // 618 ticks on 618 px: still the chosen one
        {30950, 50, 2500},      // 619: 100 to 1000 would crowd the labels; 2500 gives 12, 50 px apart
        {1e6f, 25, 2500 * 20},  // 20 ticks of 50 kg
        {1e30f, 50, 5e28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.M);
        EXPECT_DOUBLE_EQ(MassAxisTick(c.M, c.tick, 768), c.expected);
        const MassAxis axis = LayoutMassAxis(c.M, c.tick, 768, 683);
        const auto labels = Labels(axis);
        ASSERT_GE(labels.size(), 2u);
        // Labels at least the minimum spacing apart (the one at the full scale aside).
        if (c.expected != c.tick) {
            for (std::size_t i = 1; i + 1 < labels.size(); ++i)
                EXPECT_GE(labels[i - 1].first - labels[i].first, kMinTickSpacing - 0.01);
        }
    }
    EXPECT_EQ(Labels(LayoutMassAxis(30950, 50, 768, 683))[0].second, "2500");
}

TEST(Overlay, MassAxisWithoutAUsableScale) {
    for (float M : {0.0f, -5.0f, std::nanf("")}) {
        SCOPED_TRACE(M);
        const MassAxis axis = LayoutMassAxis(M, 50, 768, 683);
        EXPECT_TRUE(Labels(axis).empty());
        for (const AxisLine& l : axis.lines) EXPECT_TRUE(std::isfinite(l.y0) && std::isfinite(l.y1));
    }
}

TEST(Overlay, TagsStackUpwardAndTurnFlushRight) {
    const std::vector<TagInput> tags = {{100, 20, 3}, {100, 20, 3}, {100, 20, 3}, {100, 20, 1}};
    const auto r = PlaceTags(tags, 300, 290, 500, 10, true);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_FLOAT_EQ(r[0].left, 10);
    EXPECT_FLOAT_EQ(r[0].top, 500.001f);
    EXPECT_FLOAT_EQ(r[1].left, 97);  // over its share: 0.3 of 290
    EXPECT_NEAR(r[1].top, 480.0f, 1e-3);  // moved up by its height + 0.001
    EXPECT_FLOAT_EQ(r[2].left, 184);
    EXPECT_FLOAT_EQ(r[2].top, 500.001f);
    EXPECT_FLOAT_EQ(r[3].left, 200);  // would pass cx: flush right at cx - w
    EXPECT_NEAR(r[3].top, 480.0f, 1e-3);
    // Wallrock tags move by 22 pixels.
    const auto w = PlaceTags({{100, 20, 1}, {100, 20, 0}}, 600, 590, 300, 10, false);
    EXPECT_FLOAT_EQ(w[0].top, 300);
    EXPECT_FLOAT_EQ(w[1].top, 278);
    // Coordinates too large to move stop, they do not hang.
    const auto huge = PlaceTags({{100, 20, 0}, {100, 20, 0}}, 600, 590, 1e30f, 10, false);
    EXPECT_EQ(huge.size(), 2u);
}

TEST(PlotMath, TransformsWithAndWithoutInversion) {
    const PlotRange r{700, 1200};
    EXPECT_DOUBLE_EQ(PlotToPixel(700, r, 100, 600, false), 100);
    EXPECT_DOUBLE_EQ(PlotToPixel(1200, r, 100, 600, false), 600);
    EXPECT_DOUBLE_EQ(PlotToPixel(700, r, 100, 600, true), 600);  // cooling reads left to right
    EXPECT_DOUBLE_EQ(PlotToPixel(1200, r, 100, 600, true), 100);
    for (bool inverted : {false, true})
        EXPECT_NEAR(PixelToPlot(PlotToPixel(950, r, 100, 600, inverted), r, 100, 600, inverted), 950, 1e-9);
}

TEST(PlotMath, FitSkipsNaNAndCentresConstantData) {
    const float nan = std::nanf("");
    std::vector<float> a = {nan, 10, 20, nan}, b = {15, nan};
    PlotRange r;
    ASSERT_TRUE(FitRange({&a, &b}, r));
    EXPECT_NEAR(r.min, 9.8, 1e-9);
    EXPECT_NEAR(r.max, 20.2, 1e-9);
    std::vector<float> constant = {5, 5, nan};
    ASSERT_TRUE(FitRange({&constant}, r));
    EXPECT_LT(r.min, 5);
    EXPECT_GT(r.max, 5);
    EXPECT_NEAR((r.min + r.max) / 2, 5, 1e-9);
    std::vector<float> empty = {nan};
    PlotRange kept{1, 2};
    EXPECT_FALSE(FitRange({&empty}, kept));
    EXPECT_EQ(kept.min, 1);
}

TEST(PlotMath, TicksAtOneTwoFiveThatFit) {
    auto ticks = PlotTicks({0, 100}, 500, 30);
    ASSERT_EQ(ticks.size(), 11u);
    EXPECT_DOUBLE_EQ(PlotTickStep(ticks), 10);
    EXPECT_EQ(PlotTickLabel(ticks[3], 10), "30");
    // Fewer pixels, wider labels: coarser steps, never closer than a label.
    for (double pixels : {60.0, 150.0, 333.0, 1000.0}) {
        for (double label : {10.0, 45.0}) {
            ticks = PlotTicks({712.5, 1249.0}, pixels, label);
            const double step = PlotTickStep(ticks);
            if (ticks.size() < 2) continue;
            EXPECT_GE(step / (1249.0 - 712.5) * pixels, label);
            const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
            EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 || std::fabs(mantissa - 5) < 1e-9)
                << step;
        }
    }
    EXPECT_EQ(PlotTickLabel(0.30000000000000004, 0.1), "0.3");
    EXPECT_EQ(PlotTickLabel(-1e-17, 0.5), "0.0");
    EXPECT_TRUE(PlotTicks({1, 1}, 100, 10).empty());
}

namespace {
// Three steps: fluid (50 g at the end) exceeds every cumulate total; the wallrock mass is NaN.
std::string WriteThreeSteps(const fixture::TempDir& dir) {
    using fixture::Row;
    return fixture::Write(dir.File("a.xlsx"),
                          {fixture::Header(),
                           Row({4, "FC", {{4, "1200.0"}, {7, "100.0"}, {8, "100.0"}, {fixture::kF, "50.0"}}}),
                           Row({5, "FC", {{4, "1100.0"}, {7, "100.0"}, {8, "90.0"}, {12, "5.0"}, {27, "3.0"}, {29, "7.0"}, {fixture::kF, "55.0"}}}),
                           Row({6, "FC", {{4, "1000.0"}, {7, "90.0"}, {8, "70.0"}, {12, "50.0"}, {27, "4.0"}, {29, "9.5"}, {fixture::kF, "60.0"}}})});
}
}  // namespace

TEST(PlotSeries, SeriesFromStepTwoOn) {
    fixture::TempDir dir;
    fixture::Model reader;
    ASSERT_TRUE(reader.Load(WriteThreeSteps(dir)));
    const PlotSeries c = BuildPlotSeries(reader.run);
    EXPECT_EQ(c.t_magma, (std::vector<float>{1100, 1000}));
    ASSERT_EQ(c.melt_composition.size(), 16u);
    EXPECT_EQ(c.melt_composition[0], (std::vector<float>{55, 60}));
    ASSERT_EQ(c.phase_masses.size(), 3u);  // two cumulate phases and the fluid
    EXPECT_EQ(c.phase_masses[2], (std::vector<float>{5, 50}));
    EXPECT_FLOAT_EQ(c.highest_cumulate, 9.5f);
    ASSERT_EQ(c.masses.size(), 5u);
    EXPECT_TRUE(std::isnan(c.masses[3][1]));
    EXPECT_EQ(c.masses[4], (std::vector<float>{100, 90}));  // a NaN wallrock counts 0 in the total
}

// What a plot draws is what its CSV file holds: the same lines, in the same order.
TEST(PlotLines, LinesAndTheirCsv) {
    fixture::TempDir dir;
    fixture::Model reader;
    ASSERT_TRUE(reader.Load(WriteThreeSteps(dir)));
    const PlotSeries series = BuildPlotSeries(reader.run);
    std::array<bool, 16> shown;
    shown.fill(true);
    shown[2] = false;  // Al2O3 hidden
    const PlotDefinition melt = DefinePlot(PlotKind::MeltComposition, reader.run, series, reader.colors, shown);
    std::vector<std::string> names;
    for (const PlotLineData& line : melt.lines) names.push_back(line.name);
    // NiO and CoO are never plotted; a hidden oxide is not either.
    EXPECT_EQ(names, (std::vector<std::string>{"SiO2", "TiO2", "Fe2O3", "Cr2O3", "FeO", "MnO", "MgO", "CaO", "Na2O",
                                               "K2O", "P2O5", "H2O", "CO2"}));
    EXPECT_EQ(std::string(melt.file_name), "melt_composition");
    // Its range fits the oxides shown: a little above the highest, within 0-100 wt%.
    double highest = 0;
    for (const PlotLineData& line : melt.lines)
        for (float v : *line.values) highest = std::max(highest, static_cast<double>(v));
    EXPECT_DOUBLE_EQ(melt.y_max, std::min(100.0, highest * 1.05));
    std::array<bool, 16> none{};
    EXPECT_DOUBLE_EQ(DefinePlot(PlotKind::MeltComposition, reader.run, series, reader.colors, none).y_max, 100.0);

    const PlotDefinition cumulate = DefinePlot(PlotKind::CumulateMasses, reader.run, series, reader.colors, shown);
    std::string header = "step,T magma (C)";
    for (const auto& phase : reader.run.Last().cumulate_phases) header += "," + phase.first;
    EXPECT_EQ(PlotCsv(series, cumulate.lines), header + ",fluid\n2,1100,3,7,5\n3,1000,4,9.5,50\n");
    EXPECT_FLOAT_EQ(static_cast<float>(cumulate.y_max), 50.0f);  // the fluid's too, not only the phases'

    // An absent value is an empty field; the total counts a NaN wallrock as 0.
    const PlotDefinition masses = DefinePlot(PlotKind::SubsystemMasses, reader.run, series, reader.colors, shown);
    EXPECT_EQ(PlotCsv(series, masses.lines),
              "step,T magma (C),Melt,Fluid,Cumulate,Wallrock,Total\n2,1100,90,5,,,100\n3,1000,70,50,,,90\n");
    EXPECT_FLOAT_EQ(static_cast<float>(masses.y_max), 100.0f);  // the total's peak, not its last value
    EXPECT_EQ(std::string(masses.y_label), "Mass (g)");
    EXPECT_EQ(std::string(cumulate.y_label), "Cumulate mass (g)");
    EXPECT_EQ(std::string(melt.y_label), "Oxide (wt%)");
    // On a light background the pale lines (the total, light grey H2O) are drawn dark enough to see.
    const PlotDefinition on_white = DefinePlot(PlotKind::SubsystemMasses, reader.run, series, reader.colors, shown, true);
    EXPECT_GT(masses.lines[4].colour.g, 0.8f);
    EXPECT_LT(on_white.lines[4].colour.g, 0.3f);
    const PlotDefinition melt_on_white = DefinePlot(PlotKind::MeltComposition, reader.run, series, reader.colors, shown, true);
    for (const PlotLineData& line : melt_on_white.lines)
        EXPECT_LT(0.2126f * line.colour.r + 0.7152f * line.colour.g + 0.0722f * line.colour.b, 0.8f) << line.name;
}

// Runs on one plot: each run's lines in the run's colour, a dash per line, named by run;
// the CSV holds a column per run and line, a shorter run's columns empty at the end.
TEST(PlotLines, RunsComparedOnOnePlot) {
    fixture::TempDir dir;
    fixture::Model reader;
    ASSERT_TRUE(reader.Load(WriteThreeSteps(dir)));
    const PlotSeries long_series = BuildPlotSeries(reader.run);
    PlotSeries short_series = long_series;
    short_series.t_magma.resize(1);
    for (auto& m : short_series.masses) m.resize(1);
    std::array<bool, 16> shown;
    shown.fill(true);
    const std::vector<PlotDefinition> definitions{
        DefinePlot(PlotKind::SubsystemMasses, reader.run, long_series, reader.colors, shown),
        DefinePlot(PlotKind::SubsystemMasses, reader.run, short_series, reader.colors, shown)};
    const std::vector<const PlotSeries*> plots{&long_series, &short_series};
    const std::vector<std::string> names{"fc", "afc"};
    const std::vector<ComparedPlotLine> lines = CompareLines(definitions, plots, names);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0].name, "fc: Melt");
    EXPECT_EQ(lines[6].name, "afc: Fluid");
    EXPECT_EQ(lines[6].run, 1);
    EXPECT_EQ(lines[6].xs, &short_series.t_magma);
    for (const ComparedPlotLine& line : lines) {
        EXPECT_EQ(line.colour, ComparedRunColour(static_cast<std::size_t>(line.run))) << line.name;
        EXPECT_EQ(line.dash, (&line - lines.data()) % 5 % 4) << line.name;  // by place within its run
    }
    EXPECT_NE(ComparedRunColour(0), ComparedRunColour(1));
    // Or the reverse: each line its own colour, the dash for the run.
    const std::vector<ComparedPlotLine> by_line = CompareLines(definitions, plots, names, true);
    ASSERT_EQ(by_line.size(), lines.size());
    for (std::size_t i = 0; i < by_line.size(); ++i) {
        EXPECT_EQ(by_line[i].colour, definitions[i / 5].lines[i % 5].colour) << by_line[i].name;
        EXPECT_EQ(by_line[i].dash, by_line[i].run) << by_line[i].name;
    }
    // The lines shown make the key that refits the ranges: another choice, another key.
    std::array<bool, 16> fewer = shown;
    fewer[7] = false;  // MgO left out
    const PlotDefinition all_oxides = DefinePlot(PlotKind::MeltComposition, reader.run, long_series, reader.colors, shown);
    const PlotDefinition some = DefinePlot(PlotKind::MeltComposition, reader.run, long_series, reader.colors, fewer);
    EXPECT_NE(ShownLinesKey({all_oxides}), ShownLinesKey({some}));
    EXPECT_EQ(ShownLinesKey({all_oxides}),
              ShownLinesKey({DefinePlot(PlotKind::MeltComposition, reader.run, long_series, reader.colors, shown)}));
    EXPECT_EQ(CompareCsv(lines, plots, names),
              "fc: step,fc: T magma (C),fc: Melt,fc: Fluid,fc: Cumulate,fc: Wallrock,fc: Total,"
              "afc: step,afc: T magma (C),afc: Melt,afc: Fluid,afc: Cumulate,afc: Wallrock,afc: Total\n"
              "2,1100,90,5,,,100,2,1100,90,5,,,100\n"
              "3,1000,70,50,,,90,,,,,,,\n");
}
