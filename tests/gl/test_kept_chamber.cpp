// The chamber is kept while only the GUI changes: a kept frame equals a fresh draw, and
// each kind of change that shows in the chamber draws it anew.

#include <gtest/gtest.h>

#include <functional>

#include "gl_context.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include "chamber_frame.h"
#include "input.h"
#include "read_back.h"
#include "run_generator.h"
#include "rect_painter.h"

namespace {

class KeptChamberTest : public ViewerTest {
protected:
    KeptChamberTest() : ViewerTest(1366, 768) {}
    void SetUp() override {
        ViewerTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(gen::WriteRun(dir.File("a.xlsx"), 60));
        ASSERT_TRUE(gen::WriteRun(dir.File("b.xlsx"), 30));
        app = std::make_unique<Application>(window, std::vector<std::string>{"a.xlsx", "b.xlsx"});
        Input::SetUpInput(window, ImGui::GetIO());
        app->SelectModelTab();
        app->FreezePulse(10.0);
        app->ShownCursor().step = 40;
        Frames();
    }
    // Chamber draw calls made by one frame.
    std::uint64_t ChamberCalls() {
        const std::uint64_t before = RectPainter::draw_calls;
        Frames(1);
        return RectPainter::draw_calls - before;
    }
    // Whether one frame drew anything new (for the main loop to swap).
    bool Drawn() {
        Input::UpdateMouse(window);
        ImGui::GetIO().MousePos = mouse;
        return app->Frame();
    }
    std::vector<unsigned char> Shot() {
        int w = 0, h = 0;
        glfwGetFramebufferSize(window, &w, &h);
        return ReadBackFramebuffer(app->Target().ResolvedFramebuffer(), w, h).rgb;
    }
};

}  // namespace

TEST_F(KeptChamberTest, GuiOnlyFramesKeepTheChamberAsAFreshDrawWouldShowIt) {
    // Hovering a button, then away again: the GUI changes, the chamber is not drawn.
    mouse = ImVec2(150, 56);  // RUN
    EXPECT_EQ(ChamberCalls(), 0u);
    mouse = ImVec2(-1, -1);
    EXPECT_EQ(ChamberCalls(), 0u);
    Frames();
    const std::vector<unsigned char> kept = Shot();
    // Away and back to step 40: drawn anew, the same picture byte for byte.
    app->ShownCursor().step = 41;
    EXPECT_GT(ChamberCalls(), 0u);
    app->ShownCursor().step = 40;
    EXPECT_GT(ChamberCalls(), 0u);
    Frames();
    EXPECT_TRUE(Shot() == kept);
}

TEST_F(KeptChamberTest, EachChangeThatShowsInTheChamberDrawsItAnew) {
    const struct {
        const char* what;
        std::function<void(Application&)> change;
        bool drawn;
    } cases[] = {
        {"nothing", [](Application&) {}, false},
        {"step", [](Application& a) { a.ShownCursor().step += 1; }, true},
        {"run", [](Application& a) { a.ShowRun(1); }, true},
        {"run back", [](Application& a) { a.ShowRun(0); }, true},
        {"grid", [](Application& a) { a.Settings().grid = !a.Settings().grid; }, true},
        {"background", [](Application& a) { a.Settings().background[0] = 0.5f; }, true},
        {"labels only", [](Application& a) { a.Settings().show_labels_and_axes = !a.Settings().show_labels_and_axes; }, false},
        {"pixel mode", [](Application& a) { a.Settings().block_mode = false; }, 1},
        {"pulse, the same tick", [](Application& a) { a.FreezePulse(10.01); }, false},
        {"pulse, the next tick", [](Application& a) { a.FreezePulse(10.07); }, true},
        {"window size", [](Application&) {}, true},  // resized below
    };
    for (const auto& c : cases) {
        if (std::string(c.what) == "window size") {
            glfwSetWindowSize(window, 1200, 700);
            for (int i = 0; i < 50; ++i) {
                glfwPollEvents();
                int w = 0, h = 0;
                glfwGetFramebufferSize(window, &w, &h);
                if (w == 1200) break;
            }
        }
        c.change(*app);
        const std::uint64_t calls = ChamberCalls();
        EXPECT_EQ(calls > 0, c.drawn) << c.what << ": " << calls << " draw calls";
        Frames();  // settled again
    }
}

