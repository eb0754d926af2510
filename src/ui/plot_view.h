#pragma once
// What a user made of one plot: its ranges, hidden series and menu choices. A picture of
// the plot, drawn in another GUI context, starts from a copy of it.

#include <string>
#include <unordered_map>

#include "plot_math.h"

namespace Plot {

struct View {
    bool initialised = false;
    unsigned long long generation = 0;  // of the data the ranges were set for
    PlotRange x{0, 1}, y{0, 1};
    std::unordered_map<std::string, bool> hidden;
    bool show_legend = true, invert_x = false, invert_y = false;
    PlotRange initial_x{0, 1}, initial_y{0, 1};  // where "Reset view" returns
};

}  // namespace Plot
