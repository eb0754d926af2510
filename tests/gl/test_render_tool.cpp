// varnok-render draws what the viewer draws: the same steps, size and options, drawn by
// the headless tool (no display) and by the viewer's model tab, are equal pixel for
// pixel over the chamber with its labels and axes.

#include "gl_context.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <imgui.h>

#include "batch_render.h"
#include "canvas.h"
#include "gl_window.h"
#include "ink.h"
#include "picture_plan.h"
#include "chamber_picture.h"
#include "comparison_layout.h"
#include "run_loader.h"
#include "read_back.h"
#include "run_generator.h"

namespace {

class RenderToolTest : public ViewerTest {
protected:
    RenderToolTest() : ViewerTest(1366, 768) {}
    void SetUp() override {
        ViewerTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(gen::WriteRun(dir.File("run.xlsx"), 40));
        OpenApp();
        if (HasFatalFailure()) return;
        app->FreezePulse(0);  // the tool draws no pulse
    }
};

// A generated run loaded and drawn by the headless tool's renderer.
struct HeadlessRun {
    fixture::TempDir dir;
    BatchRenderer batch;
    ::Run run;
    void Make(int steps) {
        ASSERT_TRUE(gen::WriteRun(dir.File("run.xlsx"), steps));
        std::vector<LogMessage> messages;
        ASSERT_TRUE(LoadRun(dir.File("run.xlsx"), run, batch.Colors(), messages));
        batch.BuildDrawing(run);
    }
};

// The headless tool's pictures of a 70-step run, with the GUI that writes their text.
class PictureTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << "no OpenGL 3.3 context";
        ASSERT_NO_FATAL_FAILURE(headless.Make(70));
        picture_gui = std::make_unique<OffscreenGui>();
    }
    GLContext gl;
    HeadlessRun headless;
    std::unique_ptr<OffscreenGui> picture_gui;
};

}  // namespace

