// The Compare tab in the real application: each chamber set beside the others is that
// run's own picture at the same size and scale, the runs follow the shown one, and at one
// mass scale a lighter run stands lower.

#include <gtest/gtest.h>

#include "gl_context.h"

#include "read_back.h"
#include "run_generator.h"

using fixture::Plain;
using fixture::Row;

namespace {

class CompareTest : public ViewerTest {
protected:
    CompareTest() : ViewerTest(1366, 768) {}
    void Open(const std::vector<std::string>& workbooks) {
        app = std::make_unique<Application>(window, workbooks);
        ASSERT_EQ(app->RunCount(), workbooks.size());
        app->Settings().figure_key = false;
        app->SelectCompareTab();
        Frames();
    }
    Screenshot Shot() { return ReadBackFramebuffer(app->Target().ResolvedFramebuffer(), 1366, 768); }
    // The part of a screenshot where a compared chamber lies.
    static Screenshot Part(const Screenshot& shot, const ViewRequests::ComparedChamber& c) {
        Screenshot part;
        part.width = static_cast<int>(c.width + 0.5f);
        part.height = static_cast<int>(c.height + 0.5f);
        const int x0 = static_cast<int>(c.x + 0.5f), y0 = static_cast<int>(c.y + 0.5f);
        for (int y = 0; y < part.height; ++y)
            for (int x = 0; x < part.width; ++x)
                for (int k = 0; k < 3; ++k)
                    part.rgb.push_back(shot.rgb[(static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(shot.width) +
                                                 static_cast<std::size_t>(x0 + x)) * 3 + static_cast<std::size_t>(k)]);
        return part;
    }
    // The run's own chamber figure at this chamber's size and step, as Setup/Save saves it.
    Screenshot OwnFigure(const ViewRequests::ComparedChamber& c) {
        const std::size_t shown = app->ShownIndex();
        const int shown_step = app->ShownCursor().step;
        EXPECT_TRUE(app->ShowRun(static_cast<std::size_t>(c.run)));
        const int kept_step = app->ShownCursor().step;
        app->ShownCursor().step = c.step;
        app->Settings().figure_width = static_cast<int>(c.width + 0.5f);
        app->Settings().figure_height = static_cast<int>(c.height + 0.5f);
        app->Settings().figure_caption = false;  // the tab titles its chambers apart
        EXPECT_TRUE(app->SaveChamberFigure());
        const std::string name = std::filesystem::path(app->ShownRun().path).stem().string();
        app->ShownCursor().step = kept_step;
        app->ShowRun(shown);
        app->ShownCursor().step = shown_step;
        // Taken away once read: the next figure of this step is saved afresh, not asked about.
        const std::string file = dir.File(name + "_chamber_" + std::to_string(c.step) + ".png");
        const Screenshot figure = Decode(file);
        std::filesystem::remove(file);
        return figure;
    }
    // The height of the chamber drawn at column x of a picture: its rows that are not the
    // background (the picture's corner).
    static int DrawnHeight(const Screenshot& s, int x) {
        const unsigned char* corner = &s.rgb[0];
        int drawn = 0;
        for (int y = 0; y < s.height; ++y) {
            const unsigned char* p = &s.rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width) + static_cast<std::size_t>(x)) * 3];
            drawn += p[0] != corner[0] || p[1] != corner[1] || p[2] != corner[2];
        }
        return drawn;
    }
};

std::size_t Differing(const Screenshot& a, const Screenshot& b) {
    if (a.width != b.width || a.height != b.height) return a.rgb.size() + b.rgb.size();
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i) n += a.rgb[i] != b.rgb[i];
    return n;
}

}  // namespace

