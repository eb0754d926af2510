#pragma once
// A recipe: what makes an Explore plot a figure (its diagram, columns, choices, look, and
// the picture's size, resolution and format), kept in a small JSON file, so that the same
// figure is drawn again from other runs, in the viewer or by varnok-plot.
//
// The look's JSON also keeps each plot's look in the settings.

#include <string>

#include <nlohmann/json.hpp>

#include "explore_plot.h"
#include "plot_look.h"

struct PlotRecipe {
    ExploreChoice choice;
    bool in_mm = true;               // the picture in millimetres at dpi, else in pixels
    float width_mm = 160, height_mm = 100;
    int width_px = 1000, height_px = 700;
    int dpi = 300;
    std::string format = "png";      // png, svg or pdf
};

nlohmann::json LookJson(const PlotLook& look);
// Reads what the value holds of a look into `look` (other fields keep theirs), then holds
// it to what can be drawn.
void ReadLook(const nlohmann::json& value, PlotLook& look);

std::string RecipeText(const PlotRecipe& recipe);
// False, and why, when the text is no recipe. Fields it does not hold keep the recipe's;
// values out of range are held within theirs.
bool ReadRecipe(const std::string& text, PlotRecipe& recipe, std::string& why);
// A recipe file, at most 1 MiB.
bool LoadRecipe(const std::string& path, PlotRecipe& recipe, std::string& why);
