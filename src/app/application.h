#pragma once
// The application: owns the open runs (each with its own step, plot view and drawing),
// the view settings, the phase colours, the chamber renderer, the GUI backend and a
// running image export; draws one complete frame per Frame(). The main loop polls
// events, calls Frame() and swaps.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "chamber_picture.h"
#include "chamber_renderer.h"
#include "event_log.h"
#include "frame_target.h"
#include "gui_backend.h"
#include "image_export.h"
#include "offscreen_gui.h"
#include "open_run.h"
#include "phase_colors.h"
#include "plot_series.h"
#include "run.h"
#include "vector_writer.h"
#include "view_settings.h"
#include "views.h"

struct GLFWwindow;

class Application {
public:
    // Sets up the GUI and the renderer for the window's current context; opens the
    // workbooks given, showing the first that loads.
    // `echo`: a stream that also gets every log entry (the viewer: its standard output).
    Application(GLFWwindow* window, const std::vector<std::string>& paths = {}, std::FILE* echo = nullptr);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Runs the views, draws the chamber and the GUI off screen, advances an export by one
    // image, and shows the frame in the window. Returns whether the window's buffer holds
    // a new frame for the caller to swap (during an export the window is refreshed some
    // 25 times a second, not at every image).
    bool Frame();
    // The window lost what it showed (uncovered, resized): the next frame is drawn even
    // when nothing in it changed.
    void RequestRedraw() { redraw_requested = true; }
    // Whether the next frame must come without waiting for input: an animation, the
    // pulse of pixel mode, an export, or the GUI still settling after input.
    bool Busy() const;
    // How long the loop may wait for input when not Busy(): a blinking text cursor asks
    // for a frame now and then; otherwise nothing changes until input comes (negative).
    double IdleTimeout() const;

    // Writes the settings file when the settings differ from what it was last given;
    // returns whether it wrote. Frame() calls it (a text compared, a file written only on
    // a change), so that a choice survives even a session that never ends normally.
    bool KeepSettings();

    // Opens a workbook as one more run; on success it is shown at step 1 when `show`
    // (else its drawing waits until it is first shown). A workbook already open is read
    // again in its place instead. On failure nothing open changes. The caller logs a failure.
    bool Load(const std::string& path, bool show = true);
    // Shows open run `index` (0-based), at the step it was left at; false when there is
    // no such run or it cannot be drawn (then the shown run stays).
    bool ShowRun(std::size_t index);
    // Closes open run `index`; the next one (else the one before) is shown.
    void CloseRun(std::size_t index);
    // Reads open run `index` again from its file, keeping its step where the run still has
    // it; when that fails, the run stays as it was and the log says why.
    bool ReloadRun(std::size_t index);
    // Reads again each open run whose file has changed and been still for a moment;
    // `now` in seconds. Frame() calls it about once a second.
    void FollowFiles(double now);
    std::size_t RunCount() const { return runs.size(); }
    std::size_t ShownIndex() const { return shown_index; }
    // The shown run and its step (an empty run and a cursor of its own when none is open).
    const Run& ShownRun() const { return Shown().run; }
    Cursor& ShownCursor() { return Shown().cursor; }
    const OpenRun& Open(std::size_t index) const { return *runs.at(index); }
    // Workbooks dropped on the window: opened in the next frame (those named .xlsx; when
    // none is, the first path, which then fails with its reason).
    void Drop(const std::vector<std::string>& paths);
    // Starts exporting every step as images (or a movie) named after `name`; Frame()
    // advances it.
    // With `comparison`, each step's picture is the Compare tab's figure (its runs as last
    // drawn, at the figure size), not the window.
    void StartExport(const std::string& name, ExportKind kind = ExportKind::Png, bool comparison = false);
    // The shown step's chamber alone as "<workbook name>_chamber_<step>.png" in the folder,
    // at the settings' figure size; logs where, or why not. Returns whether it was written.
    bool SaveChamberFigure(int file = kFigurePng);
    // A plot alone as "<workbook name>_<name>.png" at its scale.
    bool SavePlotPicture(const ViewRequests::PlotPicture& plot);
    // The Compare tab's chambers as they were last drawn, side by side with their titles
    // and one colour key, as "<workbook name>_compare_<step>.png" at the settings' figure
    // size (1366 x 768 when none is set). Returns whether it was written.
    bool SaveComparisonFigure();
    // The comparison figure's size and key as the settings ask (1366 x 768 when no figure
    // size is set).
    PictureOptions ComparisonFigure() const;
    bool ExportRunning() const { return export_job != nullptr; }
    void CancelExport();
    // Where pictures, movies, figures and CSV files go: the chosen output folder, else
    // the working directory.
    std::string OutputFolder() const;
    // The user's choices: what the views change, and what tools driving the viewer set.
    ViewSettings& Settings() { return settings; }
    // The running export and the note of the last one.
    const ExportStatus& Status() const { return export_status; }
    void DismissExportNote() { export_status.note.clear(); }
    // Brings the model tab to the front in the next frame (for tools driving the viewer).
    void SelectModelTab() { select_model_tab = true; }
    // Brings the Compare tab to the front in the next frame.
    void SelectCompareTab() { select_model_tab = select_compare_tab = true; }
    // The Compare tab's chambers as the last frame drew them (none when it was not shown).
    const std::vector<ViewRequests::ComparedChamber>& Compared() const { return last_compared; }
    // The pulse of pixel mode follows `seconds` from now on, not the clock (for comparisons).
    void FreezePulse(double seconds) { pulse_time = seconds; }
    // The last frame, as drawn before it was shown in the window.
    const FrameTarget& Target() const { return target; }
    GuiBackend& Gui() { return gui; }
    // The event log the Load tab shows.
    const Elog& Log() const { return log; }

private:
    Elog log;  // first: what the rest says while it is set up goes here
    ExportStatus export_status;
    // The folder the "Open" browser shows.
    FolderListing browser;
    ViewSettings settings;
    // Shared by every run, so that a phase has one colour in all of them.
    PhaseColors colors;
    std::vector<std::string> workbook_files;
    std::string folder;  // the working directory
    bool select_model_tab = false;
    bool select_compare_tab = false;
    std::vector<ViewRequests::ComparedChamber> last_compared;
    double pulse_time = -1;  // the pixel-mode pulse's time when not negative
    ChamberRenderer renderer;
    GuiBackend gui;
    // Every frame: the chamber kept in its buffers, the GUI drawn over it in the window.
    FrameTarget target{kViewerSamples, true};