TEST_F(CompareTest, EachChamberIsItsRunsOwnPicture) {
    ASSERT_TRUE(gen::WriteRun(dir.File("a.xlsx"), 40));
    ASSERT_TRUE(gen::WriteRun(dir.File("b.xlsx"), 25));
    Open({"a.xlsx", "b.xlsx"});
    app->Settings().compare_own_scale = true;
    for (const bool block : {true, false}) {
        for (const int step : {1, 17, 40}) {
            SCOPED_TRACE(std::string(block ? "block" : "pixel") + " step " + std::to_string(step));
            app->Settings().block_mode = block;
            app->ShownCursor().step = step;
            Frames();
            const auto compared = app->Compared();
            ASSERT_EQ(compared.size(), 2u);
            EXPECT_EQ(compared[0].run, 0);
            EXPECT_EQ(compared[0].step, step);
            EXPECT_EQ(compared[1].run, 1);
            // The second run at the first's magma temperature (it cools in fewer steps).
            const double t = app->Open(0).run.State(step)->t_magma;
            EXPECT_EQ(compared[1].step, StepAtTemperature(app->Open(1).run, t).step);
            const Screenshot frame = Shot();
            for (const auto& chamber : compared) {
                SCOPED_TRACE("run " + std::to_string(chamber.run));
                EXPECT_EQ(Differing(Part(frame, chamber), OwnFigure(chamber)), 0u);
            }
        }
    }
    // By step number the second run stops at its last step.
    app->Settings().compare_by_step = true;
    app->ShownCursor().step = 33;
    Frames();
    ASSERT_EQ(app->Compared().size(), 2u);
    EXPECT_EQ(app->Compared()[1].step, 25);
}

TEST_F(CompareTest, OneMassScaleSetsALighterRunLower) {
    for (const auto& [name, mass] : {std::pair<const char*, double>{"light.xlsx", 100}, {"heavy.xlsx", 150}}) {
        std::vector<xlsxw::RowSpec> rows{fixture::Header()};
        for (std::uint32_t r = 4; r < 8; ++r) rows.push_back(Row(Plain(r, r == 4 ? "M LIQUIDUS T" : "FC", mass)));
        fixture::Write(dir.File(name), rows);
    }
    Open({"light.xlsx", "heavy.xlsx"});
    Frames();
    auto compared = app->Compared();
    ASSERT_EQ(compared.size(), 2u);
    EXPECT_FLOAT_EQ(compared[0].mass_scale, 100.0f / 150.0f);
    EXPECT_FLOAT_EQ(compared[1].mass_scale, 1.0f);
    const Screenshot common = Shot();
    // The heaviest run is drawn as alone; the lighter one's melt stops lower.
    EXPECT_EQ(Differing(Part(common, compared[1]), OwnFigure(compared[1])), 0u);
    app->Settings().compare_own_scale = true;
    Frames();
    ASSERT_EQ(app->Compared().size(), 2u);
    EXPECT_FLOAT_EQ(app->Compared()[0].mass_scale, 1.0f);
    const Screenshot own = Shot();
    // Left of the labels, the melt fills the chamber from its floor to the run's mass.
    const int column = static_cast<int>(compared[0].width / 40);
    const int at_common = DrawnHeight(Part(common, compared[0]), column);
    const int at_own = DrawnHeight(Part(own, app->Compared()[0]), column);
    EXPECT_NEAR(static_cast<double>(at_common) / at_own, 100.0 / 150.0, 0.01) << at_common << " vs " << at_own;
}

