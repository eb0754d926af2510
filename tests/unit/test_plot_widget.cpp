// The plot widget's drawing stays bounded by the pixels, whatever the series' length.

#include <gtest/gtest.h>

#include <imgui.h>

#include <cmath>
#include <vector>

#include "plot_widget.h"

namespace {

ImGuiContext* NewGui() {
    ImGuiContext* context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    io.DisplaySize = ImVec2(800, 600);
    io.DeltaTime = 1.0f / 60.0f;
    io.IniFilename = nullptr;
    return context;
}

void FreeGui(ImGuiContext* context) {
    ImGui::SetCurrentContext(context);
    Plot::DestroyContext();
    ImGui::DestroyContext(context);
}

// Vertices the widget adds to the window's draw list for 14 series of `points` points.
int VerticesFor(int points) {
    ImGuiContext* gui = NewGui();
    std::vector<float> xs(static_cast<std::size_t>(points));
    std::vector<std::vector<float>> ys(14, std::vector<float>(static_cast<std::size_t>(points)));
    for (int i = 0; i < points; ++i) {
        xs[static_cast<std::size_t>(i)] = 1250.0f - 550.0f * static_cast<float>(i) / static_cast<float>(points - 1);
        for (int s = 0; s < 14; ++s)
            ys[static_cast<std::size_t>(s)][static_cast<std::size_t>(i)] =
                static_cast<float>(10 + 5 * s + 4 * std::sin(i * 0.05 + s));
    }
    int vertices = 0;
    for (int frame = 0; frame < 2; ++frame) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(700, 600));
        ImGui::Begin("plots");
        ImDrawList* list = ImGui::GetWindowDrawList();
        const int before = list->VtxBuffer.Size;
        Plot::SetNextAxesLimits(700, 1250, 0, 100, ImGuiCond_Once);
        if (Plot::BeginPlot("Melt composition", "T", "wt%", ImVec2(680, 560), Plot::AxisInvert)) {
            for (int s = 0; s < 14; ++s)
                Plot::PlotLine(("series " + std::to_string(s)).c_str(), xs.data(), ys[static_cast<std::size_t>(s)].data(),
                               points);
            Plot::EndPlot();
        }
        vertices = list->VtxBuffer.Size - before;
        ImGui::End();
        ImGui::EndFrame();
    }
    FreeGui(gui);
    return vertices;
}

}  // namespace

TEST(PlotWidget, LongSeriesDrawNoMoreThanThePixelsShow) {
    // Past a few points per pixel column the drawing stops growing.
    const int long_run = VerticesFor(2000);
    const int very_long_run = VerticesFor(20000);
    const int huge_run = VerticesFor(200000);
    EXPECT_GT(long_run, 0);
    EXPECT_LT(very_long_run, long_run * 5 / 4) << long_run << " " << very_long_run;
    EXPECT_LT(huge_run, long_run * 5 / 4) << long_run << " " << huge_run;
}

namespace {

const float kXs[3] = {1, 2, 3}, kYs[3] = {4, 5, 6};

// One frame of one window in the current GUI context; `body` draws into it. Returns the
// id a plot titled "p" has in that window.
template <typename Body>
ImGuiID InWindow(Body body) {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(700, 500));
    ImGui::Begin("plots");
    body();
    const ImGuiID id = ImGui::GetID("p");
    ImGui::End();
    ImGui::EndFrame();
    return id;
}

void PlotP(const char* title = "p") {
    if (Plot::BeginPlot(title, "x", "y", ImVec2(400, 300))) {
        Plot::PlotLine("s", kXs, kYs, 3);
        Plot::EndPlot();
    }
}

}  // namespace

// A picture's GUI context draws the same plot with other ranges; the window's plot keeps its own.
TEST(PlotWidget, EachGuiContextKeepsItsOwnPlots) {
    ImGuiContext* window = NewGui();
    const ImGuiID id = InWindow([] {
        Plot::SetNextAxesLimits(0, 10, 0, 1, ImGuiCond_Always);
        PlotP();
    });
    ImGuiContext* picture = NewGui();
    InWindow([] {
        Plot::SetNextAxesLimits(100, 200, 0, 1, ImGuiCond_Always);
        PlotP();
    });
    Plot::View view;
    ASSERT_TRUE(Plot::ViewOf(id, view));
    EXPECT_EQ(view.x.min, 100);
    ImGui::SetCurrentContext(window);
    ASSERT_TRUE(Plot::ViewOf(id, view));
    EXPECT_EQ(view.x.min, 0);
    EXPECT_EQ(view.x.max, 10);
    FreeGui(picture);
    FreeGui(window);
}

// Requests made for a plot that is not drawn (scrolled out of its window) end with it.
TEST(PlotWidget, RequestsForAPlotNotDrawnDoNotReachTheNext) {
    ImGuiContext* gui = NewGui();
    int red_vertices = -1;
    const ImGuiID id = InWindow([&] {
        ImGui::SetCursorPosY(5000);
        Plot::SetNextAxesLimits(5, 6, 7, 8, ImGuiCond_Always);
        Plot::SetNextPlotBackground(ImVec4(1, 0, 0, 1));
        EXPECT_FALSE(Plot::BeginPlot("hidden", "x", "y", ImVec2(400, 300)));
        ImGui::SetCursorPosY(10);
        ImDrawList* list = ImGui::GetWindowDrawList();
        const int before = list->VtxBuffer.Size;
        PlotP();
        red_vertices = 0;
        for (int i = before; i < list->VtxBuffer.Size; ++i) red_vertices += list->VtxBuffer[i].col == IM_COL32(255, 0, 0, 255);
    });
    EXPECT_EQ(red_vertices, 0);
    Plot::View view;
    ASSERT_TRUE(Plot::ViewOf(id, view));
    EXPECT_NE(view.x.min, 5);
    EXPECT_NE(view.y.min, 7);
    FreeGui(gui);
}
