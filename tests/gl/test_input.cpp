// Input binding against a real (hidden) GLFW window.

#include <gtest/gtest.h>

#include <vector>

#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <imgui.h>

#include "gl_context.h"
#include "gl_window.h"
#include "input.h"

namespace {

class InputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        window = CreateHiddenWindow(640, 360, "input test");
        ASSERT_NE(window, nullptr) << "no OpenGL 3.3 context";
    }
    static void TearDownTestSuite() {
        if (window) glfwDestroyWindow(window);
        glfwTerminate();
    }
    void SetUp() override {
        ImGui::CreateContext();
        Input::SetKeyMap(ImGui::GetIO());
        Input::SetUpInput(window, ImGui::GetIO());
        glfwSetWindowShouldClose(window, GLFW_FALSE);
    }
    void TearDown() override {
        Input::ShutDown(ImGui::GetIO());
        ImGui::DestroyContext();
    }

    static GLFWwindow* window;
};
GLFWwindow* InputTest::window = nullptr;

}  // namespace

TEST_F(InputTest, ClickWithinOneFrameCountsAsOneFrameDown) {
    ImGuiIO& io = ImGui::GetIO();
    Input::MouseButtonCallback(window, 0, GLFW_PRESS, 0);
    Input::MouseButtonCallback(window, 0, GLFW_RELEASE, 0);
    Input::UpdateMouse(window);
    EXPECT_TRUE(io.MouseDown[0]);
    Input::UpdateMouse(window);
    EXPECT_FALSE(io.MouseDown[0]);
    Input::MouseButtonCallback(window, 7, GLFW_PRESS, 0);  // above 4: ignored
    Input::UpdateMouse(window);
    for (bool down : io.MouseDown) EXPECT_FALSE(down);
}

// A double-click whose two clicks both fall between two frames reaches the GUI as
// down, up, down, up: two clicks, neither lost.
TEST_F(InputTest, TwoClicksWithinOneFrameAreBothSeen) {
    ImGuiIO& io = ImGui::GetIO();
    for (int i = 0; i < 2; ++i) {
        Input::MouseButtonCallback(window, 0, GLFW_PRESS, 0);
        Input::MouseButtonCallback(window, 0, GLFW_RELEASE, 0);
    }
    std::vector<bool> frames;
    for (int f = 0; f < 5; ++f) {
        Input::UpdateMouse(window);
        frames.push_back(io.MouseDown[0]);
    }
    EXPECT_EQ(frames, (std::vector<bool>{true, false, true, false, false}));
}

TEST_F(InputTest, UnfocusedWindowHasNoMouse) {
    ImGuiIO& io = ImGui::GetIO();
    Input::UpdateMouse(window);  // hidden, so never focused
    EXPECT_FALSE(ImGui::IsMousePosValid(&io.MousePos));
}

TEST_F(InputTest, KeysAndModifiers) {
    ImGuiIO& io = ImGui::GetIO();
    EXPECT_EQ(io.KeyMap[ImGuiKey_Enter], GLFW_KEY_ENTER);
    EXPECT_EQ(io.KeyMap[ImGuiKey_KeyPadEnter], -1);
    Input::keyCallback(window, GLFW_KEY_LEFT_CONTROL, 0, GLFW_PRESS, 0);
    EXPECT_TRUE(io.KeyCtrl);
    Input::keyCallback(window, GLFW_KEY_A, 0, GLFW_PRESS, 0);
    Input::keyCallback(window, GLFW_KEY_A, 0, GLFW_REPEAT, 0);
    EXPECT_TRUE(io.KeysDown[GLFW_KEY_A]);
    Input::keyCallback(window, GLFW_KEY_LEFT_CONTROL, 0, GLFW_RELEASE, 0);
    EXPECT_FALSE(io.KeyCtrl);
    // Unknown and out-of-range key codes are not stored; modifiers are still recomputed.
    bool before[512];
    std::copy(std::begin(io.KeysDown), std::end(io.KeysDown), before);
    Input::keyCallback(window, GLFW_KEY_UNKNOWN, 0, GLFW_PRESS, 0);
    Input::keyCallback(window, 600, 0, GLFW_PRESS, 0);
    EXPECT_TRUE(std::equal(std::begin(io.KeysDown), std::end(io.KeysDown), before));
    EXPECT_FALSE(glfwWindowShouldClose(window));
    // Escape is a key like the others here: the frame decides whether it quits.
    Input::keyCallback(window, GLFW_KEY_ESCAPE, 0, GLFW_PRESS, 0);
    EXPECT_FALSE(glfwWindowShouldClose(window));
    EXPECT_TRUE(io.KeysDown[GLFW_KEY_ESCAPE]);
}

// A key pressed and released between two frames is down for the next frame only.
TEST_F(InputTest, QuickTapLastsOneFrame) {
    ImGuiIO& io = ImGui::GetIO();
    Input::UpdateMouse(window);
    Input::keyCallback(window, GLFW_KEY_ESCAPE, 0, GLFW_PRESS, 0);
    Input::keyCallback(window, GLFW_KEY_ESCAPE, 0, GLFW_RELEASE, 0);
    EXPECT_TRUE(io.KeysDown[GLFW_KEY_ESCAPE]);
    Input::UpdateMouse(window);  // before the frame that sees the tap
    EXPECT_TRUE(io.KeysDown[GLFW_KEY_ESCAPE]);
    Input::UpdateMouse(window);  // before the next one
    EXPECT_FALSE(io.KeysDown[GLFW_KEY_ESCAPE]);
    // Held over frames, a release takes effect at once.
    Input::keyCallback(window, GLFW_KEY_SPACE, 0, GLFW_PRESS, 0);
    Input::UpdateMouse(window);
    Input::keyCallback(window, GLFW_KEY_SPACE, 0, GLFW_RELEASE, 0);
    EXPECT_FALSE(io.KeysDown[GLFW_KEY_SPACE]);
}

