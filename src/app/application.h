#pragma once
// The application: start-up, the frame, and the actions the views ask for. It holds the
// view settings, the chamber renderer, the GUI backend and its parts: the open runs, the
// frame keeper, the compared pictures, the export session and the saved files. The main
// loop polls events, calls Frame() and swaps.

#include <cstdio>
#include <memory>
#include <deque>
#include <string>
#include <vector>

#include "chamber_picture.h"
#include "chamber_renderer.h"
#include "compared_pictures.h"
#include "event_log.h"
#include "export_session.h"
#include "frame_keeper.h"
#include "gui_backend.h"
#include "image_export.h"
#include "offscreen_gui.h"
#include "open_runs.h"
#include "open_samples.h"
#include "saved_files.h"
#include "view_settings.h"
#include "views.h"

struct GLFWwindow;

// Workbooks named on the command line opened before the first frame; the rest follow one a frame.
constexpr std::size_t kOpenedAtStart = 4;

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
    // image, and draws the frame in the window's back buffer. Returns whether it holds a
    // new frame for the caller to show (Show) (during an export the window is refreshed
    // some 25 times a second, not at every image).
    bool Frame();
    // The window lost what it showed (uncovered, resized): the next frame is drawn even
    // when nothing in it changed.
    void RequestRedraw() { frames.RequestRedraw(); }
    // Shows the frame Frame() drew (when it returned true): where it changed, or swapped whole.
    void Show() { frames.Show(window); }
    // Whether frames are drawn and shown only where they change (where the window allows it).
    bool ShowsParts() const { return frames.ShowsParts(); }
    // Where the last frame drawn differed from the one before.
    const Damage& FrameDamage() const { return frames.FrameDamage(); }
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
    // The memory the viewer keeps within (kViewerMemoryBudget unless set).
    void SetMemoryBudget(std::uint64_t bytes) { runs.SetMemoryBudget(bytes); }
    // Opens a samples file (again, when it is open), logging how many samples it holds,
    // or why not; what was open stays on failure.
    bool OpenSamplesFile(const std::string& path);
    // The open samples and their fit by the open runs (started in Frame, by a worker).
    const OpenSamples& Samples() const { return samples; }
    // Starts the fit of the samples by the runs open now, if it is not of them already;
    // `wait`: returns when it is done (for tools driving the viewer).
    void FitSamplesNow(bool wait = false);
    // Reads again each open run whose file has changed and been still for a moment;
    // `now` in seconds. Frame() calls it about once a second.
    void FollowFiles(double now);
    std::size_t RunCount() const { return runs.Count(); }
    std::size_t ShownIndex() const { return runs.ShownIndex(); }
    // The shown run and its step (an empty run and a cursor of its own when none is open).
    const Run& ShownRun() const { return Shown().run; }
    Cursor& ShownCursor() { return Shown().cursor; }
    const OpenRun& Open(std::size_t index) const { return runs.At(index); }
    // Whether the shown run's drawing is being built on its worker; how long showing a run
    // waits for its drawing before the window goes on without it.
    bool Drawing() const { return runs.Drawing(); }
    void SetDrawingWait(double seconds) { runs.SetDrawingWait(seconds); }
    // Workbooks dropped on the window: opened in the next frame (those named .xlsx; when
    // none is, the first path, which then fails with its reason).
    void Drop(const std::vector<std::string>& paths);
    // Starts exporting every step as images (or a movie) named after `name`; Frame()
    // advances it.
    // With `comparison`, each step's picture is the Compare tab's figure (its runs as last
    // drawn, at the figure size), not the window.
    // Onto an earlier export's files it asks first (Replace, Keep both, Cancel), unless
    // `replace` (the answer given).
    void StartExport(const std::string& name, ExportKind kind = ExportKind::Png, bool comparison = false,
                     bool replace = false);
    // Answers the question a save or export onto existing files asks (Status().question).
    void AnswerSaveQuestion(SaveAnswer answer) { saved.Answer(answer); }
    // The comparison export's own base name: "<export name or run name>_compare".
    std::string ComparisonExportName() const;
    // The shown step's chamber alone as "<workbook name>_chamber_<step>.png" in the folder,
    // at the settings' figure size; logs where, or why not. Returns whether it was written.
    bool SaveChamberFigure(int file = kFigurePng);
    // The chamber figure as the settings ask for it (their size, else one from the window's).
    PictureOptions ChamberFigure() const;
    // A plot alone as "<workbook name>_<name>.png" at its scale.
    bool SavePlotPicture(const ViewRequests::PlotPicture& plot);
    // The Compare tab's chambers as they were last drawn, side by side with their titles
    // and one colour key, as "<workbook name>_compare_<step>.png" at the settings' figure
    // size (1366 x 768 when none is set). Returns whether it was written.
    bool SaveComparisonFigure();
    // The comparison figure's size and key as the settings ask (1366 x 768 when no figure
    // size is set).
    PictureOptions ComparisonFigure() const { return ComparedPictures::FigureOptions(settings); }
    bool ExportRunning() const { return exports.Running(); }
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
    const FrameTarget& Target() const { return frames.Target(); }
    GuiBackend& Gui() { return gui; }
    // The event log the Load tab shows.
    const Elog& Log() const { return log; }

