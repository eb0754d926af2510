#pragma once
// The Explore plot drawn with the plot widget: in the plot tab, in its pictures and by
// varnok-plot, the same way.

#include <imgui.h>

#include "explore_plot.h"

struct ViewContext;

// Where the user's choice of columns and runs last changed: the plot fits its data anew.
unsigned long long ExploreGeneration(const ExploreChoice& choice, const std::vector<const Run*>& runs,
                                     unsigned long long data_generation);

// Draws `plot` at `size` in the current GUI window. `shown_run` is the run whose shown
// step is marked (-1: none) and whose events are marked when the choice asks for them.
// Returns false when the plot was not drawn (no room, nothing chosen).
bool DrawExplorePlot(const ExplorePlot& plot, const ExploreChoice& choice, const ImVec2& size,
                     unsigned long long generation, int shown_run, bool mark_shown, bool error_bars = true);

// The plot's legend entries (a picture sets them right of the data, Plot::SetNextLegendOutside).
std::vector<std::string> ExploreLegend(const ExplorePlot& plot);

// The Explore page of the plot tab: the column lists and choices left, the plot right.
void ExplorePage(ViewContext& view);
// The Explore plot alone, for a picture of the one on screen (the shown step marked only
// when the picture choices ask).
void ExplorePicture(ViewContext& view, const ImVec2& size);