// A frame that would show what the window shows already is not drawn (nor swapped), and
// leaves the window's picture as it was; every change that shows is drawn.
TEST_F(KeptChamberTest, AFrameThatShowsNothingNewIsNotDrawn) {
    mouse = ImVec2(1300, 740);  // off the controls
    Frames();
    const std::vector<unsigned char> shown = Shot();
    EXPECT_FALSE(Drawn());
    EXPECT_TRUE(Shot() == shown);
    const struct {
        const char* what;
        std::function<void(Application&, ImVec2&)> change;
        bool drawn;
    } cases[] = {
        {"nothing", [](Application&, ImVec2&) {}, false},
        {"the pointer moved where nothing answers it", [](Application&, ImVec2& m) { m = ImVec2(1290, 745); }, false},
        {"the pointer on a button", [](Application&, ImVec2& m) { m = ImVec2(150, 56); }, 1},  // RUN
        {"the pointer off it", [](Application&, ImVec2& m) { m = ImVec2(1300, 740); }, 1},
        {"a redraw asked for (the window uncovered)", [](Application& a, ImVec2&) { a.RequestRedraw(); }, true},
        {"step", [](Application& a, ImVec2&) { a.ShownCursor().step += 1; }, true},
        {"background", [](Application& a, ImVec2&) { a.Settings().background[2] = 0.9f; }, true},
        {"block mode, the pulse's next tick", [](Application& a, ImVec2&) { a.FreezePulse(10.07); }, false},
        {"pixel mode", [](Application& a, ImVec2&) { a.Settings().block_mode = false; }, 1},
        {"pixel mode, the pulse's next tick", [](Application& a, ImVec2&) { a.FreezePulse(10.14); }, 1},
        {"pixel mode, the same tick", [](Application& a, ImVec2&) { a.FreezePulse(10.15); }, false},
    };
    for (const auto& c : cases) {
        c.change(*app, mouse);
        EXPECT_EQ(Drawn(), c.drawn) << c.what;
        EXPECT_FALSE(Drawn()) << c.what << ", the frame after";
    }
}

// Where the window shows its frame a part at a time, each frame is drawn only where it
// changed: after each kind of change, that frame equals the same frame drawn whole, byte
// for byte, and the changes the GUI and the chamber make step by step are not drawn whole.
TEST_F(KeptChamberTest, AFrameDrawnWhereItChangedEqualsAWholeFrame) {
    if (!app->ShowsParts()) GTEST_SKIP() << "this window swaps its frames whole";
    mouse = ImVec2(1300, 740);
    app->Settings().wallrock_outline = true;
    Frames();
    const struct {
        const char* what;
        std::function<void(Application&, ImVec2&)> change;
        int in_parts;  // 1: drawn where it changed, 0: whole, -1: either
    } cases[] = {
        {"the next step", [](Application& a, ImVec2&) { a.ShownCursor().step += 1; }, 1},
        {"seven steps on", [](Application& a, ImVec2&) { a.ShownCursor().step += 7; }, 1},
        {"three steps back", [](Application& a, ImVec2&) { a.ShownCursor().step -= 3; }, 1},
        {"the pointer on a button", [](Application&, ImVec2& m) { m = ImVec2(150, 56); }, 1},  // RUN
        {"the pointer off it", [](Application&, ImVec2& m) { m = ImVec2(1300, 740); }, 1},
        {"the grid", [](Application& a, ImVec2&) { a.Settings().grid = true; }, 1},
        {"the last step", [](Application& a, ImVec2&) { a.ShownCursor().step = a.ShownRun().StepCount(); }, 1},
        {"pixel mode", [](Application& a, ImVec2&) { a.Settings().block_mode = false; }, 1},
        {"pixel mode, the pulse's next tick", [](Application& a, ImVec2&) { a.FreezePulse(10.14); }, 1},
        {"pixel mode, a step back", [](Application& a, ImVec2&) { a.ShownCursor().step -= 1; }, 1},
        {"the other run", [](Application& a, ImVec2&) { a.ShowRun(1); }, -1},
        {"the background", [](Application& a, ImVec2&) { a.Settings().background[2] = 0.9f; }, 0},
    };
    for (const auto& c : cases) {
        c.change(*app, mouse);
        ASSERT_TRUE(Drawn()) << c.what;
        app->Show();
        if (c.in_parts >= 0) {
            const Damage& damage = app->FrameDamage();
            EXPECT_EQ(!damage.Whole(), c.in_parts == 1) << c.what << ": " << damage.Area() << " pixels";
        }
        // The GUI settles over a few frames (a panel's scroll bar follows its text a frame
        // later), each drawn where it changed.
        Frames(4);
        const std::vector<unsigned char> drawn = Shot();
        app->RequestRedraw();
        ASSERT_TRUE(Drawn()) << c.what;
        app->Show();
        EXPECT_TRUE(app->FrameDamage().Whole()) << c.what;
        EXPECT_TRUE(Shot() == drawn) << c.what << ": the frames drawn where they changed differ from the whole frame";
    }
}

