#pragma once
// The views: functions of (run, cursor, settings) that draw with the GUI and change only
// the settings and the cursor. What they want done beyond that (load a workbook, rescan
// the folder, export images) they ask for in ViewRequests; the application does it.

#include <cstdint>
#include <string>
#include <vector>

#include "event_log.h"
#include "folder_scan.h"
#include "phase_colors.h"
#include "plot_view.h"
#include "plot_series.h"
#include "fit.h"
#include "run.h"
#include "samples.h"
#include "view_settings.h"

struct ImFont;
struct ImDrawList;
struct ImVec2;

// Where a file was saved from: its note is shown beside that button for a few seconds.
enum class SavedFrom { Nothing, Figure, Plot, StepTable, ComparisonFigure, ComparisonTable, FitTable, Recipe, RunTable };
struct SaveNote {
    SavedFrom from = SavedFrom::Nothing;
    std::string file;     // the path written, or meant to be
    std::string failure;  // why not ("" when saved)
    double until = 0;     // shown until this time (seconds, as ViewContext::now)
};

// A save or export that would replace what is there already waits for the user: replace
// it, keep both (the new one under `kept_path`), or cancel.
enum class SaveAnswer { None, Replace, KeepBoth, Cancel };
struct SaveQuestion {
    std::string what;       // "Chamber figure of step 7", "MP4 movie", ...
    std::string path;       // the file (or images' folder) there already
    std::string kept_path;  // where "Keep both" puts the new one
};

// A running export as the window shows it, and the note its end leaves.
struct ExportStatus {
    bool running = false;
    int step = 0, total = 0, written = 0;
    double elapsed_seconds = 0;
    std::string folder;
    std::string note;   // how the last export ended, until dismissed
    int note_severity = 0;
    bool movie = false;  // the running export makes a movie, not images
    SaveNote saved;      // the last figure, plot picture or CSV file
    SaveQuestion question;  // asked while its `what` is not empty
};

// The folder the "Open" browser shows, as the application listed it.
struct FolderListing {
    std::string folder;
    std::vector<FolderEntry> entries;
    std::string error;  // why the folder could not be listed
};

// An open run as the run list shows it.
struct OpenRunInfo {
    std::string path;          // as opened
    std::string name;          // as shown and saved (Run::name)
    std::string absolute;      // the workbook's absolute path
    int steps = 0;
    double t_first = 0, t_last = 0;  // the magma's temperature at the first and last step
    std::string reload_failure;      // why the last reload failed ("" when it did not)
};

// An open run as the views see it: the run, the step it shows, its plot series and what
// the run list says of it.
struct OpenRunView {
    const Run* run = nullptr;
    int step = 1;
    const PlotSeries* plots = nullptr;
    OpenRunInfo info;
};

// The plots that can be saved alone.
enum class PlotWhich { MeltComposition = 0, Right = 1, Explore = 2 };

