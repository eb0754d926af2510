// Recipes: a figure's choices written and read back whole; texts that are no recipe are
// refused with the reason; values out of range are held within theirs.

#include <gtest/gtest.h>

#include <string>

#include "plot_recipe.h"

namespace {
// Fills a recipe with chosen values, so the round-trip test compares more than defaults and the
// refusal test can tell whether a failed read touched anything. A field added to the recipe needs
// a value here and a comparison in ReadsBackWhatItWrote, or its loss on the way goes unnoticed.
PlotRecipe FullRecipe() {
    PlotRecipe r;
    ExploreChoice& c = r.choice;
    c.diagram = kDiagramHarker;
    c.x = "Melt SiO2";
    // The second name holds double quotes and a comma, so it comes back whole only if the writer
    // escapes it for JSON and the reader undoes that.
    c.y = {"Melt MgO", "Melt \"K2O\", odd"};
    c.log_y = true;
    c.style = 2;
    c.events = false;
    c.tas_short_names = true;
    c.tas_divide = false;
    c.tas_mark_every = 25;
    // The panels are a bit mask, one bit for each oxide index, so two oxides are joined with an
    // or.
    c.harker_oxides = (1 << cMgO) | (1 << cK2O);
    c.harker_columns = 3;
    c.harker_anhydrous = false;
    PlotLook& look = c.look;
    look.show_title = false;
    look.title = "Liquid line of descent";
    look.x_title = "SiO2 (wt%)";
    look.x_typed = true;
    look.x_from = 45;
    look.x_to = 75;
    look.y_tick = 2.5;
    look.legend = kLegendBelow;
    look.text_pt = 8;
    SeriesLook second;
    second.own_colour = true;
    second.colour = glm::vec4(0.25f, 0.5f, 1, 1);
    second.dash = 2;
    second.width = 2.5f;
    second.marker = kMarkerTriangle;
    // The default look comes first on purpose: if the writer dropped it, the second look would
    // come back at index 0.
    look.series = {SeriesLook(), second};
    r.in_mm = true;
    r.width_mm = 85;
    r.height_mm = 60;
    r.dpi = 600;
    r.format = "pdf";
    return r;
}
}  // namespace

TEST(PlotRecipe, ReadsBackWhatItWrote) {
    const PlotRecipe written = FullRecipe();
    PlotRecipe read;
    std::string why;
    ASSERT_TRUE(ReadRecipe(RecipeText(written), read, why)) << why;
    const ExploreChoice &a = written.choice, &b = read.choice;
    EXPECT_EQ(b.diagram, a.diagram);
    EXPECT_EQ(b.x, a.x);
    EXPECT_EQ(b.y, a.y);
    EXPECT_EQ(b.log_x, a.log_x);
    EXPECT_EQ(b.log_y, a.log_y);
    EXPECT_EQ(b.style, a.style);
    EXPECT_EQ(b.events, a.events);
    EXPECT_EQ(b.tas_short_names, a.tas_short_names);
    EXPECT_EQ(b.tas_divide, a.tas_divide);
    EXPECT_EQ(b.tas_mark_every, a.tas_mark_every);
    EXPECT_EQ(b.harker_oxides, a.harker_oxides);
    EXPECT_EQ(b.harker_columns, a.harker_columns);
    EXPECT_EQ(b.harker_anhydrous, a.harker_anhydrous);
    EXPECT_TRUE(b.look == a.look);
    EXPECT_EQ(read.in_mm, true);
    EXPECT_EQ(read.width_mm, 85);
    EXPECT_EQ(read.height_mm, 60);
    EXPECT_EQ(read.dpi, 600);
    EXPECT_EQ(read.format, "pdf");
}

