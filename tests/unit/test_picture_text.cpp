// The text over a picture laid out as data, checked as rectangles without a window: the
// key's names and swatches stand apart in columns, and every text of the overlay lies
// inside the picture in the background's ink.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "fixture.h"
#include "comparison_layout.h"
#include "picture_plan.h"
#include "picture_text.h"
#include "run_generator.h"
#include "run_loader.h"

namespace {
// A font of fixed advance: 10 (large) or 8 (small) pixels a character, one line each.
TextFonts FixedFonts() {
    TextFonts fonts;
    fonts.size[0] = 26;
    fonts.size[1] = 20;
    fonts.ascent[0] = 21;
    fonts.ascent[1] = 16;
    fonts.measure = [](const std::string& text, LabelFont font) {
        const float advance = font == LabelFont::Large ? 10.0f : 8.0f;
        return std::make_pair(advance * static_cast<float>(text.size()), font == LabelFont::Large ? 26.0f : 20.0f);
    };
    return fonts;
}
struct Box {
    float x0, y0, x1, y1;
};
bool Overlap(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }
}  // namespace

TEST(PictureText, KeyColumnsKeepNamesAndSwatchesApart) {
    const TextFonts fonts = FixedFonts();
    std::vector<KeyEntry> key;
    for (int i = 0; i < 30; ++i) key.push_back({"phase " + std::to_string(i), glm::vec4(0.1f * (i % 10), 0.5f, 0.2f, 1)});
    const float top = 100, bottom = 500;  // room for 15 lines of 26 px: two columns
    Figure figure;
    AddColorKey(figure, key, fonts, 1000, top, bottom, InkOn(std::array<float, 3>{0, 0, 0}.data()));
    std::vector<Box> names, swatches;
    for (const FigureShape& s : figure.shapes) {
        if (s.kind == FigureShape::Text)
            names.push_back({s.x0, s.y0, s.x0 + fonts.measure(s.text, LabelFont::Small).first, s.y0 + s.width});
        if (s.kind == FigureShape::FilledRect) swatches.push_back({s.x0, s.y0, s.x1, s.y1});
    }
    ASSERT_EQ(names.size(), key.size());
    ASSERT_EQ(swatches.size(), key.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_GE(names[i].y0, top);
        EXPECT_LE(names[i].y1, bottom + 6);
        EXPECT_LT(swatches[i].x1, names[i].x0) << "swatch " << i << " not left of its name";
        for (std::size_t j = i + 1; j < names.size(); ++j) {
            EXPECT_FALSE(Overlap(names[i], names[j])) << i << " and " << j;
            EXPECT_FALSE(Overlap(swatches[i], names[j])) << "swatch " << i << " over name " << j;
        }
    }
    EXPECT_GT(names.back().x0, names.front().x0 + 50) << "one column only";
    EXPECT_FLOAT_EQ(ColorKeyWidth(key, fonts, top, bottom), 2 * (20 + 8 + 8 * 8 + 20));
}