TEST_F(RenderToolTest, DrawsWhatTheModelTabShows) {
    // The picture is the left part of a 1366 x 768 window: the axis at 683, 40 px right of it.
    const int width = 1366 / 2 + 40, height = 768;
    struct Case {
        const char* name;
        const char* options;
        bool block, labels;
    };
    const Case cases[] = {
        {"block", "--labels", true, true},
        {"pixel", "--mode pixel --labels --grid --outline", false, true},
        {"bare", "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir.File(std::string("out_") + c.name);
        const std::string command = std::string("env -u DISPLAY ASAN_OPTIONS=detect_leaks=0 '") + VARNOK_BUILD_DIR +
                                    "/varnok-render' --quiet --steps 1:40:13 --size " + std::to_string(width) + "x" +
                                    std::to_string(height) + " " + c.options + " --out '" + out + "' run.xlsx";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;

        app->Settings().block_mode = c.block;
        app->Settings().show_labels_and_axes = c.labels;
        app->Settings().grid = !c.block;
        app->Settings().wallrock_outline = !c.block;
        app->SelectModelTab();
        for (int step : {1, 14, 27, 40}) {
            SCOPED_TRACE(step);
            app->ShownCursor().step = step;
            for (int i = 0; i < 3; ++i) app->Frame();
            const Screenshot viewer = ReadBackFramebuffer(app->Target().ResolvedFramebuffer(), 1366, 768);
            char name[32];
            std::snprintf(name, sizeof name, "/run_%02d.png", step);
            const Screenshot tool = Decode(out + name);
            ASSERT_FALSE(tool.rgb.empty());
            ASSERT_EQ(tool.width, width);
            ASSERT_EQ(tool.height, height);
            // From the chamber's top (the controls stand above it) down, and from the
            // left edge to just past the mass axis's labels (the panels start right of it).
            std::size_t differing = 0, compared = 0;
            for (int y = 140; y < height; ++y)
                for (int x = 0; x < 1366 / 2 + 12; ++x) {
                    const std::size_t a = (static_cast<std::size_t>(y) * 1366 + x) * 3;
                    const std::size_t b = (static_cast<std::size_t>(y) * width + x) * 3;
                    ++compared;
                    if (viewer.rgb[a] != tool.rgb[b] || viewer.rgb[a + 1] != tool.rgb[b + 1] ||
                        viewer.rgb[a + 2] != tool.rgb[b + 2])
                        ++differing;
                }
            EXPECT_EQ(differing, 0u) << "of " << compared << " pixels";
        }
    }
}

// A comparison picture holds each run's own picture at its size: the chambers of
// varnok-render --compare equal, pixel for pixel, varnok-render's pictures of each run at
// the chamber's size and step.
TEST_F(RenderToolTest, ComparisonHoldsEachRunsOwnPicture) {
    ASSERT_TRUE(gen::WriteRun(dir.File("other.xlsx"), 25));
    const int width = 900, height = 500;
    // Two columns 8 apart under a band of two 20-pixel lines and 8 more.
    const ComparisonLayout layout = LayoutComparison(width, height, 2, 0, 48, 8);
    const int part_w = static_cast<int>(layout.chambers[0].width), part_h = static_cast<int>(layout.chambers[0].height);
    const std::string tool = std::string("env -u DISPLAY ASAN_OPTIONS=detect_leaks=0 '") + VARNOK_BUILD_DIR +
                             "/varnok-render' --quiet --labels ";
    const std::string compare = tool + "--compare --own-scale --by step --steps 1:25:12 --size " +
                                std::to_string(width) + "x" + std::to_string(height) + " --out '" + dir.File("both") +
                                "' run.xlsx other.xlsx";
    ASSERT_EQ(std::system(compare.c_str()), 0) << compare;
    for (const char* run : {"run", "other"}) {
        const std::string alone = tool + "--steps 1:25:12 --size " + std::to_string(part_w) + "x" + std::to_string(part_h) +
                                  " --no-caption --out '" + dir.File(std::string("alone_") + run) + "' " + run + ".xlsx";
        ASSERT_EQ(std::system(alone.c_str()), 0) << alone;
    }
    for (int step : {1, 13, 25}) {
        SCOPED_TRACE(step);
        char name[32];
        std::snprintf(name, sizeof name, "/compare_%02d.png", step);
        const Screenshot both = Decode(dir.File("both") + name);
        ASSERT_EQ(both.width, width);
        for (int i = 0; i < 2; ++i) {
            std::snprintf(name, sizeof name, "/%s_%02d.png", i == 0 ? "run" : "other", step);
            const Screenshot alone = Decode(dir.File(i == 0 ? "alone_run" : "alone_other") + name);
            ASSERT_EQ(alone.width, part_w);
            const int x0 = static_cast<int>(layout.chambers[static_cast<std::size_t>(i)].x);
            const int y0 = static_cast<int>(layout.chambers[static_cast<std::size_t>(i)].y);
            std::size_t differing = 0;
            for (int y = 0; y < part_h; ++y)
                for (int x = 0; x < part_w; ++x)
                    for (int k = 0; k < 3; ++k)
                        differing += both.rgb[(static_cast<std::size_t>(y0 + y) * width + static_cast<std::size_t>(x0 + x)) * 3 + static_cast<std::size_t>(k)] !=
                                     alone.rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(part_w) + static_cast<std::size_t>(x)) * 3 + static_cast<std::size_t>(k)];
            EXPECT_EQ(differing, 0u) << "chamber " << i;
        }
    }
}