TEST(PlotRecipe, RefusesWhatIsNoRecipe) {
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"", "it is not JSON"},
        {"{\"kind\": \"varnok-plot recipe\",", "it is not JSON"},
        {"[1, 2]", "it is not JSON"},
        {"{\"diagram\": \"tas\"}", "it is no plot recipe"},
        {"{\"kind\": \"settings\"}", "it is no plot recipe"},
        {"{\"kind\": \"varnok-plot recipe\", \"diagram\": \"spider\"}",
         "its diagram \"spider\" is none of free, tas, harker, afm"},
    };
    for (const auto& c : cases) {
        // Filled afresh for each case, so a recipe spoilt by one case cannot hide in the next.
        PlotRecipe recipe = FullRecipe();
        std::string why;
        EXPECT_FALSE(ReadRecipe(c.text, recipe, why)) << c.text;
        // rfind from position 0 asks whether the reason begins with the expected text; a parser's
        // own details may follow it.
        EXPECT_EQ(why.rfind(c.why, 0), 0u) << c.text << " -> " << why;
        // A recipe refused changes nothing.
        EXPECT_EQ(recipe.choice.x, "Melt SiO2");
        EXPECT_EQ(recipe.dpi, 600);
    }
}

TEST(PlotRecipe, HoldsOddValuesWithinTheirRanges) {
    PlotRecipe recipe;
    std::string why;
    // Odd values are no reason to refuse: the read succeeds, and each value is either brought to
    // the nearer limit or dropped for a default.
    ASSERT_TRUE(ReadRecipe(R"({"kind": "varnok-plot recipe", "diagram": "afm",
        "harker": {"columns": 9, "panels": ["MgO", "Unobtainium", 3]},
        "tas": {"mark_every": -5},
        "look": {"legend": "sideways", "x_range": [5, 1], "y_range": [0, 2], "x_tick": -1, "text_pt": 500,
                 "title": 7, "series": [{"width": 40, "dash": "wavy", "marker": "star", "colour": [2, 0.5, -1]}, 3]},
        "picture": {"width_mm": 0, "height_mm": 5000, "dpi": 1e9, "format": "tiff"}})",
                           recipe, why))
        << why;
    const ExploreChoice& c = recipe.choice;
    EXPECT_EQ(c.diagram, kDiagramAfm);
    EXPECT_EQ(c.harker_columns, 4);
    // Of the three panels just "MgO" is an oxide; the unknown name and the number 3 are passed
    // over, which leaves one bit set.
    EXPECT_EQ(c.harker_oxides, 1 << cMgO);
    EXPECT_EQ(c.tas_mark_every, 0);
    EXPECT_EQ(c.look.legend, kLegendAuto);
    EXPECT_FALSE(c.look.x_typed);  // from above to: not drawable
    EXPECT_TRUE(c.look.y_typed);
    EXPECT_EQ(c.look.x_tick, 0);
    // A text size of 500 goes back to 0 and is not cut to a largest size; a series width of 40
    // likewise becomes 1.
    EXPECT_EQ(c.look.text_pt, 0);
    EXPECT_EQ(c.look.title, "");
    // The entry 3 is no object, yet it keeps its place as a default look, so entries after such a
    // one would still belong to their own series.
    ASSERT_EQ(c.look.series.size(), 2u);
    EXPECT_EQ(c.look.series[0].width, 1);
    EXPECT_EQ(c.look.series[0].dash, -1);
    EXPECT_EQ(c.look.series[0].marker, kMarkerOwn);
    EXPECT_EQ(c.look.series[0].colour, glm::vec4(0, 0.5f, 0, 1));
    EXPECT_TRUE(c.look.series[1] == SeriesLook());
    // The picture's numbers go to the nearer limit instead: a width of 0 becomes 20, a height of
    // 5000 becomes 1000 and a dpi of 1e9 becomes 1200.
    EXPECT_EQ(recipe.width_mm, 20);
    EXPECT_EQ(recipe.height_mm, 1000);
    EXPECT_EQ(recipe.dpi, 1200);
    EXPECT_EQ(recipe.format, "png");
}