// A group going on in the next column has its heading again; a heading never ends one.
TEST(PictureText, KeyGroupsCarryTheirHeadingIntoEachColumn) {
    auto key_of = [](const std::string& labels) {  // "H:Wallrock" a heading, else a phase
        std::vector<KeyEntry> key;
        std::size_t at = 0;
        while (at < labels.size()) {
            std::size_t end = labels.find(',', at);
            if (end == std::string::npos) end = labels.size();
            const std::string label = labels.substr(at, end - at);
            if (label.rfind("H:", 0) == 0) key.push_back({label.substr(2), {}, true});
            else key.push_back({label, glm::vec4(1), false});
            at = end + 1;
        }
        return key;
    };
    auto text_of = [](const std::vector<KeyEntry>& key) {
        std::string text;
        for (const KeyEntry& e : key) text += (text.empty() ? "" : ",") + std::string(e.heading ? "H:" : "") + e.label;
        return text;
    };
    const struct {
        std::size_t per_column;
        const char* key;
        const char* placed;
    } cases[] = {
        // All in one column: unchanged.
        {10, "melt,H:Wallrock,quartz,melt,fluid", "melt,H:Wallrock,quartz,melt,fluid"},
        // The wallrock's melt and fluid in the second column, under its heading again.
        {3, "melt,H:Wallrock,quartz,melt,fluid", "melt,H:Wallrock,quartz,H:Wallrock (cont.),melt,fluid"},
        // A heading on a column's last line moves to the next column's top.
        {3, "melt,fluid,H:Cumulate,olivine", "melt,fluid,H:,H:Cumulate,olivine"},
        // The chamber's own first lines have no heading to repeat.
        {2, "melt,fluid,spinel", "melt,fluid,spinel"},
        {3, "H:Cumulate,a,b,c,d,e", "H:Cumulate,a,b,H:Cumulate (cont.),c,d,H:Cumulate (cont.),e"},
    };
    for (const auto& c : cases) EXPECT_EQ(text_of(ContinuedKey(key_of(c.key), c.per_column)), c.placed) << c.key;
}

TEST(PictureText, OverlayTextLiesInsideThePictureInTheBackgroundsInk) {
    fixture::TempDir dir;
    ASSERT_TRUE(gen::WriteRun(dir.File("run.xlsx"), 40));
    fixture::Model model;
    ASSERT_TRUE(model.Load(dir.File("run.xlsx")));
    for (const float grey : {0.0f, 1.0f}) {
        SCOPED_TRACE(grey);
        const float background[3] = {grey, grey, grey};
        const Ink ink = InkOn(background);
        OverlayOptions options;
        options.x_axis_bottom = true;
        options.labels.shares = true;
        const ChamberFrame frame(1366, 768);
        Figure figure;
        AddChamberOverlay(figure, model.run, 40, options, frame, ink, FixedFonts());
        int texts = 0;
        for (const FigureShape& s : figure.shapes) {
            if (s.kind != FigureShape::Text) continue;
            ++texts;
            EXPECT_GE(s.x0, 0) << s.text;
            EXPECT_GE(s.y0, 0) << s.text;
            EXPECT_LE(s.y0 + s.width, 768) << s.text;
            EXPECT_TRUE(s.colour == ink.text || s.colour == ink.warm || s.colour == ink.cool) << s.text;
        }
        EXPECT_GT(texts, 5);  // the mass axis' numbers and the subsystem labels
    }
    Figure none;
    AddChamberOverlay(none, model.run, 41, OverlayOptions(), ChamberFrame(1366, 768), InkOn(std::array<float, 3>{0, 0, 0}.data()), FixedFonts());
    EXPECT_TRUE(none.shapes.empty()) << "a step the run lacks has no overlay";
}

