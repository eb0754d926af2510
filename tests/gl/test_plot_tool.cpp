// varnok-plot draws what the viewer's Explore plot saves: the same choice of columns,
// runs and size, drawn by the headless tool (no display) and saved from the plot tab, are
// equal pixel for pixel.

#include "gl_context.h"

#include <cstdlib>
#include <string>

#include "read_back.h"
#include "run_generator.h"

namespace {

class PlotToolTest : public ViewerTest {
protected:
    PlotToolTest() : ViewerTest(1366, 768) {}
    void SetUp() override {
        ViewerTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(gen::WriteRun(dir.File("a.xlsx"), 40));
        ASSERT_TRUE(gen::WriteRun(dir.File("b.xlsx"), 25));
        OpenApp("a.xlsx");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(app->Load("b.xlsx", false));
    }
};

}  // namespace

TEST_F(PlotToolTest, DrawsWhatTheExplorePlotSaves) {
    struct Case {
        const char* name;
        const char* options;
        ExploreChoice choice;
    };
    ExploreChoice composition;
    composition.x = "Melt SiO2";
    composition.y = {"Melt MgO", "Fluid Mass (g)"};
    composition.log_y = true;  // the fluid's zeros left out, and said in the legend
    ExploreChoice masses;
    masses.y = {"Melt Mass (g)"};
    masses.style = 1;
    masses.events = false;
    const Case cases[] = {
        {"composition", "--x 'melt sio2' --y 'Melt MgO' --y 'Fluid Mass' --log-y", composition},
        {"masses", "--y 'melt mass' --style lines --no-events", masses},
    };
    const int width = 700, height = 450;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir.File(std::string("tool_") + c.name + ".png");
        const std::string command = std::string("env -u DISPLAY ASAN_OPTIONS=detect_leaks=0 '") + VARNOK_BUILD_DIR +
                                    "/varnok-plot' --size 700x450 " + c.options + " --out '" + out +
                                    "' a.xlsx b.xlsx 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;

        app->Settings().explore = c.choice;
        ViewRequests::PlotPicture picture;
        picture.scale = 1;
        picture.which = 2;
        picture.width = width;
        picture.height = height;
        picture.name = std::string("explore_") + c.name;
        ASSERT_TRUE(app->SavePlotPicture(picture));
        const Screenshot viewer = Decode(dir.File(std::string("a_explore_") + c.name + ".png"));
        const Screenshot tool = Decode(out);
        ASSERT_EQ(tool.width, width);
        ASSERT_EQ(tool.height, height);
        ASSERT_EQ(viewer.width, width);
        ASSERT_EQ(viewer.height, height);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < tool.rgb.size(); ++i) differing += tool.rgb[i] != viewer.rgb[i];
        EXPECT_EQ(differing, 0u);
        // Not an empty picture: the lines' colours are in it.
        std::size_t orange = 0;
        for (std::size_t i = 0; i + 2 < tool.rgb.size(); i += 3)
            orange += tool.rgb[i] == 0xE6 && tool.rgb[i + 1] == 0x9F && tool.rgb[i + 2] == 0x00;
        EXPECT_GT(orange, 100u);
    }
}