private:
    Elog log;  // first: what the rest says while it is set up goes here
    ExportStatus export_status;
    // The folder the "Open" browser shows.
    FolderListing browser;
    ViewSettings settings;
    std::vector<std::string> workbook_files;
    std::string folder;  // the working directory
    bool select_model_tab = false;
    bool select_compare_tab = false;
    std::vector<ViewRequests::ComparedChamber> last_compared;
    double pulse_time = -1;  // the pixel-mode pulse's time when not negative
    ChamberRenderer renderer;
    GuiBackend gui;
    OpenRuns runs{log};
    OpenSamples samples;
    FrameKeeper frames;
    ComparedPictures compared{runs, renderer};
    ExportSession exports{log, export_status};
    SavedFiles saved{log, export_status.saved, export_status.question};

    OpenRun& Shown() { return runs.Shown(); }
    const OpenRun& Shown() const { return runs.Shown(); }
    int shown_theme = 0;  // the GUI colours' theme in use
    // The views' context for one pass of them.
    ViewContext MakeView(ViewRequests& requests, ImFont* large_font, double now, bool select_tab);
    // The window's frame: the compared chambers, the chamber of `chamber` (none: null; kept
    // while only the GUI changes) and over it, at one sample, every window but the export's own.
    void DrawFrame(const ViewRequests& requests, const KeptChamber* chamber, int width, int height, int fb_width,
                   int fb_height);
    // The pulse of pixel mode's clock now.
    double PulseSeconds(double now) const { return pulse_time >= 0 ? pulse_time : now; }
    bool Pulsing() const;
    void Act(const ViewRequests& requests);
    // Where the shown run's files go, and the time for their notes.
    SavedFiles::Place SavePlace() const;
    // Writes the shown step's numbers as "<workbook name>_step_<k>.csv" in the folder.
    void SaveStateCsv();
    // The Explore plot's recipe into the output folder; a recipe file applied to it.
    void SaveRecipe();
    void ApplyRecipe(const std::string& path);
    static constexpr double kFollowSeconds = 1;
    // During an export the window is shown some 25 times a second, not at every image.
    static constexpr double kExportPresentSeconds = 0.04;
    static constexpr float kDoubleClickSeconds = 0.30f;  // the GUI's own default
    void RescanFolder(bool skip_owner_files);
    // The runs open when the viewer last ran, queued to open again (files gone are named
    // in the log); and the open runs and their steps kept in the settings for the next start.
    void ReopenKeptRuns();
    void KeepOpenRuns();
    // The GUI for pictures at `factor` times the window's scale (1 to 4), made when first needed.
    OffscreenGui& PictureGui(int factor);
    // The GUI for pictures whose text is in points: at exactly this scale (the last one kept).
    OffscreenGui& PictureGuiAt(float scale);
    double last_follow_time = -1;

    GLFWwindow* window = nullptr;
    std::string settings_path, saved_settings, layout_path;
    std::string gl_renderer;
    std::string shown_title;  // the window's title as last set
    void ShowTitle();
    double last_frame_time = 0, last_present_time = -1;
    // Workbooks waiting to be opened, one a frame, so that the window shows and answers
    // while many open: those dropped, and those named on the command line after the first
    // few. `show`: shown once opened; `failure`: what the log says when it cannot be.
    struct WaitingWorkbook {
        std::string path;
        bool show = false;
        std::string failure;
        Severity severity = Warning;
        int step = 0;  // the step it is shown at once opened (0: its first)
        bool kept = false;  // open last time: drawn only if it was the shown one
    };
    std::deque<WaitingWorkbook> waiting_paths;
    // Frames still to draw without waiting: what a frame's requests changed shows only
    // in the frames after it.
    int frames_to_draw = 0;
    bool chamber_was_visible = false;
    float content_scale = 1;    // the monitor's, for pictures
    float interface_scale = 1;  // the window's text and sizes (the chosen interface size)
    float InterfaceScale() const;
    // The GUI the window's own pictures (the Compare tab's chambers) are labelled with.
    OffscreenGui& WindowPictureGui();
    std::unique_ptr<OffscreenGui> window_picture_gui;
    static constexpr int kPictureScales = 4;
    std::unique_ptr<OffscreenGui> picture_gui[kPictureScales];
    std::unique_ptr<OffscreenGui> sized_picture_gui;
};
