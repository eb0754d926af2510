// Returning the view settings to their defaults.

#include <cstring>

#include "view_settings.h"

void ReturnToDefaults(ViewSettings& settings) {
    ViewSettings fresh;
    fresh.phase_colours = std::move(settings.phase_colours);
    fresh.compare_with = std::move(settings.compare_with);
    fresh.selected_file = settings.selected_file;
    std::memcpy(fresh.export_name, settings.export_name, sizeof fresh.export_name);
    fresh.browse_folder = std::move(settings.browse_folder);
    fresh.browse_by_date = settings.browse_by_date;
    fresh.browse_selected = settings.browse_selected;
    std::memcpy(fresh.typed_path, settings.typed_path, sizeof fresh.typed_path);
    fresh.recent = std::move(settings.recent);
    fresh.output_folder = std::move(settings.output_folder);
    fresh.browse_for_output = settings.browse_for_output;
    settings = std::move(fresh);
}
