// The chamber drawn into a real OpenGL context, read back at known positions.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <glm/common.hpp>

#include "block_geometry.h"
#include "pixel_geometry.h"
#include "fixture.h"
#include "gl_context.h"
#include "gl_window.h"
#include "run_generator.h"
#include "chamber_renderer.h"
#include "damage.h"
#include "phase_colors.h"
#include "run_loader.h"

using fixture::Data;
using fixture::Row;

namespace {

// Four steps: liquidus, FC with olivine 6 + feldspar 4, AFC (the second wallrock step,
// so its composition shows) and FC with fluid. Drawing total 110 + 40 = 150 g.
std::vector<xlsxw::RowSpec> SmallRun(bool with_wallrock_row, const char* last_fluid = "2.0",
                                     const char* last_melt = "88.0") {
    std::vector<xlsxw::RowSpec> rows = {fixture::Header()};
    if (with_wallrock_row)
        rows.push_back(Row({4, "WR THERMO", {{5, "400.0"}, {7, "100.0"}, {19, "50.0"}, {21, "50.0"}, {31, "50.0"}}}));
    rows.push_back(Row({5, "M LIQUIDUS T", {{5, "400.0"}, {7, "100.0"}, {8, "100.0"}}}));
    rows.push_back(Row({6, "FC", {{5, "450.0"}, {7, "100.0"}, {8, "90.0"}, {10, "10.0"},
                                  {26, "6.0"}, {27, "6.0"}, {28, "4.0"}, {29, "4.0"}}}));
    rows.push_back(Row({7, "AFC", {{5, "600.0"}, {7, "110.0"}, {8, "95.0"}, {10, "15.0"}, {19, "40.0"}, {21, "40.0"},
                                   {23, "10.0"}, {26, "3.0"}, {27, "9.0"}, {28, "2.0"}, {29, "6.0"}, {31, "40.0"}}}));
    rows.push_back(Row({9, "FC", {{5, "650.0"}, {7, "110.0"}, {8, last_melt}, {10, "20.0"}, {12, last_fluid},
                                  {26, "5.0"}, {27, "14.0"}, {28, "0.0"}, {29, "6.0"}}}));
    return rows;
}

class RendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gl = std::make_unique<GLContext>(); }
    static void TearDownTestSuite() { gl.reset(); }

    void SetUp() override {
        ASSERT_TRUE(gl && gl->ok()) << "no OpenGL 3.3 context";
        // Drawn as the viewer draws: multisampled.
        ASSERT_EQ(gl->samples, kViewerSamples);
    }

    void Load(const std::vector<xlsxw::RowSpec>& rows) {
        ASSERT_TRUE(reader.Load(fixture::Write(dir.File("run.xlsx"), rows)));
        renderer = std::make_unique<ChamberRenderer>();
        renderer->Initialize();
        drawing = ChamberRenderer::Build(reader.run, reader.colors);
    }

    void Draw(int step, bool block, bool grid = false, bool outline = false) {
        gl->Begin();
        DrawOnly(step, block, grid, outline);
    }
    void DrawOnly(int step, bool block, bool grid = false, bool outline = false) {
        ChamberDrawOptions options;
        options.block = block;
        options.grid = grid;
        options.wallrock_outline = outline;
        options.pulse_time = pulse_time;
        renderer->Draw(*drawing, reader.run, step, gl->Frame(), options);
    }

    glm::vec4 Colour(const char* name) { return reader.colors.Get(name); }
    // Heights in model units for the total of 150 g.
    static float H(double mass) { return static_cast<float>(mass * 1000.0 / 150.0); }

    static std::unique_ptr<GLContext> gl;
    fixture::TempDir dir;
    fixture::Model reader;
    std::unique_ptr<ChamberRenderer> renderer;
    std::shared_ptr<RunDrawing> drawing;
    double pulse_time = 0;
};
std::unique_ptr<GLContext> RendererTest::gl;

}  // namespace

