// The window on small and large screens and at any interface size: every page's controls
// lie inside the window (nothing needs sideways scrolling, no window runs off the screen,
// every tab's name shows whole), and the interface size builds the fonts at its size.

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chamber_frame.h"
#include "gl_context.h"
#include "gui_backend.h"
#include "input.h"
#include "run_generator.h"

namespace {

struct Screen {
    int width, height;
    int interface_size;  // percent, 0: the monitor's
};

std::ostream& operator<<(std::ostream& out, const Screen& s) {
    return out << s.width << "x" << s.height << " at " << s.interface_size << " %";
}

class WindowLayoutTest : public ViewerTest, public ::testing::WithParamInterface<Screen> {
protected:
    WindowLayoutTest() : ViewerTest(GetParam().width, GetParam().height) {}
    void SetUp() override {
        ViewerTest::SetUp();
        if (HasFatalFailure()) return;
        gen::RunOptions many;
        many.steps = 200;
        many.phases = 40;
        ASSERT_TRUE(gen::WriteRun(dir.File("a.xlsx"), 120));
        ASSERT_TRUE(gen::WriteRun(dir.File("many phases.xlsx"), many));
        app = std::make_unique<Application>(window, std::vector<std::string>{"a.xlsx", "many phases.xlsx"});
        Input::SetUpInput(window, ImGui::GetIO());
        ASSERT_EQ(app->RunCount(), 2u);
        app->Settings().interface_size = GetParam().interface_size;
        app->ShownCursor().step = 60;  // past an assimilation and a recharge: every event tab shows
        Frames(4);
    }
    void Click(ImVec2 at) {
        mouse = at;
        Frames(1);
        Input::MouseButtonCallback(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        Frames(1);
        Input::MouseButtonCallback(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
        Frames(1);  // released over the item: a button takes it
        mouse = ImVec2(-1, -1);
        Frames(4);
    }
    // What of the page shown lies outside the window, as lines of text ("" when nothing).
    static std::string OutOfReach() {
        ImGuiContext& g = *GImGui;
        const ImVec2 display = g.IO.DisplaySize;
        std::string out;
        for (ImGuiWindow* w : g.Windows) {
            if (!w->WasActive || w->Hidden || w->LastFrameActive < g.FrameCount - 1) continue;
            if (std::string(w->Name).rfind("##Tooltip", 0) == 0) continue;
            // A panel or list with a scroll bar of its own reaches what it holds; anything
            // else wider than its room is cut off (or, the window itself, needs the whole
            // window scrolled sideways).
            if (w->ScrollMax.x > 0.5f && !w->ScrollbarX)
                out += std::string(w->Name) + ": wider than its room by " + std::to_string(w->ScrollMax.x) + " px\n";
            if (!(w->Flags & ImGuiWindowFlags_ChildWindow) &&
                (w->Pos.x < -0.5f || w->Pos.y < -0.5f || w->Pos.x + w->Size.x > display.x + 0.5f ||
                 w->Pos.y + w->Size.y > display.y + 0.5f))
                out += std::string(w->Name) + ": off the screen\n";
        }
        for (int n = 0; n < g.TabBars.GetMapSize(); ++n) {
            ImGuiTabBar* bar = g.TabBars.TryGetMapData(n);
            if (!bar || bar->PrevFrameVisible < g.FrameCount - 1) continue;
            // What shows of the bar: the innermost window it lies in clips it.
            float visible_right = bar->BarRect.Max.x;
            for (ImGuiWindow* w : g.Windows)
                if (w->WasActive && !w->Hidden && !(w->Flags & (ImGuiWindowFlags_Popup | ImGuiWindowFlags_Tooltip)) &&
                    w->InnerClipRect.Contains(ImVec2(bar->BarRect.Min.x + 1, bar->BarRect.Min.y + 1)))
                    visible_right = std::min(bar->BarRect.Max.x, w->InnerClipRect.Max.x);
            for (const ImGuiTabItem& tab : bar->Tabs) {
                const float right = bar->BarRect.Min.x + tab.Offset - bar->ScrollingAnim + tab.Width;
                if (tab.Width + 0.5f < tab.ContentWidth || right > visible_right + 0.5f ||
                    tab.Offset < bar->ScrollingAnim - 0.5f)
                    out += std::string("tab \"") + bar->GetTabName(&tab) + "\" not whole\n";
            }
        }
        return out;
    }
};

TEST_P(WindowLayoutTest, EveryPageLiesInsideTheWindow) {
    ImGuiTabBar* tabs = MainTabBar();
    ASSERT_NE(tabs, nullptr);
    std::vector<std::string> names;
    for (const ImGuiTabItem& tab : tabs->Tabs) names.push_back(tabs->GetTabName(&tab));
    for (std::size_t i = 0; i < names.size(); ++i) {
        tabs = MainTabBar();
        const ImGuiTabItem& tab = tabs->Tabs[static_cast<int>(i)];
        Click(ImVec2(tabs->BarRect.Min.x + tab.Offset + tab.Width / 2, (tabs->BarRect.Min.y + tabs->BarRect.Max.y) / 2));
        ASSERT_EQ(MainTabBar()->SelectedTabId, MainTabBar()->Tabs[static_cast<int>(i)].ID) << names[i] << " not chosen";
        EXPECT_EQ(OutOfReach(), "") << "on the page " << names[i];
        if (names[i] == "Varnok Model") {
            // Setup/Save, the first button of the controls above the chamber, and its dialog.
            ImGuiWindow* left = nullptr;
            for (ImGuiWindow* w : GImGui->Windows)
                if (std::string(w->Name).rfind("Varnok Visualizer/Left_", 0) == 0 && w->WasActive) left = w;
            ASSERT_NE(left, nullptr);
            // The controls end above the chamber, whatever their size and however they wrap.
            const ChamberFrame frame = ChamberFrame::InWindow(ImGui::GetIO().DisplaySize.x, ImGui::GetIO().DisplaySize.y,
                                                              ImGui::GetFontSize() / kFontPixels);
            EXPECT_LE(left->DC.CursorMaxPos.y, frame.Area().top) << "the controls run over the chamber";
            const ImGuiStyle& style = ImGui::GetStyle();
            Click(ImVec2(left->DC.CursorStartPos.x + 1 + style.ItemSpacing.x + ImGui::GetFontSize(),
                         left->DC.CursorStartPos.y + style.ItemSpacing.y + ImGui::GetFrameHeight() / 2));
            ImGuiWindow* dialog = ImGui::FindWindowByName("Setup / Save");
            ASSERT_TRUE(dialog && dialog->WasActive) << "Setup/Save did not open";
            EXPECT_EQ(OutOfReach(), "") << "in Setup/Save";
            Input::keyCallback(window, GLFW_KEY_ESCAPE, 0, GLFW_PRESS, 0);
            Input::keyCallback(window, GLFW_KEY_ESCAPE, 0, GLFW_RELEASE, 0);
            Frames(4);
            ASSERT_FALSE(dialog->WasActive) << "Escape did not close Setup/Save";
        }
        if (names[i] == "Plot data") {
            app->Settings().plot_page = 1;  // Explore
            Frames(4);
            EXPECT_EQ(OutOfReach(), "") << "on the Explore page";
            app->Settings().plot_page = 0;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowLayoutTest,
                         ::testing::Values(Screen{854, 480, 0}, Screen{1366, 768, 0}, Screen{2560, 1440, 0},
                                           Screen{2560, 1440, 175}, Screen{3840, 2160, 250}));

// At 200 % the fonts are built at twice the pixel height, not scaled: glyphs as sharp.
class InterfaceSizeTest : public ViewerTest {
protected:
    InterfaceSizeTest() : ViewerTest(1366, 768) {}
};

TEST_F(InterfaceSizeTest, BuildsTheFontsAtItsSize) {
    app = std::make_unique<Application>(window, std::vector<std::string>{});
    Frames(2);
    const float normal = ImGui::GetFontSize();
    const float atlas = static_cast<float>(ImGui::GetIO().Fonts->TexHeight);
    app->Settings().interface_size = 200;
    Frames(2);
    EXPECT_FLOAT_EQ(ImGui::GetFontSize(), 2 * normal);
    EXPECT_FLOAT_EQ(ImGui::GetIO().Fonts->Fonts[0]->FontSize, 2 * normal) << "scaled, not built at its size";
    EXPECT_FLOAT_EQ(ImGui::GetIO().FontGlobalScale, 1.0f);
    EXPECT_GT(static_cast<float>(ImGui::GetIO().Fonts->TexHeight), atlas);
    EXPECT_FLOAT_EQ(ImGui::GetStyle().FramePadding.y, 2 * ImGuiStyle().FramePadding.y);
    app->Settings().interface_size = 0;
    Frames(2);
    EXPECT_FLOAT_EQ(ImGui::GetFontSize(), normal);
}

}  // namespace
