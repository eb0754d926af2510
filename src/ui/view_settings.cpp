// Returning the view settings to their defaults.

#include <algorithm>
#include <cstring>

#include "view_settings.h"

// Indexed by FixedPlot, so the order must follow that enum.
const char* const kFixedPlotKeys[kFixedPlots] = {"melt_composition", "cumulates", "subsystem_mass"};

// Starts from fresh defaults and carries over only the fields named here, so a field added to
// ViewSettings is reset unless it gets a line of its own. Moved members of settings hold nothing
// dependable until the final assignment.
void ReturnToDefaults(ViewSettings& settings) {
    ViewSettings fresh;
    fresh.phase_colours = std::move(settings.phase_colours);
    fresh.run_names = std::move(settings.run_names);
    fresh.compare_with = std::move(settings.compare_with);
    fresh.selected_file = settings.selected_file;
    std::memcpy(fresh.export_name, settings.export_name, sizeof fresh.export_name);
    fresh.browse_folder = std::move(settings.browse_folder);
    fresh.browse_by_date = settings.browse_by_date;
    fresh.browse_selected = settings.browse_selected;
    std::memcpy(fresh.typed_path, settings.typed_path, sizeof fresh.typed_path);
    fresh.recent = std::move(settings.recent);
    fresh.open_runs = std::move(settings.open_runs);
    fresh.shown_path = std::move(settings.shown_path);
    fresh.interface_size = settings.interface_size;
    fresh.output_folder = std::move(settings.output_folder);
    fresh.browse_for_output = settings.browse_for_output;
    fresh.browse_for_samples = settings.browse_for_samples;
    fresh.browse_for_recipe = settings.browse_for_recipe;
    settings = std::move(fresh);
}

// Each side is decided alone, and zero or less counts as unset. A 1280 by 720 window with neither
// set gives 640 + 260 = 900 by 720. The clamp covers chosen sizes too: a width of 100 becomes 160.
void FigureSize(const ViewSettings& settings, float window_width, float window_height, int& width, int& height) {
    width = settings.figure_width > 0 ? settings.figure_width : static_cast<int>(window_width * 0.5f) + 260;
    height = settings.figure_height > 0 ? settings.figure_height : static_cast<int>(window_height);
    width = std::clamp(width, kFigureMin, kFigureMax);
    height = std::clamp(height, kFigureMin, kFigureMax);
}
