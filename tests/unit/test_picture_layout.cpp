// The chamber picture's layout and colour key: plain functions, no window.

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include <glm/vec4.hpp>
#include <glm/mat4x4.hpp>

#include "block_geometry.h"
#include "chamber_frame.h"
#include "phase_colors.h"
#include "figure.h"
#include "ink.h"
#include "picture_layout.h"
#include "run.h"

namespace {
// Two steps: olivine then olivine and feldspar piled up (spinel never), a fluid from
// step 2, and a wallrock drawn by temperature at its first event and by phase after its
// second.
Run KeyRun(bool wallrock_hidden = false) {
    Run run;
    for (int s = 1; s <= 3; ++s) {
        VarnokState S;
        S.step = s;
        S.m_magma = 100;
        S.m_melt = 90;
        S.m_fluid = s >= 2 ? 1.5 : 0.0;
        S.t_wallrock = 600;
        S.m_wallrock = 40;
        S.m_wallrock_melt = s == 3 ? 2.0 : 0.0;
        S.m_wallrock_fluid = 0;
        S.cumulate_phases.emplace("olivine {1}", std::make_pair(1.0, 1.0 * s));
        S.cumulate_phases.emplace("spinel {1}", std::make_pair(0.0, 0.0));
        S.cumulate_phases.emplace("feldspar {1}", std::make_pair(s >= 2 ? 2.0 : 0.0, s >= 2 ? 2.0 : 0.0));
        S.wallrock_phases.emplace("quartz {1}", 30.0);
        S.wallrock_phases.emplace("biotite {1}", 0.0);
        run.steps.emplace(s, S);
    }
    run.initial_wallrock = std::make_shared<const VarnokState>(run.steps.at(1));
    run.wallrock_hidden = wallrock_hidden;
    run.wallrock_steps = {1, 3};
    run.max_mass = 140;
    return run;
}

std::vector<std::string> Labels(const std::vector<KeyEntry>& key) {
    std::vector<std::string> labels;
    for (const KeyEntry& e : key) labels.push_back(e.heading ? "[" + e.label + "]" : e.label);
    return labels;
}
}  // namespace

TEST(PictureLayout, ChamberFillsThePictureLeftOfTheKey) {
    struct Case {
        int width, height;
        float key;
        float frame_width, key_left;
    };
    const Case cases[] = {
        {1366, 768, 0, 2 * (1366 - kPictureAxisMargin), 1366},
        {1366, 768, 200.4f, 2 * (1366 - 201 - kPictureAxisMargin), 1366 - 201},
        {683, 768, 0, 2 * (683 - kPictureAxisMargin), 683},
        {20, 200, 0, 2, 20},  // narrower than the axis margin: the smallest frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const PictureLayout layout = LayoutPicture(c.width, c.height, c.key);
        EXPECT_EQ(layout.frame_width, c.frame_width);
        EXPECT_EQ(layout.frame_height, static_cast<float>(c.height));
        EXPECT_EQ(layout.key_left, c.key_left);
        // The mass axis stands the margin left of the key (or of the picture's edge).
        if (c.width > 2 * kPictureAxisMargin) {
            EXPECT_EQ(ChamberFrame(layout.frame_width, layout.frame_height).AxisX() + kPictureAxisMargin, c.key_left);
        }
    }
}

TEST(PictureLayout, KeyListsWhatTheStepShowsInDrawingOrder) {
    const ::Run run = KeyRun();
    PhaseColors colors;
    // Step 1: no fluid, only olivine piled, the wallrock by temperature.
    EXPECT_EQ(Labels(ChamberKey(run, 1, colors)),
              (std::vector<std::string>{"Melt", "[Cumulate]", "olivine {1}", "[Wallrock]", "wallrock"}));
    // Step 3: the fluid, olivine then feldspar in column order, the wallrock by phase with its melt.
    const std::vector<KeyEntry> key = ChamberKey(run, 3, colors);
    EXPECT_EQ(Labels(key), (std::vector<std::string>{"Melt", "Fluid", "[Cumulate]", "olivine {1}", "feldspar {1}",
                                                      "[Wallrock]", "quartz {1}", "melt"}));
    EXPECT_EQ(key[0].colour, colors.Get("generic melt"));
    EXPECT_EQ(key[1].colour, colors.Get("fluid"));
    EXPECT_EQ(key[4].colour, colors.Get("feldspar {1}"));
    EXPECT_EQ(key[7].colour, colors.Get("melt"));
    // A hidden wallrock is not drawn, so not listed; a step beyond the run lists nothing.
    EXPECT_EQ(Labels(ChamberKey(KeyRun(true), 3, colors)),
              (std::vector<std::string>{"Melt", "Fluid", "[Cumulate]", "olivine {1}", "feldspar {1}"}));
    EXPECT_TRUE(ChamberKey(run, 4, colors).empty());
}

TEST(PictureLayout, KeyRunsIntoFurtherColumns) {
    // 100 px hold four lines of 25 px: the fifth starts the next column at the top.
    const std::vector<KeyPlace> places = PlaceKey(6, 10, 140, 240, 25, 120);
    ASSERT_EQ(places.size(), 6u);
    EXPECT_EQ(places[0].x, 10);
    EXPECT_EQ(places[0].y, 140);
    EXPECT_EQ(places[3].y, 140 + 75);
    EXPECT_EQ(places[4].x, 130);
    EXPECT_EQ(places[4].y, 140);
    EXPECT_EQ(places[5].y, 165);
    // A height smaller than one line still gives one line per column.
    const std::vector<KeyPlace> squeezed = PlaceKey(2, 0, 0, 5, 25, 50);
    EXPECT_EQ(squeezed[1].x, 50);
}