// The key's names and the caption stay readable on any background: on white, the default
// dark blue and black, each name's box and the caption's place hold pixels of the text
// colour the background asks for (the caption's none when it is not asked for).
TEST_F(PictureTextTest, KeyNamesInTheBackgroundsInk) {
    BatchRenderer& batch = headless.batch;
    const ::Run& run = headless.run;
    OffscreenGui& gui = *picture_gui;
    const struct {
        const char* name;
        float background[3];
        int ink;  // the names' grey level
    } cases[] = {{"white", {1, 1, 1}, 0}, {"default", {32 / 255.0f, 85 / 255.0f, 125 / 255.0f}, 255}, {"black", {0, 0, 0}, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewSettings settings;
        std::copy(c.background, c.background + 3, settings.background);
        PictureOptions picture;
        picture.width = 900;
        picture.height = 600;
        picture.key = true;
        FrameTarget target;
        std::vector<KeyLabelBox> labels;
        ASSERT_TRUE(DrawChamberPicture(batch.Renderer(), gui, target, *batch.Drawing(), run, batch.Colors(), 30, settings,
                                       picture, &labels));
        const Screenshot bare = ReadBackFramebuffer(target.ResolvedFramebuffer(), picture.width, picture.height);
        picture.caption = true;
        ASSERT_TRUE(DrawChamberPicture(batch.Renderer(), gui, target, *batch.Drawing(), run, batch.Colors(), 30, settings,
                                       picture, &labels));
        const Screenshot shot = ReadBackFramebuffer(target.ResolvedFramebuffer(), picture.width, picture.height);
        ASSERT_GT(labels.size(), 3u);
        labels.push_back({10, 8, 300, 30});  // the caption's place
        auto inked_in = [&](const Screenshot& s, const KeyLabelBox& box) {
            int inked = 0;
            for (int y = static_cast<int>(box.top); y < static_cast<int>(box.bottom); ++y)
                for (int x = static_cast<int>(box.left); x < static_cast<int>(box.right); ++x) {
                    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) continue;
                    const unsigned char* p = &s.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3];
                    inked += std::abs(p[0] - c.ink) < 40 && std::abs(p[1] - c.ink) < 40 && std::abs(p[2] - c.ink) < 40;
                }
            return inked;
        };
        EXPECT_EQ(inked_in(bare, labels.back()), 0) << "a caption not asked for";
        for (std::size_t i = 0; i < labels.size(); ++i) EXPECT_GE(inked_in(shot, labels[i]), 10) << "key entry " << i;
    }
}