TEST_F(RendererTest, BlockModeBandsAndSlices) {
    Load(SmallRun(true));
    Draw(2, true);
    const glm::vec4 magma = Colour("generic melt");
    // Magma between the cumulate top (10 g) and the magma top (100 g).
    EXPECT_TRUE(Near(gl->ModelPixel(0, -H(50)), magma));
    // Cumulate slices in the phases' iteration order, widths by step mass (6 : 4).
    const auto& phases = reader.run.steps.at(2).cumulate_phases;
    float x = -500;
    for (const auto& [name, masses] : phases) {
        const float width = static_cast<float>(masses.first / 10.0 * 1000.0);
        SCOPED_TRACE(name);
        EXPECT_TRUE(Near(gl->ModelPixel(x + width / 2, -H(5)), reader.colors.Get(name)));
        x += width;
    }
    // Before the second wallrock step the wallrock is coloured by its temperature (450 C).
    glm::vec4 hot = WallrockTemperatureColor(450);
    hot = glm::clamp(hot, 0.0f, 1.0f);
    EXPECT_TRUE(Near(gl->ModelPixel(0, -H(125)), hot));
    // From the second wallrock step on, its phases: all quartz.
    Draw(3, true);
    EXPECT_TRUE(Near(gl->ModelPixel(0, -H(115 + 20)), Colour("quartz {1}")));
    // Earlier layers stay: at step 4 the step-2 layer is still under the step-3 and step-4 ones.
    Draw(4, true);
    EXPECT_TRUE(Near(gl->ModelPixel(0, -H(17.5)), Colour("olivine {1}")));  // step 4 layer, olivine only
}

TEST_F(RendererTest, FluidDiscOrLayerAsTheLastStepDecides) {
    Load(SmallRun(true));
    EXPECT_TRUE(drawing->fluid_as_circle);
    Draw(4, true);
    // Disc of radius r centred at x 250, touching the magma top (110 g).
    const float h_top = H(110), h_cum = H(20);
    const float r = std::sqrt((h_top - h_cum) * 1000.0f * 2.0f / 90.0f / 3.14159265f);
    EXPECT_TRUE(Near(gl->ModelPixel(250, r - h_top), Colour("fluid")));
    EXPECT_TRUE(Near(gl->ModelPixel(-250, r - h_top), Colour("generic melt")));

    // Much fluid at the end: a full-width layer at the top of the magma in every step.
    Load(SmallRun(true, "40.0", "10.0"));
    EXPECT_FALSE(drawing->fluid_as_circle);
    Draw(4, true);
    const float top = MassHeight(20 + 10 + 40, 150), h_f = MassHeight(40, 150);
    EXPECT_TRUE(Near(gl->ModelPixel(-400, -(top - h_f / 2)), Colour("fluid")));
    EXPECT_TRUE(Near(gl->ModelPixel(400, -(top - h_f / 2)), Colour("fluid")));
}

TEST_F(RendererTest, OutlineOnlyWhenEnabledWithInitialWallrock) {
    Load(SmallRun(true));
    const float h_wr = H(150);
    // The outline's left edge runs at x -499 from its top down.
    const float y = -h_wr + 20;
    const int px = GLContext::ModelX(-499);
    auto left_edge_black = [&] {
        for (int dx = 0; dx <= 2; ++dx)
            if (Near(gl->Pixel(px + dx, GLContext::ModelY(y)), glm::vec4(0, 0, 0, 1))) return true;
        return false;
    };
    Draw(4, true, false, false);
    EXPECT_FALSE(left_edge_black());
    Draw(4, true, false, true);
    EXPECT_TRUE(left_edge_black());
    // Without a wallrock row there is nothing to outline.
    std::vector<xlsxw::RowSpec> rows = SmallRun(false);
    Load(rows);
    ASSERT_FALSE(reader.run.initial_wallrock);
    gl->Begin(1, 1, 1);
    DrawOnly(4, true, false, true);
    EXPECT_FALSE(Near(gl->ModelPixel(-499, -H(110) + 5), glm::vec4(0, 0, 0, 1)));
}

TEST_F(RendererTest, GridIsHalfTransparentGrey) {
    Load(SmallRun(true));
    Draw(1, true, true);
    const glm::vec4 magma = Colour("generic melt");
    const glm::vec4 expected = magma * 0.5f + glm::vec4(0.25f);
    const int y = GLContext::ModelY(-H(50));
    bool found = false;
    for (int x = GLContext::ModelX(-300) - 1; x <= GLContext::ModelX(-300) + 1; ++x)
        found = found || Near(gl->Pixel(x, y), expected, 4.0f / 255.0f);
    EXPECT_TRUE(found);
    // Between the lines the magma shows unchanged.
    EXPECT_TRUE(Near(gl->ModelPixel(-290, -H(50)), magma));
}