// Titles side by side at every size, one to four runs: each stays in its column, none
// runs into another, and what is cut keeps the step and temperature.
TEST(PictureText, ComparisonTitlesStayInTheirColumns) {
    const TextFonts fonts = FixedFonts();
    const Ink ink = InkOn(std::array<float, 3>{0, 0, 0}.data());
    const std::string name = "a_long_folder/basalt_afc_2kbar_run.xlsx";
    const ComparisonTitle title{name + ", step 1250 of 2000, 1102.5 \xC2\xB0" "C", "never at 1240.0 \xC2\xB0" "C: its nearest step shown"};
    for (const int width : {320, 640, 943, 1366, 4096}) {
        for (int count = 1; count <= 4; ++count) {
            SCOPED_TRACE(testing::Message() << width << " wide, " << count << " runs");
            const ComparisonLayout layout = LayoutComparison(width, 768, count, 0, 50, 10);
            Figure figure;
            for (const ComparisonLayout::Place& place : layout.chambers)
                AddComparisonTitle(figure, title, name.size(), place.x + 4, place.width - 8, ink, fonts);
            std::vector<Box> boxes;
            for (const FigureShape& s : figure.shapes)
                boxes.push_back({s.x0, s.y0, s.x0 + fonts.measure(s.text, LabelFont::Small).first, s.y0 + s.width});
            ASSERT_EQ(boxes.size(), 2u * static_cast<std::size_t>(count));
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                const ComparisonLayout::Place& place = layout.chambers[i / 2];
                EXPECT_GE(boxes[i].x0, place.x);
                EXPECT_LE(boxes[i].x1, place.x + place.width) << figure.shapes[i].text;
                for (std::size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(Overlap(boxes[i], boxes[j])) << i << ", " << j;
            }
            // Where the column has room for them, the step and temperature stay whole.
            if (layout.chambers[0].width - 8 >= 8 * 40) {
                EXPECT_NE(figure.shapes[0].text.find(", step 1250 of 2000, 1102.5"), std::string::npos) << figure.shapes[0].text;
            }
        }
    }
    // Shortened: the extension first, then the name's middle.
    EXPECT_EQ(FitText("basalt.xlsx, step 1", 8 * 15, LabelFont::Small, fonts, 11), "basalt, step 1");
    EXPECT_EQ(FitText("basalt_afc.xlsx, step 1", 8 * 16, LabelFont::Small, fonts, 15), "bas...fc, step 1");
    EXPECT_EQ(FitText("no name here", 8 * 7, LabelFont::Small, fonts), "no n...");
}

// A compared run's title says why it shows another step, naming the temperature asked
// for; a run without magma temperatures names none.
TEST(PictureText, ComparisonTitleNotes) {
    ::Run run;
    run.name = "out.xlsx";
    VarnokState s;
    s.step = 1;
    s.t_magma = 1200;
    run.steps.emplace(1, s);
    const struct {
        bool reached, by_step;
        double celsius;
        std::string note;
    } cases[] = {
        {true, false, 1240, ""},
        {false, true, 1240, "no step 7: its last shown"},
        {false, false, 1240, "never at 1240.0 \xC2\xB0" "C: its nearest step shown"},
        {false, false, kVarnokNaN, "no magma temperature to match: its nearest step shown"},
    };
    for (const auto& c : cases) {
        const ComparisonTitle title = TitleOf(run, 1, c.reached, c.by_step, 7, c.celsius);
        EXPECT_EQ(title.note, c.note);
        EXPECT_EQ(title.line.rfind("out.xlsx, step 1 of 1", 0), 0u) << title.line;
    }
}