// A chamber that is part of a poster (more pixels than a screen's) is drawn without its
// pile kept, and so without the depth buffer the kept pile needs: the picture is the
// same pixel for pixel, at steps reached one by one, by jumps and back, in both modes.
TEST(PosterPicture, DrawnWithoutAKeptPileAsWithOne) {
    GLContext gl;
    ASSERT_TRUE(gl.ok()) << "no OpenGL 3.3 context";
    HeadlessRun headless;
    ASSERT_NO_FATAL_FAILURE(headless.Make(300));
    BatchRenderer& batch = headless.batch;
    const ::Run& run = headless.run;
    OffscreenGui gui;
    FrameTarget kept, poster;
    for (bool block : {true, false}) {
        ViewSettings settings;
        settings.block_mode = block;
        for (int step : {1, 2, 150, 151, 300, 40, 299}) {
            SCOPED_TRACE(std::string(block ? "block" : "pixel") + " step " + std::to_string(step));
            PictureOptions picture;
            picture.width = 640;
            picture.height = 480;
            picture.key = true;
            ASSERT_TRUE(DrawChamberPicture(batch.Renderer(), gui, kept, *batch.Drawing(), run, batch.Colors(), step,
                                           settings, picture));
            const Screenshot with_pile = ReadBackFramebuffer(kept.ResolvedFramebuffer(), picture.width, picture.height);
            picture.whole_pixels = 4096LL * 4096;
            ASSERT_TRUE(DrawChamberPicture(batch.Renderer(), gui, poster, *batch.Drawing(), run, batch.Colors(), step,
                                           settings, picture));
            const Screenshot without = ReadBackFramebuffer(poster.ResolvedFramebuffer(), picture.width, picture.height);
            EXPECT_TRUE(with_pile.rgb == without.rgb);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
    }
}

// Every text over the chamber (labels, tags, axis numbers) reads at 4.5:1 or better
// against what is drawn behind it, whatever phase lies there, on a dark, the default and
// a white background. What is behind is drawn apart: the same picture without its text.
TEST_F(PictureTextTest, ChamberTextReadsOverAnyPhase) {
    BatchRenderer& batch = headless.batch;
    const ::Run& run = headless.run;
    OffscreenGui& gui = *picture_gui;
    const TextFonts fonts = GuiFonts(gui.LargeFont(), gui.Font());
    const struct {
        const char* name;
        float background[3];
    } backgrounds[] = {{"dark", {0.02f, 0.02f, 0.03f}}, {"default", {32 / 255.0f, 85 / 255.0f, 125 / 255.0f}},
                       {"white", {1, 1, 1}}};
    PictureOptions picture;
    picture.width = 723;
    picture.height = 768;
    int texts = 0;
    for (const auto& b : backgrounds) {
        for (int step : {23, 46, 70}) {
            SCOPED_TRACE(std::string(b.name) + " step " + std::to_string(step));
            ViewSettings settings;
            std::copy(b.background, b.background + 3, settings.background);
            settings.show_cumulate_labels = settings.show_wallrock_labels = true;
            settings.melt_oxide_index = 1;
            FrameTarget target;
            ASSERT_TRUE(DrawChamberPicture(batch.Renderer(), gui, target, *batch.Drawing(), run, batch.Colors(), step,
                                           settings, picture));
            const Screenshot full = ReadBackFramebuffer(target.ResolvedFramebuffer(), picture.width, picture.height);

            const ChamberPicturePlan plan =
                PlanChamberPicture(picture.width, picture.height, {}, false, fonts, gui.Scale(), picture.mass_scale);
            const OverlayOptions overlay = OverlayOptionsOf(settings, run, step);
            Figure text;
            AddChamberPictureText(text, run, step, &overlay, plan, false, picture.width, InkOn(settings.background), fonts,
                                  gui.Scale());
            Figure behind_text = text;
            behind_text.shapes.erase(std::remove_if(behind_text.shapes.begin(), behind_text.shapes.end(),
                                                    [](const FigureShape& s) { return s.kind == FigureShape::Text; }),
                                     behind_text.shapes.end());
            FrameTarget bare;
            ASSERT_TRUE(bare.Begin(picture.width, picture.height, settings.background));
            SetViewerDrawState(picture.width, picture.height);
            batch.Renderer().Draw(*batch.Drawing(), run, step, plan.frame, ChamberOptionsOf(settings, 0.0));
            bare.Resolve();
            gui.Begin(static_cast<float>(picture.width), static_cast<float>(picture.height));
            {
                DrawListCanvas canvas(ImGui::GetWindowDrawList());
                PaintFigure(canvas, behind_text, gui.LargeFont(), gui.Font());
            }
            gui.End();
            const Screenshot behind = ReadBackFramebuffer(bare.ResolvedFramebuffer(), picture.width, picture.height);
            ASSERT_EQ(full.rgb.size(), behind.rgb.size());

            for (const FigureShape& s : text.shapes) {
                if (s.kind != FigureShape::Text || s.vertical) continue;
                const LabelFont font = std::fabs(s.width - fonts.Size(LabelFont::Large)) <
                                               std::fabs(s.width - fonts.Size(LabelFont::Small))
                                           ? LabelFont::Large
                                           : LabelFont::Small;
                const auto size = fonts.measure(s.text, font);
                const int x0 = std::max(0, static_cast<int>(std::ceil(s.x0))),
                          y0 = std::max(0, static_cast<int>(std::ceil(s.y0)));
                const int x1 = std::min(picture.width, static_cast<int>(std::floor(s.x0 + size.first))),
                          y1 = std::min(picture.height, static_cast<int>(std::floor(s.y0 + size.second)));
                float worst = 21;
                int inked = 0;
                const float ink[3] = {s.colour.r, s.colour.g, s.colour.b};
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x) {
                        const std::size_t at = (static_cast<std::size_t>(y) * picture.width + x) * 3;
                        const float back[3] = {behind.rgb[at] / 255.0f, behind.rgb[at + 1] / 255.0f,
                                               behind.rgb[at + 2] / 255.0f};
                        worst = std::min(worst, ContrastRatio(ink, back));
                        inked += std::abs(full.rgb[at] - behind.rgb[at]) + std::abs(full.rgb[at + 1] - behind.rgb[at + 1]) +
                                     std::abs(full.rgb[at + 2] - behind.rgb[at + 2]) > 90;
                    }
                if (x1 <= x0 || y1 <= y0) continue;
                ++texts;
                EXPECT_GE(worst, 4.5f) << "\"" << s.text << "\" at " << s.x0 << ", " << s.y0;
                EXPECT_GE(inked, 3) << "\"" << s.text << "\" not drawn";
            }
        }
    }
    EXPECT_GT(texts, 30) << "too few texts to tell";
}