TEST_F(RendererTest, PixelModeSettlesCrystalsAndPulsesTheNewOnes) {
    Load(SmallRun(true));
    EXPECT_FLOAT_EQ(drawing->unit_mass, 150.0f / 2000.0f);
    // The first phase of step 2 fills column 0 from the floor.
    const std::string first = reader.run.steps.at(2).cumulate_phases.begin()->first;
    pulse_time = 3.14159265 / 4;  // the pulse at its brightest: +0.1
    Draw(2, false);
    glm::vec4 lit = reader.colors.Get(first) + glm::vec4(0.1f, 0.1f, 0.1f, 0);
    EXPECT_TRUE(Near(gl->ModelPixel(-490, -12), glm::clamp(lit, 0.0f, 1.0f), 4.0f / 255.0f));
    // At step 3 the same pixels are old: no pulse.
    pulse_time = 3.14159265 / 4;
    Draw(3, false);
    EXPECT_TRUE(Near(gl->ModelPixel(-490, -12), reader.colors.Get(first)));
    // Block mode never pulses.
    pulse_time = 3.14159265 / 4;
    Draw(2, true);
    // The left end of step 2's layer is its first phase, olivine, in its own colour.
    EXPECT_TRUE(Near(gl->ModelPixel(-495, -H(5)), Colour("olivine {1}")));
}

// A melt taller than the chamber (100 g of first melt against a drawing total of 20 g)
// is cut at the chamber's edge: the controls above it stay clear.
TEST_F(RendererTest, NothingIsDrawnOutsideTheChamber) {
    std::vector<xlsxw::RowSpec> rows = {fixture::Header()};
    rows.push_back(Row({4, "M LIQUIDUS T", {{7, "100.0"}, {8, "100.0"}}}));
    rows.push_back(Row({5, "FC", {{7, "20.0"}, {8, "19.0"}, {10, "1.0"}, {26, "1.0"}, {27, "1.0"}}}));
    Load(rows);
    const ChamberFrame frame = gl->Frame();
    const ChamberFrame::Rect area = frame.Area();
    for (bool block : {false, true}) {
        SCOPED_TRACE(block ? "block" : "pixel");
        Draw(2, block);
        const int middle = static_cast<int>((area.left + area.right) / 2);
        // Inside, just below the top edge, the melt is drawn; just above it, nothing.
        if (!block) {
            EXPECT_TRUE(Near(gl->Pixel(middle, static_cast<int>(area.top) + 2), Colour("generic melt")));
        }
        for (int y : {0, 60, static_cast<int>(area.top) - 2})
            EXPECT_TRUE(Near(gl->Pixel(middle, y), glm::vec4(0, 0, 0, 1))) << "y " << y;
    }
}

// Geometry arithmetic on the CPU-side arrays.
TEST_F(RendererTest, PixelPlacementWrapsAndMeltRisesWithAssimilation) {
    Load(SmallRun(true));
    PixelGeometry g = BuildPixelGeometry(reader.run, reader.colors);
    // Step 2 places 10 g = 133.3 cells: a full first row (50), a full second row, and 33 more.
    std::uint32_t pixels = 0;
    for (const PixelBuffer& b : g.cumulate) pixels += b.index_count_by_step[1] / 6;
    EXPECT_GE(pixels, 134u);
    // Column 0 holds cells of the second and third rows: the placement wrapped from 49 to 0.
    bool second_row_in_column_0 = false;
    for (const PixelBuffer& b : g.cumulate)
        for (std::size_t v = 0; v + 5 <= b.mesh.vertices.size(); v += 20)
            if (b.mesh.vertices[v] == -500 && b.mesh.vertices[v + 6] <= -25) second_row_in_column_0 = true;
    EXPECT_TRUE(second_row_in_column_0);

    // Melt top of column c at step s: the top vertex of its quad.
    auto melt_top = [&](int step, int c) { return MeltColumns(g.melt, step).vertices[static_cast<std::size_t>(c) * 20 + 1]; };
    auto pile_top = [&](int step, int c) { return MeltColumns(g.melt, step).vertices[static_cast<std::size_t>(c) * 20 + 6]; };
    const float rise = 10.0f / g.unit_mass / 50 * 25;
    for (int c : {0, 17, 49}) {
        SCOPED_TRACE(c);
        // Melt thickness grows by the assimilated mass at step 3, less what crystals took.
        const float before = pile_top(2, c) - melt_top(2, c);
        const float after = pile_top(3, c) - melt_top(3, c);
        const float crystals = pile_top(2, c) - pile_top(3, c);
        EXPECT_NEAR(after, before + rise - crystals, 0.05f);
    }
    EXPECT_EQ(g.StepCount(), 4u);
    EXPECT_EQ(MeltColumns(g.melt, 4).VertexCount(), 200u);
    EXPECT_TRUE(MeltColumns(g.melt, 5).vertices.empty());  // no step 5
    EXPECT_TRUE(MeltColumns(g.melt, 0).vertices.empty());
}