// A chamber picture at every size from 320 x 200 to 4096 x 4096, for runs of few and of
// many phases, with labels, key and caption: either it is refused with a width that would
// do, or everything stands apart: the caption over all, the key right of the chamber and
// its axis, the labels inside the chamber's part, all inside the picture.
TEST(PictureText, ChamberPictureLaidOutAtEverySize) {
    fixture::TempDir dir;
    gen::RunOptions many;
    many.steps = 300;
    many.phases = 40;
    many.windows = true;
    ASSERT_TRUE(gen::WriteRun(dir.File("few.xlsx"), 120));
    ASSERT_TRUE(gen::WriteRun(dir.File("many_phases_from_a_long_folder_name.xlsx"), many));
    const TextFonts fonts = FixedFonts();
    const Ink ink = InkOn(std::array<float, 3>{0.1f, 0.3f, 0.5f}.data());
    OverlayOptions overlay;
    overlay.labels.shares = true;
    overlay.labels.wallrock_tags = true;
    const struct {
        int width, height;
    } sizes[] = {{320, 200}, {480, 320}, {640, 360}, {943, 768}, {1366, 768}, {1920, 1080}, {4096, 4096}, {4096, 240}};
    for (const char* file : {"few.xlsx", "many_phases_from_a_long_folder_name.xlsx"}) {
        fixture::Model model;
        ASSERT_TRUE(model.Load(dir.File(file)));
        const int step = model.run.StepCount();
        for (const auto& size : sizes) {
            SCOPED_TRACE(testing::Message() << file << " at " << size.width << " x " << size.height);
            const ChamberPicturePlan plan = PlanChamberPicture(size.width, size.height, ChamberKey(model.run, step, model.colors),
                                                               true, fonts, 1, 1);
            ASSERT_FALSE(plan.key.empty());
            const std::string problem = ChamberRoomProblem(plan, size.width, size.height);
            if (!problem.empty()) {
                // Refused only where the chamber would be narrower than it may be, with a width that holds both.
                EXPECT_LT(plan.ChamberWidth(), kPictureChamberMin);
                const std::size_t at = problem.find("make it ");
                ASSERT_NE(at, std::string::npos) << problem;
                const int wanted = std::stoi(problem.substr(at + 8));
                EXPECT_GT(wanted, size.width);
                const ChamberPicturePlan wider = PlanChamberPicture(wanted, size.height, plan.key, true, fonts, 1, 1);
                EXPECT_EQ(ChamberRoomProblem(wider, wanted, size.height), "") << problem;
                continue;
            }
            EXPECT_GE(plan.ChamberWidth(), kPictureChamberMin);
            EXPECT_GE(plan.key_fonts.Size(LabelFont::Small), kKeyFontFloor * fonts.Size(LabelFont::Small) - 1e-3f);
            const ChamberFrame::Rect area = plan.frame.Area();
            EXPECT_LT(area.top, area.bottom);
            EXPECT_GE(area.top, plan.caption_bottom);
            EXPECT_LE(area.right, plan.layout.key_left);
            Figure figure;
            AddChamberPictureText(figure, model.run, step, &overlay, plan, true, size.width, ink, fonts, 1);
            EXPECT_EQ(figure.title, PictureCaption(model.run, step));
            // The shapes in the order added: the overlay's, the key's, then the caption.
            Figure key_only;
            AddColorKey(key_only, plan.key, plan.key_fonts, plan.layout.key_left, plan.key_top, plan.key_bottom, ink);
            const std::size_t overlay_end = figure.shapes.size() - key_only.shapes.size() - 1;
            auto box_of = [&](const FigureShape& s, const TextFonts& f) {
                if (s.kind != FigureShape::Text) return Box{s.x0, s.y0, s.x1, s.y1};
                const float scale = s.width / f.Size(s.width > 22 ? LabelFont::Large : LabelFont::Small);
                return Box{s.x0, s.y0, s.x0 + scale * f.measure(s.text, s.width > 22 ? LabelFont::Large : LabelFont::Small).first,
                           s.y0 + s.width};
            };
            const Box caption = box_of(figure.shapes.back(), fonts);
            std::vector<Box> overlay_texts, key_boxes;
            for (std::size_t i = 0; i + 1 < figure.shapes.size(); ++i) {
                const FigureShape& s = figure.shapes[i];
                if (i < overlay_end) {
                    if (s.kind == FigureShape::Text) overlay_texts.push_back(box_of(s, fonts));
                } else if (s.kind == FigureShape::Text || s.kind == FigureShape::FilledRect) {
                    key_boxes.push_back(box_of(s, fonts));
                }
            }
            ASSERT_FALSE(key_boxes.empty());
            const float W = static_cast<float>(size.width), H = static_cast<float>(size.height);
            auto inside = [&](const Box& b) { return b.x0 >= 0 && b.y0 >= 0 && b.x1 <= W + 0.01f && b.y1 <= H + 0.01f; };
            EXPECT_TRUE(inside(caption)) << figure.shapes.back().text;
            for (const Box& k : key_boxes) {
                EXPECT_TRUE(inside(k));
                EXPECT_GE(k.x0, plan.layout.key_left);
                EXPECT_FALSE(Overlap(k, caption));
            }
            for (const Box& t : overlay_texts) {
                EXPECT_LE(t.x1, plan.layout.key_left) << "a label over the key";
                EXPECT_FALSE(Overlap(t, caption)) << "a label under the caption";
            }
        }
    }
}
