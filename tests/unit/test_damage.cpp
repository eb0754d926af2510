// A frame's damage: boxes that never overlap and hold every pixel added; and the GUI's
// changes found where its draw lists differ, also when text grows in the middle of a list.

#include <gtest/gtest.h>

#include <imgui.h>

#include <cstring>
#include <random>
#include <vector>

#include "damage.h"
#include "gui_look.h"

namespace {

// Boxes are half-open: one from x 10 to 20 holds column 19 but not column 20.
bool Holds(const Damage& d, int x, int y) {
    for (const PixelBox& b : d.Boxes())
        if (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1) return true;
    return false;
}

}  // namespace

// Compares the boxes with a plain list of what was added, pixel by pixel. The fixed seed and the
// plain remainders, in place of a library distribution, give the same boxes on every run, so a
// round named in a failure can be repeated.
TEST(Damage, BoxesHoldEveryPixelAddedAndNeverOverlap) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        Damage d;
        d.Reset(64, 48);
        std::vector<PixelBox> added;
        const int count = 1 + round % 30;
        for (int i = 0; i < count; ++i) {
            // x runs from -3 to 66 and y from -3 to 50, so some boxes stick out of the 64 x 48
            // frame or miss it altogether.
            const int x = static_cast<int>(random() % 70) - 3, y = static_cast<int>(random() % 54) - 3;
            const PixelBox box{x, y, x + 1 + static_cast<int>(random() % 20), y + 1 + static_cast<int>(random() % 12)};
            added.push_back(box);
            d.Add(box);
        }
        // Up to 30 boxes go in, but the list must keep to its limit. Boxes may therefore cover
        // more than was added; the loops below only demand that nothing is lost.
        ASSERT_LE(static_cast<int>(d.Boxes().size()), Damage::kMostBoxes);
        // Only the part of a box inside the frame has to be held, hence the clamped loops.
        for (const PixelBox& box : added)
            for (int y = std::max(0, box.y0); y < std::min(48, box.y1); ++y)
                for (int x = std::max(0, box.x0); x < std::min(64, box.x1); ++x)
                    ASSERT_TRUE(Holds(d, x, y)) << "round " << round << ": pixel " << x << "," << y << " lost";
        const std::vector<PixelBox>& boxes = d.Boxes();
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_FALSE(boxes[i].Empty());
            EXPECT_TRUE(boxes[i].Crossed({0, 0, 64, 48}) == boxes[i]) << "a box reaches out of the frame";
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_TRUE(boxes[i].Crossed(boxes[j]).Empty()) << "round " << round << ": boxes " << i << " and " << j << " overlap";
        }
    }
}

TEST(Damage, FewBoxesStayAsTheyAreAndTheWholeFrameIsOne) {
    Damage d;
    d.Reset(100, 50);
    d.Add({10, 10, 20, 20});
    d.Add({50, 30, 60, 40});
    d.Add({12, 12, 18, 18});  // held already
    ASSERT_EQ(d.Boxes().size(), 2u);
    // Two boxes of 10 x 10 pixels; the third lies inside the first and adds nothing.
    EXPECT_EQ(d.Area(), 200);
    EXPECT_FALSE(d.Whole());
    d.Add({15, 10, 30, 20});  // overlaps the first: only what it adds is kept
    // The new box has 15 x 10 = 150 pixels, of which 5 x 10 = 50 were held before: 200 + 100 =
    // 300.
    EXPECT_EQ(d.Area(), 300);
    d.AddWhole();
    EXPECT_TRUE(d.Whole());
    EXPECT_EQ(d.Area(), 5000);
}

namespace {

// A list of glyph-like quads (two triangles each), laid out in two lines of text.
GuiSnapshot::List Lines(const std::vector<int>& first_line, const std::vector<int>& second_line) {
    // Glyphs are 8 pixels wide and 14 high, 9 apart. The second line's vertices follow the
    // first's, so one more glyph above moves them four places on in the list although nothing
    // moves on the screen.
    GuiSnapshot::List list;
    std::vector<ImDrawVert> vertices;
    auto glyph = [&](float x, float y, int code) {
        const auto first = static_cast<unsigned int>(vertices.size());
        // The code only sets the texture coordinate: swapping one glyph for another leaves every
        // position as it was.
        const float u = static_cast<float>(code) / 64.0f;
        for (const ImVec2& corner : {ImVec2(0, 0), ImVec2(8, 0), ImVec2(8, 14), ImVec2(0, 14)})
            vertices.push_back({ImVec2(x + corner.x, y + corner.y), ImVec2(u, 0), 0xffffffff});
        // Indices count from the start of the whole list, so each quad adds the number of vertices
        // before it.
        for (unsigned int i : {0u, 1u, 2u, 0u, 2u, 3u}) list.indices.push_back(first + i);
    };
    for (std::size_t i = 0; i < first_line.size(); ++i) glyph(10.0f + 9.0f * static_cast<float>(i), 10, first_line[i]);
    for (std::size_t i = 0; i < second_line.size(); ++i) glyph(10.0f + 9.0f * static_cast<float>(i), 200, second_line[i]);
    // The snapshot keeps its vertices as raw bytes, so the size is in bytes, not in vertices.
    list.vertices.resize(vertices.size() * sizeof(ImDrawVert));
    std::memcpy(list.vertices.data(), vertices.data(), list.vertices.size());
    GuiSnapshot::Command cmd;
    const float clip[4] = {0, 0, 400, 300};
    std::copy(clip, clip + 4, cmd.clip);
    cmd.elem_count = static_cast<unsigned int>(list.indices.size());
    list.commands.push_back(cmd);
    return list;
}

GuiSnapshot Snapshot(GuiSnapshot::List list) {
    GuiSnapshot s;
    const float display[6] = {0, 0, 400, 300, 1, 1};
    std::copy(display, display + 6, s.display);
    s.lists.push_back(std::move(list));
    s.valid = true;
    return s;
}

}  // namespace