// The cached pile must give exactly the frame that compositing every layer gives, in the
// viewer's frame target, whether the steps are reached one by one, by a jump forward or by
// a jump back; also with layers thinner than a pixel.
TEST_F(RendererTest, CachedPileDrawsTheSameFrame) {
    Load(SmallRun(true));
    auto frame = [&](int step, bool block, bool cache) {
        renderer->use_pile_cache = cache;
        pulse_time = 3.14159265 / 4;  // the same pulse in both frames
        Draw(step, block, true, true);
        return gl->ReadAll();
    };
    auto compare = [&](const std::vector<int>& steps) {
    for (bool block : {true, false}) {
        for (int step : steps) {
            SCOPED_TRACE(std::string(block ? "block" : "pixel") + " step " + std::to_string(step));
            auto cached = frame(step, block, true);
            auto direct = frame(step, block, false);
            std::size_t differ = 0, first = 0;
            for (std::size_t i = 0; i < cached.size(); ++i)
                if (cached[i] != direct[i] && differ++ == 0) first = i;
            EXPECT_EQ(differ, 0u) << "differ " << differ << " first at pixel " << first / 4 % gl->width << "," << gl->height - 1 - first / 4 / gl->width
                                  << ": " << int(cached[first]) << " vs " << int(direct[first]);
        }
    }
    };
    compare({1, 2, 3, 4, 2, 4, 1, 3});
    // A thin melt under a fluid disc that reaches down into the pile: the disc stays
    // under the pile's layers.
    Load({fixture::Header(), Row({4, "M LIQUIDUS T", {{7, "100.0"}, {8, "100.0"}}}),
          Row({5, "FC", {{7, "100.0"}, {8, "10.0"}, {10, "85.0"}, {12, "5.0"}, {26, "85.0"}, {27, "85.0"}}}),
          Row({6, "FC", {{7, "177.0"}, {8, "90.0"}, {10, "86.0"}, {12, "1.0"}, {26, "1.0"}, {27, "86.0"}}})});
    ASSERT_TRUE(drawing->fluid_as_circle);
    compare({2, 1, 2, 3});
    ASSERT_TRUE(gen::WriteRun(dir.File("thin.xlsx"), 600));
    ASSERT_TRUE(reader.Load(dir.File("thin.xlsx")));
    drawing = ChamberRenderer::Build(reader.run, reader.colors);
    compare({1, 300, 301, 600, 150, 600, 2, 599});
}