TEST_F(InputTest, CharactersOutsideSixteenBitsAreDropped) {
    ImGuiIO& io = ImGui::GetIO();
    Input::CharCallback(window, 0);
    Input::CharCallback(window, 0x1F600);
    EXPECT_EQ(io.InputQueueCharacters.Size, 0);
    Input::CharCallback(window, 'a');
    Input::CharCallback(window, 0xB0);
    ASSERT_EQ(io.InputQueueCharacters.Size, 2);
    EXPECT_EQ(io.InputQueueCharacters[0], 'a');
    EXPECT_EQ(io.InputQueueCharacters[1], 0xB0);
}

TEST_F(InputTest, WheelAndFramebufferSize) {
    ImGuiIO& io = ImGui::GetIO();
    Input::MouseScrollCallback(window, 0.5, -1.0);
    Input::MouseScrollCallback(window, 0.5, -1.0);
    EXPECT_EQ(io.MouseWheelH, 1.0f);
    EXPECT_EQ(io.MouseWheel, -2.0f);
    int w = 0, h = 0, fw = 0, fh = 0;
    glfwGetWindowSize(window, &w, &h);
    glfwGetFramebufferSize(window, &fw, &fh);
    Input::framebufferSizeCallback(window, fw, fh);
    EXPECT_EQ(io.DisplaySize.x, static_cast<float>(w));
    EXPECT_EQ(io.DisplaySize.y, static_cast<float>(h));
    EXPECT_EQ(io.DisplayFramebufferScale.x, static_cast<float>(fw) / w);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], fw);
    EXPECT_EQ(viewport[3], fh);
}

TEST_F(InputTest, ClipboardGoesThroughTheWindow) {
    ImGuiIO& io = ImGui::GetIO();
    EXPECT_EQ(io.ClipboardUserData, window);
    io.SetClipboardTextFn(io.ClipboardUserData, "olivine {1}");
    const char* text = io.GetClipboardTextFn(io.ClipboardUserData);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "olivine {1}");
}

namespace {
// The viewer's keys with a 40-step run open on the model tab.
class StepKeysTest : public ViewerTest {
protected:
    StepKeysTest() : ViewerTest(854, 480) {}
    void SetUp() override {
        ViewerTest::SetUp();
        if (HasFatalFailure()) return;
        std::vector<xlsxw::RowSpec> rows = {fixture::Header()};
        for (std::uint32_t r = 4; r < 44; ++r) rows.push_back(fixture::Row(fixture::Plain(r, "FC")));
        fixture::Write(dir.File("run.xlsx"), rows);
        OpenApp();
        app->SelectModelTab();
        for (int i = 0; i < 3; ++i) Frame();
    }
    // A frame as the main loop draws it: input sampled first.
    void Frame() {
        Input::UpdateMouse(window);
        app->Frame();
    }
    void Tap(int key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            Input::keyCallback(window, key, 0, GLFW_PRESS, 0);
            Input::keyCallback(window, key, 0, GLFW_RELEASE, 0);
        }
    }
};
}  // namespace

// Presses faster than the frames come are each counted: none is lost, none doubled.
TEST_F(StepKeysTest, EveryPressBetweenTwoFramesCounts) {
    ASSERT_EQ(app->ShownCursor().step, 1);
    Tap(GLFW_KEY_RIGHT, 20);
    Frame();
    EXPECT_EQ(app->ShownCursor().step, 21);
    Frame();  // nothing new pressed: nothing moves
    EXPECT_EQ(app->ShownCursor().step, 21);
    Tap(GLFW_KEY_LEFT, 3);
    Tap(GLFW_KEY_PAGE_DOWN);
    Frame();
    EXPECT_EQ(app->ShownCursor().step, 28);
    // Held: the system's repeats step on.
    Input::keyCallback(window, GLFW_KEY_RIGHT, 0, GLFW_PRESS, 0);
    for (int i = 0; i < 4; ++i) Input::keyCallback(window, GLFW_KEY_RIGHT, 0, GLFW_REPEAT, 0);
    Frame();
    EXPECT_EQ(app->ShownCursor().step, 33);
    Input::keyCallback(window, GLFW_KEY_RIGHT, 0, GLFW_RELEASE, 0);
    Tap(GLFW_KEY_PAGE_DOWN, 5);  // past the end: the last step
    Frame();
    EXPECT_EQ(app->ShownCursor().step, 40);
    // Space twice between two frames: playing, then paused again.
    Tap(GLFW_KEY_SPACE, 2);
    Frame();
    EXPECT_FALSE(app->ShownCursor().playing);
    Tap(GLFW_KEY_HOME);
    Frame();
    EXPECT_EQ(app->ShownCursor().step, 1);
}