// The fluid disc is round in window pixels whatever the proportions of the window or the
// picture, and its centre stays where the chamber's scale puts it.
TEST(PictureLayout, RoundShapesStayRound) {
    for (const auto& [w, h] : {std::pair<float, float>{1366, 768}, {800, 800}, {2600, 500}, {400, 1600}}) {
        const ChamberFrame frame(w, h);
        const glm::mat4 m = frame.RoundModelMatrix(kFluidDiscX);
        auto window = [&](float x, float y) { return m * glm::vec4(x, y, 0, 1); };
        const glm::vec4 centre = window(kFluidDiscX, -300), right = window(kFluidDiscX + 40, -300),
                        top = window(kFluidDiscX, -340);
        EXPECT_NEAR(right.x - centre.x, centre.y - top.y, 1e-3f) << w << "x" << h;
        EXPECT_NEAR(centre.x, frame.WindowX(kFluidDiscX), 1e-3f) << w << "x" << h;
        EXPECT_NEAR(centre.y, frame.WindowY(-300), 1e-3f) << w << "x" << h;
    }
}

// Text over a background is dark on a light one and light on a dark one.
TEST(Ink, TextByTheBackgroundsLuminance) {
    const struct {
        float rgb[3];
        bool light;
    } cases[] = {{{1, 1, 1}, true},           {{0, 0, 0}, false},        {{32 / 255.0f, 85 / 255.0f, 125 / 255.0f}, false},
                 {{1, 1, 0}, true},           {{0, 0, 1}, false},        {{0.5f, 0.5f, 0.5f}, true},
                 {{0.35f, 0.35f, 0.35f}, false}, {{0.9f, 0.9f, 0.8f}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rgb[0] << "," << c.rgb[1] << "," << c.rgb[2]);
        EXPECT_EQ(IsLightBackground(c.rgb), c.light);
        EXPECT_EQ(InkOn(c.rgb).text, c.light ? glm::vec4(0, 0, 0, 1) : glm::vec4(1, 1, 1, 1));
    }
}

// Rectangles merged for a vector figure cover what they covered, in the colour that
// showed: touching ones of a colour become one (also with sides equal only to within a
// rounding), and where given ones overlap the first given shows, painted last.
TEST(FigureRects, MergedAsTheyShowed) {
    const glm::vec4 red(1, 0, 0, 1), green(0, 1, 0, 1);
    auto rect = [](float x0, float y0, float x1, float y1, const glm::vec4& c) {
        Figure one;
        one.Rect(x0, y0, x1, y1, c);
        return one.shapes[0];
    };
    const std::vector<FigureShape> given = {
        rect(0, 10, 50, 20, red),        rect(50, 10, 100, 20, green),      // a layer of two phases
        rect(0, 8, 50.0004f, 10, red),   rect(50.0004f, 8, 100, 10, green),  // the next, its edge rounded apart
        rect(0, 2, 100, 8.5f, green),                                         // overlapping the one before
        rect(0, 0, 100, 2, red),         rect(0, 30, 10, 40, red),           // apart from the rest
        // Two layers of one colour that touch, and a younger one of another colour lying
        // over the older's top (a pile that sank back): never joined over it.
        rect(200, 0, 300, 2, red),       rect(200, 1.5f, 300, 2.5f, green),  rect(200, 2, 300, 4, red),
        // Layers that overlap nothing: joined, their sides equal to within a rounding.
        rect(400, 0, 500, 10, red),      rect(400, 10, 500.0004f, 20, red)};
    Figure figure;
    figure.MergedRects(given);
    ASSERT_EQ(figure.shapes.size() % 2, 0u);
    const std::vector<FigureShape> exact(figure.shapes.begin() + figure.shapes.size() / 2, figure.shapes.end());
    EXPECT_EQ(exact.size(), given.size() - 1) << "the two layers apart from the rest joined";
    // What shows at a point: the last painted that covers it.
    auto shown = [](const std::vector<FigureShape>& shapes, float x, float y) {
        const FigureShape* top = nullptr;
        for (const FigureShape& s : shapes)
            if (s.x0 <= x && x < s.x1 && s.y0 <= y && y < s.y1) top = &s;
        return top ? top->colour : glm::vec4(0);
    };
    const struct {
        float x, y;
        glm::vec4 colour;
    } points[] = {{25, 15, red},  {75, 15, green}, {25, 9, red},      {75, 9, green}, {25, 8.2f, red},
                  {75, 5, green}, {50, 1, red},    {5, 35, red},      {50, 25, glm::vec4(0)}, {20, 35, glm::vec4(0)},
                  {250, 1, red},  {250, 1.8f, red}, {250, 2.2f, green}, {250, 3, red}, {450, 10, red}};
    for (const auto& p : points) EXPECT_EQ(shown(exact, p.x, p.y), p.colour) << p.x << ", " << p.y;
    // The grown copies lie under them, half a pixel wider each way.
    const std::vector<FigureShape> grown(figure.shapes.begin(), figure.shapes.begin() + figure.shapes.size() / 2);
    for (std::size_t i = 0; i < exact.size(); ++i) {
        EXPECT_FLOAT_EQ(grown[i].x0, exact[i].x0 - 0.5f);
        EXPECT_FLOAT_EQ(grown[i].y1, exact[i].y1 + 0.5f);
    }
}