// Rows count from the bottom of a 300-row frame: text at y 10..24 lies in rows 276..290,
// text at y 200..214 in rows 86..100.
TEST(GuiChanges, OnlyTheTextThatChangedIsDamaged) {
    const std::vector<int> line = {1, 2, 3, 4, 5, 6, 7, 8}, other = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    // Glyph i starts at 10 + 9 * i. Changing glyph 4 damages from 10 + 36 = 46. Inserting one at
    // place 3 shifts all from 37 on, up to the ninth glyph's end near 91. Taking out the third
    // shifts all from 28 on, and the damage must reach the old line's end near 82, not just the
    // new one's, or the last glyph would stay on the screen.
    const struct {
        const char* what;
        std::vector<int> first_now;
        int damaged_x0, damaged_x1;  // the columns damaged in the first line (0, 0: none)
    } cases[] = {
        {"the same", line, 0, 0},
        {"one glyph changed", {1, 2, 3, 4, 0, 6, 7, 8}, 46, 55},
        {"the line grew in its middle", {1, 2, 3, 0, 4, 5, 6, 7, 8}, 37, 91},
        {"the line shrank", {1, 2, 4, 5, 6, 7, 8}, 28, 82},
    };
    for (const auto& c : cases) {
        Damage d;
        d.Reset(400, 300);
        // The newer snapshot goes first, the one before it second.
        ASSERT_TRUE(AddGuiChanges(Snapshot(Lines(c.first_now, other)), Snapshot(Lines(line, other)), 300, d)) << c.what;
        if (c.damaged_x1 == 0) {
            EXPECT_TRUE(d.Empty()) << c.what;
            continue;
        }
        // Row 283 runs through the middle of the first line and row 93 through the second; the
        // columns lie just inside the damaged span, as its right end includes the gap after the
        // last glyph.
        EXPECT_TRUE(Holds(d, c.damaged_x0 + 1, 283)) << c.what;
        EXPECT_TRUE(Holds(d, c.damaged_x1 - 2, 283)) << c.what;
        EXPECT_FALSE(Holds(d, 12, 283)) << c.what << ": the line's start is as it was";
        // Steps of 4 pixels cannot jump over a glyph 8 pixels wide.
        for (int x = 0; x < 400; x += 4) EXPECT_FALSE(Holds(d, x, 93)) << c.what << ": the other line is as it was";
    }
}

TEST(GuiChanges, ADifferentLayoutOrDisplayIsToldApart) {
    const std::vector<int> line = {1, 2, 3};
    Damage d;
    d.Reset(400, 300);
    GuiSnapshot before = Snapshot(Lines(line, line)), now = Snapshot(Lines(line, line));
    // The text ends at column 36, so the narrower clip cuts nothing off and the vertices are the
    // same: the clip alone has to cause the damage.
    now.lists[0].commands[0].clip[2] = 300;  // another clip rectangle: both lists whole
    ASSERT_TRUE(AddGuiChanges(now, before, 300, d));
    EXPECT_TRUE(Holds(d, 12, 283) && Holds(d, 12, 93));
    now = Snapshot(Lines(line, line));
    now.display[4] = 2;  // another framebuffer scale: cannot be told
    EXPECT_FALSE(AddGuiChanges(now, before, 300, d));
    now = Snapshot(Lines(line, line));
    now.lists.push_back(Lines({5}, {}));  // a window (a tooltip) more: its box
    // The first comparison left damage at column 12 of row 283, which would satisfy the check
    // below by itself.
    d.Reset(400, 300);
    ASSERT_TRUE(AddGuiChanges(now, before, 300, d));
    // The added list holds a single glyph, over columns 10 to 18 of the first line; column 40 lies
    // outside its box.
    EXPECT_TRUE(Holds(d, 12, 283));
    EXPECT_FALSE(Holds(d, 40, 283));
}
