#pragma once
// Every choice a user makes in the viewer, in one place. The views read and change it;
// nothing else holds view options.

#include <array>
#include <map>
#include <string>
#include <vector>

#include "explore_plot.h"
#include "plot_view.h"

// The fixed plots of the Plot data tab, each with a look of its own.
enum FixedPlot { kMeltPlot = 0, kCumulatePlot = 1, kSubsystemPlot = 2 };
constexpr int kFixedPlots = 3;
// "melt_composition", "cumulates", "subsystem_mass": their keys in the settings.
extern const char* const kFixedPlotKeys[kFixedPlots];

struct ViewSettings {
    // The chamber drawing.
    bool block_mode = true;
    bool grid = false;
    bool wallrock_outline = false;
    float background[3] = {32.0f / 255.0f, 85.0f / 255.0f, 125.0f / 255.0f};
    // The GUI's colours: 0 dark, 1 light. A background chosen light or dark takes the
    // theme along; the theme may then be chosen apart from it.
    int theme = 0;
    float timestep = 0.5f;  // seconds per animation tick
    int steps_per_tick = 1;  // steps the animation moves on a tick (long runs played in a minute)
    // The phases' colours the user chose (RGB in [0, 1]), by phase name; others keep
    // their default.
    std::map<std::string, std::array<float, 3>> phase_colours;
    // Names the user gave runs, by the workbook's absolute path: shown and saved by
    // instead of the file name. The Open runs list edits one in `run_name_edit`.
    std::map<std::string, std::string> run_names;
    char run_name_edit[128] = "";

    // Labels and axes over the chamber.
    bool show_labels_and_axes = true;
    bool phase_names_colored = false;
    bool show_subsystem_labels = true;
    bool show_subsystem_wt = false;
    bool show_melt_wt = true, show_wallrock_wt = true, show_cumulate_wt = true, show_fluid_wt = true;
    bool show_subsystem_temperatures = true;
    bool show_melt_temperature = true, show_wallrock_temperature = true;
    bool show_y_axis = true;
    int y_axis_tick_choice = 1;  // 25, 50 or 100 g
    bool show_x_axis_bottom = true;
    bool show_x_axis_top = false;
    int melt_oxide_index = 0;  // 0: none, else 1 + the oxide's index
    bool show_cumulate_labels = false;
    bool show_wallrock_labels = false;

    // The state panels: masses (true) or shares in wt%.
    bool cumulate_as_mass = true;
    bool wallrock_as_mass = true;
    bool simple_solids_as_wt = false;

    // The plot tab.
    std::array<bool, 16> plot_oxide_shown = {true, true, true, true, true, true, true, true,
                                             true, true, true, true, true, true, true, true};
    int right_plot = 0;  // 0: cumulates, 1: subsystem masses
    int event_page = 0;  // the event column's page (AFC/RFC, last AFC, last RFC, wallrock at FmZero)
    int plot_page = 0;   // 0: the plots against the magma temperature, 1: Explore
    bool plot_compare_runs = false;  // those plots of every compared run (the Compare tab's) at once
    bool plot_compare_colour_by_line = false;  // there a colour per line and a dash per run (else the reverse)
    // Samples and runs compared anhydrous, normalised to 100 % (else as given).
    bool samples_anhydrous = true;
    bool samples_error_bars = true;  // samples drawn with their stated 1 sigma
    int fit_oxides = 0;  // the oxides fitted, a bit per compared oxide (0: the major oxides)
    int fit_sort = 0;           // the Fit table's sort column (0: as read), negative: descending
    ExploreChoice explore;
    Plot::PictureChoice plot_picture;  // how the plots' pictures are made
    // The looks of the fixed plots (by FixedPlot), and whether their editor is open.
    PlotLook plot_looks[kFixedPlots];
    bool plot_look_open = false;
    int plot_look_which = 0;  // the fixed plot its editor shows
    char explore_x_filter[64] = "";  // the search fields of the Explore page's column lists
    char explore_y_filter[64] = "";

    // The Compare tab: the other open runs set beside the shown one (their absolute paths;
    // none chosen: the first three others), whether their steps follow the shown one's step
    // number (else its magma temperature), and whether each is drawn to its own mass scale
    // (else all to the largest of theirs).
    std::vector<std::string> compare_with;
    bool compare_by_step = false;
    bool compare_own_scale = false;
    bool compare_numbers = false;  // the runs' numbers in a table instead of their chambers

    // The Load tab's choice of workbook; the export's base name and what it writes
    // (0: PNG images, 1: MP4 movie, 2: GIF movie).
    int selected_file = 0;
    char export_name[20] = "";
    int export_kind = 0;
    // What an export films: the chamber figure (figure_* below, as varnok-render draws
    // it) or the whole window; which steps (first to last, 0: the run's last, every
    // stride); a movie's frames a second, apart from the animation's timestep.
    bool export_window = false;
    int export_first = 1, export_last = 0, export_stride = 1;
    int export_fps = 10;
    // The chamber figure: its size in pixels (0: the chamber's part of the window),
    // whether it has a colour key and a caption.
    int figure_width = 0, figure_height = 0;
    bool figure_key = true;
    bool figure_caption = true;  // the run, step and magma temperature written on it

    // The "Open" browser: its folder (the last one a workbook was opened from), its
    // order, the path typed into it; and the workbooks opened last, newest first.
    std::string browse_folder;
    bool browse_by_date = false;
    int browse_selected = -1;
    char typed_path[1024] = "";
    std::vector<std::string> recent;

    // The runs open when the viewer last ran (absolute paths, each with its step) and the
    // one shown: opened again at a start that names no workbook.
    struct KeptRun {
        std::string path;
        int step = 1;
        bool operator==(const KeptRun&) const = default;
    };
    std::vector<KeptRun> open_runs;
    std::string shown_path;

    // The interface's size in percent (kInterfaceSizeMin to Max); 0 follows the monitor's
    // content scale.
    int interface_size = 0;

    // Where pictures, movies, figures and CSV files are written ("": the working
    // directory). The browser chooses it when `browse_for_output` is set.
    std::string output_folder;
    bool browse_for_output = false;
    bool browse_for_samples = false;  // the browser opens a samples file (CSV or workbook)
    bool browse_for_recipe = false;   // the browser opens a recipe (.json)
};

// Every view setting back to its default, keeping what is the user's data rather than a
// way of looking at it: the workbooks opened, the folders, the export's name, and the
// phase colours chosen (each is given back on its own, in its picker).
void ReturnToDefaults(ViewSettings& settings);

// The animation's seconds per step, one rule for the slider, a typed value and the file.
constexpr float kTimestepMin = 0.05f, kTimestepMax = 1.0f;
constexpr int kStepsPerTickMin = 1, kStepsPerTickMax = 1000;
constexpr int kInterfaceSizeMin = 75, kInterfaceSizeMax = 250;
// A movie's frames a second (a GIF's delays are hundredths of a second: at most 50).
constexpr int kFpsMin = 1, kFpsMax = 60, kGifFpsMax = 50;

// The sizes a chamber figure may have, in pixels each way.
constexpr int kFigureMin = 160, kFigureMax = 4096;
// The chamber figure's size: the settings' where set, else the chamber's part of a
// window of this size with room for the key; within the sizes allowed.
void FigureSize(const ViewSettings& settings, float window_width, float window_height, int& width, int& height);

// The mass axis's tick in grams.
inline int YAxisTick(const ViewSettings& s) { return s.y_axis_tick_choice == 0 ? 25 : s.y_axis_tick_choice == 2 ? 100 : 50; }