// Pixel mode's pulse draws only the rows of the newest cells over the kept chamber: the
// frame equals a whole drawing at the same pulse, byte for byte.
TEST_F(KeptChamberTest, APulseFrameEqualsAWholeDrawing) {
    app->Settings().block_mode = false;
    Frames();
    const std::vector<unsigned char> before = Shot();
    app->FreezePulse(10.4);
    EXPECT_GT(ChamberCalls(), 0u);
    Frames();
    const std::vector<unsigned char> pulsed = Shot();
    EXPECT_FALSE(pulsed == before) << "the pulse did not show";
    // The same pulse, the whole chamber drawn anew (away to another step and back).
    app->ShownCursor().step += 1;
    Frames();
    app->ShownCursor().step -= 1;
    Frames();
    EXPECT_TRUE(Shot() == pulsed);
}

// A phase colour chosen in the settings is drawn (the chamber drawn anew, as the drawing
// holds the colours), and the default comes back when the choice is dropped.
TEST_F(KeptChamberTest, AChosenPhaseColourIsDrawn) {
    int w = 0, h = 0;
    glfwGetFramebufferSize(window, &w, &h);
    const ChamberFrame::Rect area = ChamberFrame(1366, 768).Area();
    auto magenta_in_chamber = [&] {
        const std::vector<unsigned char> rgb = Shot();
        int count = 0;
        for (int y = 0; y < h; ++y)
            for (int x = static_cast<int>(area.left) + 2; x < static_cast<int>(area.right) - 2; ++x) {
                const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
                count += p[0] > 240 && p[1] < 15 && p[2] > 240;
            }
        return count;
    };
    EXPECT_EQ(magenta_in_chamber(), 0);
    app->Settings().phase_colours["olivine {1}"] = {1, 0, 1};
    EXPECT_GT(ChamberCalls(), 0u);
    Frames();
    EXPECT_GT(magenta_in_chamber(), 100);
    app->Settings().phase_colours.clear();
    EXPECT_GT(ChamberCalls(), 0u);
    Frames();
    EXPECT_EQ(magenta_in_chamber(), 0);
}

// The GUI's colours follow the theme chosen: dark text on the light theme, light on the dark.
TEST_F(KeptChamberTest, TheGuiTakesTheThemeChosen) {
    auto text_grey = [] {
        const ImVec4& c = ImGui::GetStyle().Colors[ImGuiCol_Text];
        return (c.x + c.y + c.z) / 3;
    };
    EXPECT_GT(text_grey(), 0.8f);
    app->Settings().theme = 1;
    Frames(1);
    EXPECT_LT(text_grey(), 0.2f);
    app->Settings().theme = 0;
    Frames(1);
    EXPECT_GT(text_grey(), 0.8f);
}