    OpenRun& Shown() { return runs.empty() ? none : *runs[shown_index]; }
    const OpenRun& Shown() const { return runs.empty() ? none : *runs[shown_index]; }
    // Reads a workbook into `into` (run, plots, watch), the colours extended; logs the load's messages.
    bool ReadRun(const std::string& path, OpenRun& into, PhaseColors& loaded_colors);
    // Builds the run's drawing when it has none; false (logged) when it cannot be drawn.
    bool MakeDrawing(OpenRun& open);
    // Takes up the phase colours the settings choose: the drawings built with others are
    // built again (the colours are in their buffers).
    void ApplyChosenColours();
    std::uint64_t colour_generation = 0;
    int shown_theme = 0;  // the GUI colours' theme in use
    void ListRuns();
    // The views' context for one pass of them.
    ViewContext MakeView(ViewRequests& requests, ImFont* large_font, double now, bool select_tab);
    // The chamber of the shown step into the frame target, unless the target keeps it
    // drawn already (only the GUI changed); `fb_*` in framebuffer pixels, the rest in
    // window units.
    void DrawChamber(int width, int height, int fb_width, int fb_height, double now);
    // What the kept chamber was drawn from: while it stays the same, frames reuse it.
    struct ChamberKey {
        std::uint64_t run = 0, generation = 0;  // the shown run, and which read of it
        std::uint64_t colours = 0;              // which choice of phase colours
        int step = 0;
        ChamberDrawOptions options;
        float background[3] = {0, 0, 0};
        bool operator==(const ChamberKey& o) const {
            return run == o.run && generation == o.generation && colours == o.colours && step == o.step &&
                   options == o.options &&
                   background[0] == o.background[0] && background[1] == o.background[1] &&
                   background[2] == o.background[2];
        }
    };
    ChamberKey kept_chamber;
    // The shown run's chamber as this frame would draw it.
    ChamberKey ChamberKeyNow(double now) const;
    // What the window shows: the GUI's draw data, the frame's size and background, and
    // the chamber. A frame that would show the same is not drawn, nor swapped.
    struct WindowLook {
        std::vector<unsigned char> gui;
        int width = 0, height = 0;
        float background[3] = {0, 0, 0};
        bool chamber = false;
        ChamberKey key;
        bool operator==(const WindowLook& o) const {
            return gui == o.gui && width == o.width && height == o.height && background[0] == o.background[0] &&
                   background[1] == o.background[1] && background[2] == o.background[2] && chamber == o.chamber &&
                   key == o.key;
        }
    };
    WindowLook shown_look, next_look;
    bool redraw_requested = true;
    // Whether this frame shows what the window shows already (and then need not be drawn).
    bool ShowsTheSame(const ViewRequests& requests, int fb_width, int fb_height, double now);
    // The Compare tab's chambers: each a picture of its own, drawn anew only when what
    // shows in it changes (run, step, settings, size, scale).
    struct ComparedPicture {
        std::unique_ptr<FrameTarget> target;
        std::uint64_t run = 0, generation = 0;
        int step = 0, width = 0, height = 0;
        float mass_scale = 1;
        std::string settings;  // the view settings drawn with, as the settings file has them
    };
    std::vector<ComparedPicture> compared_pictures;
    // A comparison export: the runs (by index) it draws, its picture's size and targets.
    std::vector<int> comparison_runs;
    PictureOptions comparison_figure;
    FrameTarget comparison_target;
    std::vector<std::unique_ptr<FrameTarget>> comparison_parts;
    // Draws the comparison of the shown run's step for the export; false when it cannot.
    bool DrawComparisonStep();
    // Draws the compared chambers that changed into their pictures; PlaceCompared then
    // copies each into the frame.
    void DrawCompared(const std::vector<ViewRequests::ComparedChamber>& chambers, int width, int fb_width);
    void PlaceCompared(const std::vector<ViewRequests::ComparedChamber>& chambers, int width, int fb_width);
    bool Pulsing() const;
    void Act(const ViewRequests& requests);
    void FinishExport();
    // Writes the shown step's numbers as "<workbook name>_step_<k>.csv" in the folder.
    void SaveStateCsv();
    // Writes "<workbook name>_<suffix>.csv" in the folder; logs where, or why not.
    void SaveText(const std::string& suffix, const std::string& text, const std::string& what, SavedFrom from);
    // Logs that `what` was saved as `path` (or why not) and notes it where it was asked.
    void Told(SavedFrom from, const std::string& what, const std::string& path, const std::string& failure);
    static constexpr double kSaveNoteSeconds = 4;
    static constexpr double kFollowSeconds = 1;
    void RescanFolder(bool skip_owner_files);
    // The GUI for pictures at `factor` times the window's scale (1 to 4), made when first needed.
    OffscreenGui& PictureGui(int factor);
    // Writes the picture drawn in `picture` as "<workbook name>_<suffix>.png" in the
    // folder; logs where, or why not.
    bool WritePicture(const FrameTarget& picture, const std::string& suffix, const std::string& what, SavedFrom from,
                      int dpi = 0);
    // Writes a figure as "<workbook name>_<suffix>.svg" (or .pdf) in the folder; logs where, or why not.
    bool WriteVectorFigure(const Figure& figure, int file, const std::string& suffix, const std::string& what,
                           SavedFrom from);