// From one step to another the chamber is drawn anew only where it changed: the step
// drawn over the one before in those boxes equals the step drawn whole, byte for byte,
// in both modes, forwards and back, with a fluid disc, a fluid layer and a long run.
TEST_F(RendererTest, AStepDrawnWhereItChangedEqualsTheWholeStep) {
    auto check = [&](const std::vector<int>& steps, const std::string& run) {
        for (bool block : {true, false})
            for (std::size_t i = 1; i < steps.size(); ++i) {
                const int from = steps[i - 1], to = steps[i];
                SCOPED_TRACE(run + (block ? ", block, " : ", pixel, ") + std::to_string(from) + " to " + std::to_string(to));
                pulse_time = 0.3;
                Draw(from, block, false, true);
                ChamberDrawOptions options;
                options.block = block;
                options.wallrock_outline = true;
                options.pulse_time = pulse_time;
                const int viewport[4] = {0, 0, gl->width, gl->height};
                Damage changed;
                changed.Reset(gl->width, gl->height);
                ChamberRenderer::Changes(*drawing, reader.run, from, to, options, options,
                                         PixelPlacement::Of(gl->Frame(), viewport), changed);
                glEnable(GL_SCISSOR_TEST);
                for (const PixelBox& box : changed.Boxes()) {
                    glScissor(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
                    glClear(GL_COLOR_BUFFER_BIT);
                }
                glDisable(GL_SCISSOR_TEST);
                for (const PixelBox& box : changed.Boxes()) renderer->Draw(*drawing, reader.run, to, gl->Frame(), options, &box);
                const std::vector<unsigned char> in_parts = gl->ReadAll();
                Draw(to, block, false, true);
                const std::vector<unsigned char> whole = gl->ReadAll();
                std::size_t differ = 0, first = 0;
                for (std::size_t p = 0; p < whole.size(); ++p)
                    if (whole[p] != in_parts[p] && differ++ == 0) first = p;
                EXPECT_EQ(differ, 0u) << "first at pixel " << first / 4 % gl->width << ","
                                      << gl->height - 1 - first / 4 / gl->width << "; " << changed.Area()
                                      << " pixels drawn anew";
            }
    };
    Load(SmallRun(true));
    ASSERT_TRUE(drawing->fluid_as_circle);
    check({1, 2, 3, 4, 2, 4, 1}, "small run");
    Load(SmallRun(true, "40.0", "10.0"));
    ASSERT_FALSE(drawing->fluid_as_circle);
    check({1, 2, 3, 4, 3}, "fluid layer");
    ASSERT_TRUE(gen::WriteRun(dir.File("long.xlsx"), 400));
    ASSERT_TRUE(reader.Load(dir.File("long.xlsx")));
    drawing = ChamberRenderer::Build(reader.run, reader.colors);
    check({1, 2, 3, 100, 101, 102, 250, 251, 399, 400, 398}, "400 steps");
}

// One target size holds the chamber placed in other ways (a picture's chamber beside its
// key, a small picture's lower top margin): the pile drawn for one placing is never
// copied into a frame of another.
TEST_F(RendererTest, CachedPileFollowsWhereTheChamberIsPlaced) {
    ASSERT_TRUE(gen::WriteRun(dir.File("placed.xlsx"), 120));
    ASSERT_TRUE(reader.Load(dir.File("placed.xlsx")));
    renderer = std::make_unique<ChamberRenderer>();
    renderer->Initialize();
    drawing = ChamberRenderer::Build(reader.run, reader.colors);
    ChamberFrame narrow(0.6f * gl->width, static_cast<float>(gl->height), static_cast<float>(gl->width));
    ChamberFrame low = gl->Frame();
    low.top = 60;
    auto frame = [&](const ChamberFrame& placed, int step, bool cache) {
        renderer->use_pile_cache = cache;
        gl->Begin();
        ChamberDrawOptions options;
        options.block = true;
        renderer->Draw(*drawing, reader.run, step, placed, options);
        return gl->ReadAll();
    };
    const struct {
        const ChamberFrame* placed;
        int step;
    } frames[] = {{nullptr, 60}, {&narrow, 61}, {&low, 62}, {nullptr, 63}, {&low, 64}};
    const ChamberFrame whole = gl->Frame();
    for (const auto& f : frames) {
        SCOPED_TRACE("step " + std::to_string(f.step));
        const ChamberFrame& placed = f.placed ? *f.placed : whole;
        EXPECT_EQ(frame(placed, f.step, true), frame(placed, f.step, false));
    }
}

// Runs drawn in turn (side by side, or switched) each keep their own pile: drawing one
// leaves the other's pile as it was, and every frame equals a direct drawing.
TEST_F(RendererTest, RunsDrawnInTurnKeepTheirPiles) {
    ASSERT_TRUE(gen::WriteRun(dir.File("a.xlsx"), 80));
    ASSERT_TRUE(gen::WriteRun(dir.File("b.xlsx"), 50));
    fixture::Model a, b;
    ASSERT_TRUE(a.Load(dir.File("a.xlsx")));
    ASSERT_TRUE(b.Load(dir.File("b.xlsx")));
    renderer = std::make_unique<ChamberRenderer>();
    renderer->Initialize();
    const std::shared_ptr<RunDrawing> drawing_a = ChamberRenderer::Build(a.run, a.colors);
    const std::shared_ptr<RunDrawing> drawing_b = ChamberRenderer::Build(b.run, b.colors);
    auto frame = [&](const std::shared_ptr<RunDrawing>& drawing, const ::Run& run, int step, bool cache) {
        renderer->use_pile_cache = cache;
        gl->Begin();
        ChamberDrawOptions options;
        options.block = false;
        renderer->Draw(*drawing, run, step, gl->Frame(), options);
        return gl->ReadAll();
    };
    const struct {
        bool first;
        int step;
    } turns[] = {{true, 40}, {false, 30}, {true, 40}, {false, 50}, {true, 80}, {false, 10}};
    for (const auto& turn : turns) {
        SCOPED_TRACE(std::string(turn.first ? "a" : "b") + " step " + std::to_string(turn.step));
        const auto& drawing = turn.first ? drawing_a : drawing_b;
        const ::Run& run = turn.first ? a.run : b.run;
        const auto cached = frame(drawing, run, turn.step, true);
        const auto& other = turn.first ? drawing_b : drawing_a;
        const int other_step = other->PileStep();
        EXPECT_EQ(drawing->PileStep(), turn.step);
        EXPECT_EQ(cached, frame(drawing, run, turn.step, false));
        // Drawing this run left the other's pile where it was.
        EXPECT_EQ(other->PileStep(), other_step);
    }
    EXPECT_EQ(drawing_a->PileStep(), 80);
    EXPECT_EQ(drawing_b->PileStep(), 10);
}