// What a frame's views ask of the application, and what they saw.
struct ViewRequests {
    std::string load_path;      // load this workbook
    int show_run = -1;          // show this open run (0-based)
    int show_step = 0;          // with show_run: at this step (0: where it was left)
    int close_run = -1;         // close this open run
    int reload_run = -1;        // read this open run again from its file
    bool rescan_folder = false; // list the working directory's workbooks again
    std::string export_name;    // export every step under this base name (settings.export_kind says how)
    bool reset_window_size = false;
    bool quit = false;          // Escape with nothing else to close
    bool chamber_visible = false;  // the model or the simple tab is open: draw the chamber
    bool cancel_export = false;
    bool save_state_csv = false;  // the shown step's numbers as a CSV file
    bool save_run_csv = false;    // the shown run, every step and column, as a CSV file
    std::string compare_csv;      // the compared runs' numbers, as a CSV file
    std::string browse_to;        // list this folder in the "Open" browser
    // A plot's series as a CSV file: "<workbook name>_<save_plot_name>.csv" in the folder.
    std::string save_plot_name, save_plot_csv;
    bool dismiss_export_note = false;
    // The shown step's chamber alone as a figure (settings.figure_*): 0 none, else a
    // FigureFile.
    int save_chamber_figure = 0;
    // A plot alone as a file, a PNG at 1 or 2 times its size on screen (scale 0: none).
    struct PlotPicture {
        int scale = 0;
        PlotWhich which = PlotWhich::MeltComposition;
        float width = 0, height = 0;  // its size on screen
        Plot::View view;              // its ranges, hidden series and choices
        std::string name;             // file name suffix
        int file = 1;                 // a FigureFile
    } save_plot_png;
    // The export's progress window: drawn over the window, never into the exported images.
    const ImDrawList* export_overlay = nullptr;
    // The Compare tab's chambers, each a picture of an open run's step in a part of the
    // window (GUI pixels, y down; none, too small to draw, while the tab shows numbers) at
    // a share of the common mass scale; what the views saw.
    struct ComparedChamber {
        int run = 0;  // index into open_runs
        int step = 1;
        float x = 0, y = 0, width = 0, height = 0;
        float mass_scale = 1;
        bool reached = true;  // the run has a step where the shown run is
    };
    std::vector<ComparedChamber> compared;
    bool save_comparison_figure = false;  // the compared chambers as one figure (settings.figure_*)
    bool export_comparison = false;       // every step of that figure as images or a movie (settings.export_kind)
    SaveAnswer save_answer = SaveAnswer::None;  // the answer to the status's question
    std::string open_samples;   // open this samples file
    bool save_recipe = false;   // the Explore plot's recipe into the output folder
    std::string apply_recipe;   // apply this recipe file to the Explore plot
    int reload_samples = -1;    // read this open samples file again
    int close_samples = -1;     // close this open samples file
    bool save_fit_csv = false;  // the Fit table as a CSV file

    // Whether the views asked for anything (what they saw aside): the frames after such a
    // pass are drawn without waiting, as its effects show in them.
    bool Asks() const;
};

// The kinds of file a figure is saved as.
enum FigureFile { kFigurePng = 1, kFigureSvg = 2, kFigurePdf = 3 };

struct ViewContext {
    const Run& run;             // the shown run
    Cursor& cursor;             // its step
    ViewSettings& settings;
    const PhaseColors& colors;
    const PlotSeries& plots;
    std::vector<OpenRunView> open_runs;  // every open run, as the run list shows them
    int shown_run;              // index into open_runs (-1: none open)
    unsigned int run_id;        // the shown run's: its plots keep their view under it
    const std::vector<std::string>& workbook_files;
    const std::string& folder;  // the working directory: workbooks are listed from it
    ImFont* large_font;
    double now;               // seconds, for the animation
    bool select_model_tab;    // bring the model tab to the front in this pass (or, with
                              // select_compare_tab, the Compare tab)
    const ExportStatus& export_status;
    const FolderListing& browser;
    ViewRequests& requests;
    const char* gl_renderer = "";  // what draws: OpenGL's version and renderer
    const Elog* log = nullptr;     // the event log the Load tab shows
    bool select_compare_tab = false;
    bool picture = false;  // the views draw a picture for a file, not the window
    std::vector<const SampleTable*> samples;  // the open samples files
    const FitResult* fit = nullptr;           // the samples fitted by the open runs (last finished)
    bool fit_current = false;                 // `fit` is of what is open now
    bool drawing = false;  // the shown run's chamber is being built (a worker's; the window answers)
};

// The whole window: the main window with its tabs and, over the chamber, its labels.
void DrawMainWindow(ViewContext& view);

// A plot alone, for a picture of it: plot `which` at this size in the current GUI window, with the ranges and choices of
// the plot on screen, `plot_view`. A picture leaves out the shown step's mark.
void PlotPicture(ViewContext& view, PlotWhich which, const ImVec2& size, const Plot::View& plot_view);

// Frees what the views keep in the current GUI context: called before it is destroyed.
void ForgetViewState();

// Severity colours of the log view (RGBA).
void SeverityColor(int severity, float rgba[4]);