    std::vector<std::unique_ptr<OpenRun>> runs;
    std::size_t shown_index = 0;
    OpenRun none;  // what is shown while no run is open
    std::uint64_t last_run_id = 0, last_plot_generation = 0;
    std::vector<OpenRunInfo> run_list;  // what the views list of the open runs
    double last_follow_time = -1;

    GLFWwindow* window = nullptr;
    std::string settings_path, saved_settings, layout_path;
    std::string gl_renderer;
    std::string shown_title;  // the window's title as last set
    void ShowTitle();
    double last_frame_time = 0, last_present_time = -1;
    std::vector<std::string> dropped_paths;
    // Frames still to draw without waiting: what a frame's requests changed shows only
    // in the frames after it.
    int frames_to_draw = 0;
    bool chamber_was_visible = false;
    std::unique_ptr<ImageExport> export_job;
    // An export of the chamber figure (not the window): each step drawn into its target.
    bool export_figure = false;
    std::unique_ptr<FrameTarget> export_target;
    // The chamber figure as the settings ask for it (their size, else one from the window's).
    PictureOptions ChamberFigure() const;
    int step_before_export = 1;
    float content_scale = 1;
    static constexpr int kPictureScales = 4;
    std::unique_ptr<OffscreenGui> picture_gui[kPictureScales];
};
