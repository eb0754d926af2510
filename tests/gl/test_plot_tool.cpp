// varnok-plot draws what the viewer's Explore plot saves: the same choice of columns,
// runs and size, drawn by the headless tool (no display) and saved from the plot tab, are
// equal pixel for pixel.

#include "gl_context.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "read_back.h"
#include "run_generator.h"

namespace {

// Holds the setup both picture tests share: a 40-step run opened first and a 25-step run loaded
// beside it. Pictures the viewer saves are looked up under names starting with "a_", so a.xlsx has
// to stay the run they are named after.
class PlotToolTest : public ViewerTest {
protected:
    PlotToolTest() : ViewerTest(1366, 768) {}
    void SetUp() override {
        ViewerTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is checked here
        // before anything uses the window or the folder.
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
    // Pairs the tool's command-line options with the ExploreChoice that must give the same
    // picture; change one and the other has to follow.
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
    // The options differ from the column names in case and leave out the unit ("Fluid Mass" for
    // "Fluid Mass (g)"), so the tool's matching of names is tested along with its drawing.
    const Case cases[] = {
        {"composition", "--x 'melt sio2' --y 'Melt MgO' --y 'Fluid Mass' --log-y", composition},
        {"masses", "--y 'melt mass' --style lines --no-events", masses},
    };
    const int width = 700, height = 450;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir.File(std::string("tool_") + c.name + ".png");
        // DISPLAY is unset so that the tool has to draw without one, and leak detection is off so
        // that a leak report cannot turn the exit code into a failure. The workbooks are named
        // without a folder, so the command relies on the working directory being theirs.
        const std::string command = std::string("env -u DISPLAY ASAN_OPTIONS=detect_leaks=0 '") + VARNOK_BUILD_DIR +
                                    "/varnok-plot' --size 700x450 " + c.options + " --out '" + out +
                                    "' a.xlsx b.xlsx 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;

        app->Settings().explore = c.choice;
        ViewRequests::PlotPicture picture;
        picture.scale = 1;
        picture.which = PlotWhich::Explore;
        picture.width = width;
        picture.height = height;
        picture.name = std::string("explore_") + c.name;
        ASSERT_TRUE(app->SavePlotPicture(picture));
        const Screenshot viewer = Decode(dir.File(std::string("a_explore_") + c.name + ".png"));
        const Screenshot tool = Decode(out);
        // Fatal, because the loop below indexes both pictures by the tool's size.
        ASSERT_EQ(tool.width, width);
        ASSERT_EQ(tool.height, height);
        ASSERT_EQ(viewer.width, width);
        ASSERT_EQ(viewer.height, height);
        // Counts colour bytes, not pixels: one pixel wrong in all three channels adds 3.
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

// A plot's picture for print: on white unless the window's background is asked for; the
// shown step marked only when asked (unmarked, the shown step does not change it); in
// millimetres at a DPI, which the file states.
TEST_F(PlotToolTest, PicturesForPrint) {
    app->SelectModelTab();
    // Saves the right plot at the given step and returns the path expected for it. The settings
    // are read at each call, so changes made between calls take effect, and a size in millimetres
    // adds "_300dpi" to the name. The check inside is EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    auto save = [&](const std::string& name, int step) {
        app->ShownCursor().step = step;
        ViewRequests::PlotPicture picture;
        picture.scale = 1;
        picture.which = PlotWhich::Right;  // the subsystem masses
        picture.width = 600;
        picture.height = 400;
        picture.name = name;
        EXPECT_TRUE(app->SavePlotPicture(picture));
        return dir.File("a_" + name + (app->Settings().plot_picture.in_mm ? "_300dpi" : "") + ".png");
    };
    app->Settings().right_plot = 1;
    const Screenshot plain10 = Decode(save("plain10", 10)), plain30 = Decode(save("plain30", 30));
    ASSERT_EQ(plain10.width, 600);
    // The first three bytes are the top left pixel, which lies on the background.
    EXPECT_EQ(std::vector<int>(plain10.rgb.begin(), plain10.rgb.begin() + 3), (std::vector<int>{255, 255, 255}));
    EXPECT_TRUE(plain10.rgb == plain30.rgb) << "the shown step shows unasked";

    app->Settings().plot_picture.step_marker = true;
    const Screenshot marked10 = Decode(save("marked10", 10)), marked30 = Decode(save("marked30", 30));
    EXPECT_FALSE(marked10.rgb == marked30.rgb) << "the step asked for is not marked";
    EXPECT_FALSE(marked10.rgb == plain10.rgb);

    app->Settings().plot_picture.screen_background = true;
    const Screenshot screen = Decode(save("screen", 10));
    const float* bg = app->Settings().background;
    // The background is kept as fractions of 1, so 0.2 is expected as the byte 51.
    EXPECT_EQ(std::vector<int>(screen.rgb.begin(), screen.rgb.begin() + 3),
              (std::vector<int>{static_cast<int>(std::lround(bg[0] * 255)), static_cast<int>(std::lround(bg[1] * 255)),
                                static_cast<int>(std::lround(bg[2] * 255))}));

    // As vector files: the axis titles, with their units, as text.
    for (const auto& [file, name] : {std::make_pair(kFigureSvg, "a_vector.svg"), std::make_pair(kFigurePdf, "a_vector.pdf")}) {
        ViewRequests::PlotPicture picture;
        picture.scale = 1;
        picture.which = PlotWhich::Right;
        picture.width = 600;
        picture.height = 400;
        picture.name = "vector";
        picture.file = file;
        ASSERT_TRUE(app->SavePlotPicture(picture));
        std::ifstream in(dir.File(name), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (file == kFigureSvg) {
            EXPECT_NE(bytes.find(">Mass (g)</text>"), std::string::npos);
            // The literal is split after \xB0 because C is a hex digit too and would be read as
            // part of the escape.
            EXPECT_NE(bytes.find(">Magma temperature (\xC2\xB0" "C)</text>"), std::string::npos);
        } else {
            // Searching backwards from position 0 matches only at the very start of the file.
            EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
        }
    }

    // From here the size in millimetres decides, not the 600 x 400 that save still passes: 80 /
    // 25.4 * 300 = 944.9 gives 945, and 50 / 25.4 * 300 = 590.6 gives 591.
    app->Settings().plot_picture.in_mm = true;
    app->Settings().plot_picture.width_mm = 80;
    app->Settings().plot_picture.height_mm = 50;
    const std::string file = save("print", 10);
    const Screenshot print = Decode(file);
    EXPECT_EQ(print.width, 945);  // 80 mm at 300 dpi
    EXPECT_EQ(print.height, 591);
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // In a PNG chunk the data follows the four-letter type: here four bytes for x, four for y and
    // one for the unit, hence the offsets 4, 8 and 12.
    const std::size_t at = bytes.find("pHYs");
    ASSERT_NE(at, std::string::npos) << "no resolution stated";
    // Reads a big-endian number, as PNG stores them: 00 00 2E 23 is 46 * 256 + 35 = 11811. The
    // cast to unsigned char keeps bytes from 0x80 up from being sign-extended where char is
    // signed.
    auto u32 = [&](std::size_t i) {
        return (static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << 24) |
               (static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 16) |
               (static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 2])) << 8) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 3]));
    };
    EXPECT_EQ(u32(at + 4), 11811u);  // pixels per metre: 300 per inch
    EXPECT_EQ(u32(at + 8), 11811u);
    // Unit 1 is the metre; with 0 the numbers would give only the pixel's shape.
    EXPECT_EQ(bytes[at + 12], 1);
}

// --list-columns prints one line a column, also for a header that holds a line break.
TEST(PlotToolColumns, OneLineAColumn) {
    fixture::TempDir dir;
    xlsxw::RowSpec header = fixture::Header();
    header.cells[7].text = "Melt\nMgO";
    fixture::Write(dir.File("run.xlsx"), {header, fixture::Row(fixture::Plain(4, "FC"))});
    const std::string command = std::string("env -u DISPLAY ASAN_OPTIONS=detect_leaks=0 '") + VARNOK_BUILD_DIR +
                                "/varnok-plot' --list-columns '" + dir.File("run.xlsx") + "' > '" +
                                dir.File("columns.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(dir.File("columns.txt"));
    std::vector<std::string> lines;
    // A line break printed as it stands would arrive here as two entries, "Melt" and "MgO".
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The break is expected as the return symbol U+23CE, whose UTF-8 bytes are E2 8F 8E.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Melt\xE2\x8F\x8EMgO"), lines.end()) << ::testing::PrintToString(lines);
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "MgO"), lines.end()) << "a header split over two lines";
}
