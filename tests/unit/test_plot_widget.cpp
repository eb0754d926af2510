// The plot widget's drawing stays bounded by the pixels, whatever the series' length.

#include <gtest/gtest.h>

#include <imgui.h>

#include <cmath>
#include <vector>

#include "canvas.h"
#include "figure.h"
#include "plot_look.h"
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

namespace {
const float kLaidXs[3] = {1, 5, 9}, kLaidYs[3] = {0.2f, 0.5f, 0.8f};

// The figure of one plot of two series, 600 x 400, drawn with this layout.
Figure LaidOut(const Plot::Layout& layout, double x_min = 0, double x_max = 10, double y_min = 0, double y_max = 1) {
    Figure figure;
    FigureCanvas canvas(figure);
    InWindow([&] {
        Plot::SetNextAxesLimits(x_min, x_max, y_min, y_max, ImGuiCond_Always);
        Plot::SetNextLayout(layout);
        Plot::SetNextLegendEntries({"alpha run", "beta run"});
        Plot::SetNextCanvas(&canvas);
        if (!Plot::BeginPlot("Laid out", "the x axis", "y", ImVec2(600, 400))) return;
        Plot::PlotLine("alpha run", kLaidXs, kLaidYs, 3);
        Plot::PlotLine("beta run", kLaidXs, kLaidYs, 3);
        Plot::EndPlot();
    });
    return figure;
}

const FigureShape* Find(const Figure& figure, FigureShape::Kind kind, const std::string& text = "") {
    for (const FigureShape& s : figure.shapes)
        if (s.kind == kind && (text.empty() || s.text == text)) return &s;
    return nullptr;
}
}  // namespace

// Each place of the legend puts its entries there: right of the data area, at a corner
// inside it, below the x axis's title, or nowhere.
TEST(PlotWidget, LegendGoesWhereTheLookPlacesIt) {
    ImGuiContext* gui = NewGui();
    const struct {
        int place;
        const char* where;  // "right", "below", "ul", "ur", "ll", "lr", "none"
    } cases[] = {{kLegendRight, "right"},          {kLegendBelow, "below"},           {kLegendInsideUpperLeft, "ul"},
                 {kLegendInsideUpperRight, "ur"},  {kLegendInsideLowerLeft, "ll"},    {kLegendInsideLowerRight, "lr"},
                 {kLegendAuto, "ur"},              {kLegendNone, "none"}};
    for (const auto& c : cases) {
        Plot::Layout layout;
        layout.legend = c.place;
        const Figure figure = LaidOut(layout);
        const FigureShape* area = Find(figure, FigureShape::RectOutline);
        const FigureShape* alpha = Find(figure, FigureShape::Text, "alpha run");
        const FigureShape* beta = Find(figure, FigureShape::Text, "beta run");
        const FigureShape* x_title = Find(figure, FigureShape::Text, "the x axis");
        ASSERT_TRUE(area && x_title) << c.where;
        const std::string where = c.where;
        if (where == "none") {
            EXPECT_FALSE(alpha || beta);
            continue;
        }
        ASSERT_TRUE(alpha && beta) << where;
        const float mid_x = (area->x0 + area->x1) / 2, mid_y = (area->y0 + area->y1) / 2;
        if (where == "right") {
            EXPECT_GT(alpha->x0, area->x1);
            EXPECT_EQ(alpha->x0, beta->x0);  // a column
        } else if (where == "below") {
            EXPECT_GT(alpha->y0, x_title->y0);
            EXPECT_EQ(alpha->y0, beta->y0);  // a row: both fit across
            EXPECT_LT(alpha->x0, beta->x0);
        } else {
            for (const FigureShape* s : {alpha, beta}) {
                EXPECT_GT(s->x0, area->x0) << where;
                EXPECT_LT(s->y0, area->y1) << where;
                EXPECT_EQ(s->x0 < mid_x, where[1] == 'l') << where;
                EXPECT_EQ(s->y0 < mid_y, where[0] == 'u') << where;
            }
        }
    }
    FreeGui(gui);
}

// A typed tick spacing gives ticks at its multiples (37.5 is no spacing the plot would
// choose); one that would crowd the axis past reading gives way to a chosen one.
TEST(PlotWidget, TypedTickSpacingIsKept) {
    ImGuiContext* gui = NewGui();
    Plot::Layout layout;
    layout.x_tick = 7.5;
    layout.y_tick = 0.25;
    Figure figure = LaidOut(layout, 35, 80, 0, 1);
    for (const char* label : {"37.5", "45.0", "52.5", "60.0", "67.5", "75.0", "0.00", "0.25", "0.50", "0.75", "1.00"})
        EXPECT_TRUE(Find(figure, FigureShape::Text, label)) << label;
    EXPECT_FALSE(Find(figure, FigureShape::Text, "40"));
    layout.x_tick = 1e-6;
    figure = LaidOut(layout, 35, 80, 0, 1);
    int texts = 0;
    for (const FigureShape& s : figure.shapes) texts += s.kind == FigureShape::Text;
    EXPECT_LT(texts, 40);
    EXPECT_TRUE(Find(figure, FigureShape::Text, "40"));
    FreeGui(gui);
}