// The viewer's comparison figure is what varnok-render --compare draws of the same runs,
// steps, size and choices.
TEST_F(CompareTest, FigureEqualsTheHeadlessComparison) {
    ASSERT_TRUE(gen::WriteRun(dir.File("a.xlsx"), 40));
    ASSERT_TRUE(gen::WriteRun(dir.File("b.xlsx"), 25));
    Open({"a.xlsx", "b.xlsx"});
    const struct {
        const char* name;
        bool by_step, own_scale, key;
        int step;
        const char* options;
    } cases[] = {
        {"by temperature, with a key", false, false, true, 30, "--key"},
        {"by step, own scales", true, true, false, 31, "--by step --own-scale"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app->Settings().compare_by_step = c.by_step;
        app->Settings().compare_own_scale = c.own_scale;
        app->Settings().figure_key = c.key;
        app->Settings().figure_width = 1000;
        app->Settings().figure_height = 520;
        app->ShownCursor().step = c.step;
        Frames();
        ASSERT_TRUE(app->SaveComparisonFigure());
        const std::string out = dir.File(std::string("tool_") + (c.key ? "key" : "plain"));
        const std::string command = std::string("env -u DISPLAY ASAN_OPTIONS=detect_leaks=0 '") + VARNOK_BUILD_DIR +
                                    "/varnok-render' --quiet --labels --compare --size 1000x520 --steps " +
                                    std::to_string(c.step) + ":" + std::to_string(c.step) + " " + c.options + " --out '" +
                                    out + "' a.xlsx b.xlsx";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const Screenshot viewer = Decode(dir.File("a_compare_" + std::to_string(c.step) + ".png"));
        const Screenshot tool = Decode(out + "/compare_" + std::to_string(c.step) + ".png");
        ASSERT_EQ(tool.width, 1000);
        EXPECT_EQ(Differing(viewer, tool), 0u);
    }
}

// Exporting the comparison writes its figure at every step of the shown run, the others
// following: each image is the figure of that step.
TEST_F(CompareTest, ExportWritesTheFigureOfEveryStep) {
    ASSERT_TRUE(gen::WriteRun(dir.File("a.xlsx"), 12));
    ASSERT_TRUE(gen::WriteRun(dir.File("b.xlsx"), 8));
    Open({"a.xlsx", "b.xlsx"});
    app->Settings().figure_width = 640;
    app->Settings().figure_height = 400;
    app->StartExport("cmp", ExportKind::Png, true);
    ASSERT_TRUE(app->ExportRunning());
    for (int i = 0; i < 200 && app->ExportRunning(); ++i) Frames(1);
    ASSERT_FALSE(app->ExportRunning());
    EXPECT_EQ(app->ShownCursor().step, 1);  // the step shown before comes back
    int images = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("cmp_images"))) {
        (void)entry;
        ++images;
    }
    EXPECT_EQ(images, 12);
    app->ShownCursor().step = 7;
    Frames();
    ASSERT_TRUE(app->SaveComparisonFigure());
    const Screenshot figure = Decode(dir.File("a_compare_7.png"));
    const Screenshot exported = Decode(dir.File("cmp_images/cmp_07.png"));
    ASSERT_EQ(exported.width, 640);
    EXPECT_EQ(Differing(figure, exported), 0u);
}

// Compare's export has a name of its own: it never takes Setup/Save's export's files.
TEST_F(CompareTest, ComparisonExportKeepsTheEarlierExport) {
    ASSERT_TRUE(gen::WriteRun(dir.File("a.xlsx"), 6));
    ASSERT_TRUE(gen::WriteRun(dir.File("b.xlsx"), 5));
    Open({"a.xlsx", "b.xlsx"});
    app->SelectCompareTab();
    Frames();
    std::snprintf(app->Settings().export_name, sizeof app->Settings().export_name, "%s", "talk");
    app->Settings().figure_width = 320;
    app->Settings().figure_height = 200;
    app->StartExport("talk", ExportKind::Gif);
    for (int i = 0; i < 100 && app->ExportRunning(); ++i) Frames(1);
    ASSERT_TRUE(std::filesystem::is_regular_file(dir.File("talk.gif")));
    const auto before = std::filesystem::last_write_time(dir.File("talk.gif"));
    EXPECT_EQ(app->ComparisonExportName(), "talk_compare");
    app->StartExport(app->ComparisonExportName(), ExportKind::Gif, true);
    EXPECT_TRUE(app->Status().question.what.empty()) << "nothing to ask: a name of its own";
    for (int i = 0; i < 100 && app->ExportRunning(); ++i) Frames(1);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("talk_compare.gif")));
    EXPECT_EQ(std::filesystem::last_write_time(dir.File("talk.gif")), before);
}
