// The application: start-up, the frame, and the actions the views ask for; the work
// itself is done by its parts.

#include "application.h"

#include "plot_recipe.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <thread>
#include <new>

#include "canvas.h"
#include "chamber_picture.h"
#include "event_log.h"
#include "export_names.h"
#include "run_names.h"
#include "folder_scan.h"
#include "gl_window.h"
#include "gui_look.h"
#include "input.h"
#include "library_versions.h"
#include "pending_file.h"
#include "plot_widget.h"
#include "png_writer.h"
#include "read_back.h"
#include "run_csv.h"
#include "run_loader.h"
#include "settings_store.h"
#include "state_table.h"
#include "views.h"
#include "window_parts.h"

// Brings the parts up in order of need: the log echo comes first so that later messages reach it,
// the ImGui context exists before the style, fonts and IO are touched, and the settings are read
// before anything that takes its size, colours or names from them. Workbooks come last, once the
// renderer and the folder are ready.
Application::Application(GLFWwindow* w, const std::vector<std::string>& paths, std::FILE* echo) : window(w) {
    log.EchoTo(echo);
    ImGui::CreateContext();
    // The user's choices from the last session.
    settings_path = SettingsPath();
    std::vector<LogMessage> messages;
    LoadSettings(settings_path, settings, messages);
    log.Add(messages);
    // The settings as text serve as the mark for "nothing changed": KeepSettings compares against
    // this and writes only when the text differs, so a start without any choice made leaves the
    // settings file alone.
    saved_settings = SettingsText(settings);
    // Pictures follow the monitor's content scale (1 on an ordinary screen); the interface
    // follows it too unless the user chose its size.
    content_scale = ContentScale(window);
    interface_scale = InterfaceScale();
    SetViewerStyle(interface_scale, settings.theme == 1);
    shown_theme = settings.theme;
    gui.Initialize(interface_scale);
    const std::string& font_note = gui.FontNote();
    if (!font_note.empty()) log.AddLog(font_note, Caution);

    ImGuiIO& io = ImGui::GetIO();
    int width = 0, height = 0, fb_width = 0, fb_height = 0;
    glfwGetWindowSize(window, &width, &height);
    glfwGetFramebufferSize(window, &fb_width, &fb_height);
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    // Framebuffer pixels per window unit: a 1500 wide window with a 3000 wide framebuffer gives 2.
    // A window without width or height gives 0 instead of a division by zero.
    io.DisplayFramebufferScale =
        ImVec2(width > 0 ? static_cast<float>(fb_width) / static_cast<float>(width) : 0.0f,
               height > 0 ? static_cast<float>(fb_height) / static_cast<float>(height) : 0.0f);
    io.DeltaTime = 1.0f / 60.0f;
    Input::SetKeyMap(io);
    runs.ChooseColours(settings.phase_colours);
    runs.ChooseNames(settings.run_names);
    // The window layout beside the settings, not in whatever folder the viewer started in.
    layout_path = LayoutPath(settings_path);
    // ImGui opens its layout file but makes no folder for it, so the folder is made here. The
    // error code keeps a failure from throwing; the layout is then just not kept.
    if (!layout_path.empty()) {
        std::error_code made;
        std::filesystem::create_directories(std::filesystem::path(layout_path).parent_path(), made);
    }
    // ImGui keeps this pointer and does not copy the text, so layout_path must stay a member and
    // must not be changed while the context lives. A null name turns reading and writing of the
    // layout off.
    io.IniFilename = layout_path.empty() ? nullptr : layout_path.c_str();

    renderer.Initialize();
    gl_renderer = GlDescription();
    frames.ShowParts(CanShowParts(window, gl_renderer.c_str()));

    // With the error code a working folder that is gone or unreadable does not throw; the folder
    // name is left empty, which RescanFolder takes as nothing to list.
    std::error_code ec;
    folder = std::filesystem::current_path(ec).string();
    if (ec) folder.clear();
    RescanFolder(true);

    // Workbooks named on the command line are opened; the first that loads is shown on
    // the model tab, the others are drawn when first shown. Beyond the first few they open
    // one a frame, the window showing them come.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string failure = "\nInvalid command line argument or file: " + paths[i];
        if (i >= kOpenedAtStart) {
            waiting_paths.push_back({paths[i], false, failure, Warning});
            continue;
        }
        // A path asks to be shown only while no run is open, so when the first fails and the
        // second loads, it is the second that is shown. Those put in the queue carry show as
        // false, and Act still shows one if nothing has been opened by then.
        if (Load(paths[i], runs.Count() == 0)) select_model_tab = true;
        else log.AddLog(failure, Warning);
    }
    // Paths on the command line take the place of the last session's runs; the two are not mixed.
    if (paths.empty()) ReopenKeptRuns();
}

// Queues the last session's runs for Act, which opens one a frame; nothing is loaded here. Each
// entry carries its step and the kept mark, by which Act knows not to show it merely because it
// came first.
void Application::ReopenKeptRuns() {
    std::vector<WaitingWorkbook> kept;
    std::string gone;
    for (const ViewSettings::KeptRun& run : settings.open_runs) {
        std::error_code ec;
        // A path that cannot be examined counts as gone too, since the error code makes the test
        // false rather than throwing. The gone ones are gathered into a single log message.
        if (!std::filesystem::is_regular_file(run.path, ec)) {
            gone += "\n  " + run.path;
            continue;
        }
        kept.push_back({run.path, run.path == settings.shown_path,
                        "\nThe run " + run.path + " open last time could not be opened again.", Caution, run.step, true});
    }
    if (!gone.empty()) log.AddLog("\nOpen last time, no longer there (skipped):" + gone, Caution);
    // In their order; only the shown one is drawn (the first when that one is gone).
    if (!kept.empty() && std::none_of(kept.begin(), kept.end(), [](const WaitingWorkbook& w) { return w.show; }))
        kept.front().show = true;
    for (WaitingWorkbook& w : kept) waiting_paths.push_back(std::move(w));
}

// Rebuilds the list from the runs open right now. It must not run while waiting_paths still holds
// entries, since runs not yet opened would drop out of the list; both callers test for that first.
void Application::KeepOpenRuns() {
    settings.open_runs.clear();
    for (std::size_t i = 0; i < runs.Count(); ++i)
        settings.open_runs.push_back({runs.At(i).absolute, runs.At(i).cursor.step});
    settings.shown_path = runs.Count() > 0 ? Shown().absolute : std::string();
}

// The renderer and the GUI backend free GL objects, so the context must still be current.
Application::~Application() {
    // Closing while runs still wait to be opened leaves the settings' earlier list as it was, so
    // the next session can open them all.
    if (waiting_paths.empty()) KeepOpenRuns();
    KeepSettings();
    exports.Cancel();
    // The picture GUIs and the window's GUI go before the ImGui context. Input::ShutDown also
    // needs that context, as it is handed its IO.
    for (auto& picture : picture_gui) picture.reset();
    sized_picture_gui.reset();
    window_picture_gui.reset();
    gui.Destroy();
    ForgetViewState();
    Input::ShutDown(ImGui::GetIO());
    // ImGui may write the layout file here, reading the name through io.IniFilename. That still
    // works because layout_path, a member, is destroyed only after this body ends.
    ImGui::DestroyContext();
}

// Returns true only when the text had changed and the file was written; an unchanged text and a
// failed write both give false, the latter with its messages in the log.
bool Application::KeepSettings() {
    std::string text = SettingsText(settings);
    if (text == saved_settings) return false;
    // Tried once per change: a folder that cannot be written is logged once, not every second.
    saved_settings = std::move(text);
    std::vector<LogMessage> messages;
    const bool saved = SaveSettingsText(settings_path, saved_settings, messages);
    log.Add(messages);
    return saved;
}

void Application::RescanFolder(bool skip_owner_files) {
    workbook_files = folder.empty() ? std::vector<std::string>() : ScanWorkbookFolder(folder, skip_owner_files);
}

// Only a path that loaded enters the recent list, and in absolute form, so that it still leads to
// the same file when the viewer is next started from another folder. A failure is not logged here:
// each caller words its own message.
bool Application::Load(const std::string& path, bool show) {
    if (!runs.Load(path, show)) return false;
    RememberRecent(settings.recent, AbsolutePath(path));
    return true;
}

bool Application::ShowRun(std::size_t index) { return runs.Show(index); }

void Application::CloseRun(std::size_t index) { runs.Close(index); }

bool Application::ReloadRun(std::size_t index) { return runs.Reload(index); }

void Application::FollowFiles(double now) {
    runs.Follow(now);
    for (const std::string& said : samples.Follow(now)) log.AddLog("\n" + said, Info);
}

bool Application::OpenSamplesFile(const std::string& path) {
    std::string message;
    const bool opened = samples.Open(path, message);
    log.AddLog("\n" + message, opened ? Info : CriticalError);
    return opened;
}

// Asks for a fit of the sample data against all open runs and takes up a finished one. Frame calls
// it every frame without waiting; with wait set it blocks the calling thread, looking every 2 ms
// until the fit is done.
void Application::FitSamplesNow(bool wait) {
    std::vector<const Run*> plain;
    // The key describes the input in text, run by run, as path, step count and two values of the
    // last state. A run opened, closed or grown by a step changes it, and so does a change in the
    // order of the runs.
    std::string key;
    for (std::size_t i = 0; i < runs.Count(); ++i) {
        const OpenRun& open = runs.At(i);
        plain.push_back(&open.run);
        // A reload may change the run under the same path: its last state is part of the key.
        const VarnokState* last = open.run.Loaded() ? &open.run.Last() : nullptr;
        key += open.absolute + ":" + std::to_string(open.run.StepCount()) + ":" +
               std::to_string(last ? last->t_magma : 0) + ":" + std::to_string(last ? last->m_melt : 0) + ";";
    }
    FitOptions options;
    options.anhydrous = settings.samples_anhydrous;
    // fit_oxides is a set of bits, one for each compared oxide: the value 5 has bits 0 and 2 set
    // and so puts the indices 0 and 2 into the options. Bits from kCompared upwards are ignored.
    for (int o = 0; o < kCompared; ++o)
        if ((settings.fit_oxides >> o) & 1) options.oxides.push_back(o);
    samples.Fit(plain, options, key);
    if (wait)
        while (samples.Fitting() && !samples.Poll()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    else if (samples.Poll())
        frames_to_draw = std::max(frames_to_draw, 2);
}

// Gathers what the views read and where they write their wishes. The context leads to the requests
// object, the log and the text of gl_renderer without owning them, so it is made anew for each
// drawing and must not outlive the requests passed in.
ViewContext Application::MakeView(ViewRequests& requests, ImFont* large_font, double now, bool select_tab) {
    OpenRun& shown = Shown();
    std::vector<OpenRunView> open_runs;
    for (std::size_t i = 0; i < runs.Count(); ++i) {
        const OpenRun& open = runs.At(i);
        // The entries stand in the order of the run list, so that an index a view sends back, such
        // as close_run or show_run, means the same run here. With no run open the list is empty
        // and shown_run is -1.
        open_runs.push_back({.run = &open.run, .step = open.cursor.step, .plots = &open.plots, .info = runs.List()[i]});
    }
    return ViewContext{.run = shown.run,
                       .cursor = shown.cursor,
                       .settings = settings,
                       .colors = runs.Colors(),
                       .plots = shown.plots,
                       .open_runs = std::move(open_runs),
                       .shown_run = runs.Count() > 0 ? static_cast<int>(runs.ShownIndex()) : -1,
                       .run_id = static_cast<unsigned int>(shown.id),
                       .workbook_files = workbook_files,
                       .folder = folder,
                       .large_font = large_font,
                       .now = now,
                       .select_model_tab = select_tab,
                       .export_status = export_status,
                       .browser = browser,
                       .requests = requests,
                       .gl_renderer = gl_renderer.c_str(),
                       .log = &log,
                       .samples = samples.Pointers(),
                       .fit = &samples.Result(),
                       .fit_current = samples.Current(),
                       .drawing = runs.Drawing()};
}

void Application::ShowTitle() {
    // The run and step shown, for the window list and for tools that watch the window.
    const std::string run_title = RunTitle(ShownRun(), Shown().cursor.step);
    const std::string title = "Varnok Visualizer [version " VARNOK_VERSION "]" + (run_title.empty() ? "" : " - " + run_title);
    // Frame calls this every time, so the window system is bothered only when the text has
    // changed.
    if (title == shown_title) return;
    glfwSetWindowTitle(window, title.c_str());
    shown_title = title;
}

std::string Application::OutputFolder() const { return settings.output_folder.empty() ? folder : settings.output_folder; }

// The name typed in the export dialog wins over the run's own: a typed "melt" gives
// "melt_compare". With an empty field the stem is made from the shown run's name.
std::string Application::ComparisonExportName() const {
    return (settings.export_name[0] ? std::string(settings.export_name) : OutputStem(ShownRun().name)) + "_compare";
}

// Checks the request, settles a clash of names, plans the film and hands the plan to the export
// session; Frame then does the filming. With replace set the clash test is left out, which is how
// the answer to the question comes back in.
void Application::StartExport(const std::string& name, ExportKind kind, bool comparison, bool replace) {
    if (exports.Running() || !ShownRun().Loaded()) return;
    const std::string folder = OutputFolder();
    if (!replace && ExportWouldReplace(folder, name, kind)) {
        std::string kept;
        // The empty name makes the first pass go ahead without asking the disk. With "run" and
        // "run (2)" both taken, the passes try "run (2)" and then "run (3)", and stop at the
        // latter.
        for (int n = 2; kept.empty() || Exists(ExportOutput(folder, kept, kind)); ++n)
            kept = name + " (" + std::to_string(n) + ")";
        const char* what = kind == ExportKind::Mp4 ? "MP4 movie" : kind == ExportKind::Gif ? "GIF movie" : "Images";
        saved.Ask({what, ExportOutput(folder, name, kind), ExportOutput(folder, kept, kind)},
                  [this, name, kept, kind, comparison](SaveAnswer answer) {
                      if (answer == SaveAnswer::Replace) StartExport(name, kind, comparison, true);
                      else if (answer == SaveAnswer::KeepBoth) StartExport(kept, kind, comparison, true);
                  });
        return;
    }
    ExportSession::Plan plan;
    plan.folder = folder;
    plan.name = name;
    plan.kind = kind;
    glfwGetFramebufferSize(window, &plan.width, &plan.height);
    if (comparison) {
        // Frame stores the compared chambers before it calls Act, so this is the list of the frame
        // in which the export was asked for.
        if (last_compared.size() < 2) {
            log.AddLog("\nNot exported: the Compare tab shows fewer than two runs.", Warning);
            return;
        }
        plan.film = ExportSession::Film::Comparison;
        for (const ViewRequests::ComparedChamber& chamber : last_compared) plan.compared_runs.push_back(chamber.run);
        plan.figure = ComparisonFigure();
    } else if (!settings.export_window) {
        // The chamber figure of each step, as varnok-render draws it.
        plan.film = ExportSession::Film::ChamberFigure;
        plan.figure = ChamberFigure();
        // The figure is tried for room before the session starts, with the step count as the last
        // step to be drawn, so that a size too small is told at once and no film is begun.
        if (const std::string problem = ChamberRoomProblem(PictureGui(1), ShownRun(), runs.Colors(),
                                                           ShownRun().StepCount(), plan.figure);
            !problem.empty()) {
            log.AddLog("\nNot exported: " + problem + ".", CriticalError);
            return;
        }
    }
    // A film of the window keeps the framebuffer size taken above; the other films are as large as
    // their figure.
    if (plan.film != ExportSession::Film::Window) {
        plan.width = plan.figure.width;
        plan.height = plan.figure.height;
    }
    // When the session refuses, playing and the runs are left as they were. Once it has started,
    // the animation stands still and the runs stay frozen until Frame sees the export end and
    // calls Freeze(false).
    if (!exports.Start(plan, settings, ShownRun().StepCount(), Shown().cursor.step)) return;
    Shown().cursor.playing = false;
    runs.Freeze(true);
}

void Application::CancelExport() { exports.Cancel(); }

SavedFiles::Place Application::SavePlace() const { return {OutputFolder(), ShownRun().name, glfwGetTime()}; }

// The chosen size is a percentage, so 150 gives 1.5; zero or less means no choice, and the
// monitor's scale is used.
float Application::InterfaceScale() const {
    return settings.interface_size > 0 ? static_cast<float>(settings.interface_size) / 100.0f : content_scale;
}

// PictureGui(1) already has the monitor's scale, so it is shared when the interface has the same
// one. The exact comparison works because InterfaceScale hands back content_scale itself when no
// size is chosen. Frame drops the separate GUI whenever the interface scale changes.
OffscreenGui& Application::WindowPictureGui() {
    if (interface_scale == content_scale) return PictureGui(1);
    if (!window_picture_gui) window_picture_gui = std::make_unique<OffscreenGui>(interface_scale);
    return *window_picture_gui;
}

OffscreenGui& Application::PictureGui(int factor) {
    factor = std::clamp(factor, 1, kPictureScales);
    std::unique_ptr<OffscreenGui>& picture = picture_gui[factor - 1];
    if (!picture) picture = std::make_unique<OffscreenGui>(content_scale * static_cast<float>(factor));
    return *picture;
}

OffscreenGui& Application::PictureGuiAt(float scale) {
    if (!sized_picture_gui || sized_picture_gui->Scale() != scale) {
        // The old GUI is freed before the new one is made, so the two never take up memory
        // together. A reference got from an earlier call is therefore dead once another scale is
        // asked for.
        sized_picture_gui.reset();
        sized_picture_gui = std::make_unique<OffscreenGui>(scale);
    }
    return *sized_picture_gui;
}

PictureOptions Application::ChamberFigure() const {
    // Unset, the chamber's part of the window with room for the key, as the dialog offers.
    int width = 0, height = 0;
    glfwGetWindowSize(window, &width, &height);
    PictureOptions figure;
    FigureSize(settings, static_cast<float>(width), static_cast<float>(height), figure.width, figure.height);
    figure.key = settings.figure_key;
    figure.caption = settings.figure_caption;
    return figure;
}

// Saves the shown step as shapes for SVG and PDF, and as pixels for other values of file. Room is
// tested first for both, and each failure is logged under the same description, so that the user
// sees which figure was not saved.
bool Application::SaveChamberFigure(int file) {
    OpenRun& shown = Shown();
    if (!shown.run.Loaded()) return false;
    const PictureOptions figure = ChamberFigure();
    const int step = shown.cursor.step;
    const std::string what = "Chamber figure of step " + std::to_string(step);
    const std::string suffix = "chamber_" + std::to_string(step);
    if (const std::string problem = ChamberRoomProblem(PictureGui(1), shown.run, runs.Colors(), step, figure);
        !problem.empty()) {
        log.AddLog("\n" + what + " not saved: " + problem + ".", CriticalError);
        return false;
    }
    if (file == kFigureSvg || file == kFigurePdf) {
        // Recording the shapes can throw; the exception ends here as a log message and does not
        // reach the frame loop.
        try {
            ChamberShapes shapes(shown.run, runs.Colors());
            return saved.WriteVector(
                SavePlace(), ChamberFigureShapes(PictureGui(1), shapes, shown.run, runs.Colors(), step, settings, figure),
                file, suffix, what, SavedFrom::Figure);
        } catch (const std::exception& e) {
            log.AddLog("\n" + what + " not saved: " + DrawingFailure(e) + ".", CriticalError);
            return false;
        }
    }
    // A target of its own, released once written: a figure may be far larger than the window.
    FrameTarget target;
    // The order of the two tests matters: MakeDrawing has to succeed before shown.drawing is
    // dereferenced, and the || stops at the first failure.
    if (!runs.MakeDrawing(shown) || !DrawChamberPicture(renderer, PictureGui(1), target, *shown.drawing, shown.run,
                                                        runs.Colors(), step, settings, figure)) {
        log.AddLog("\n" + what + " not saved: a picture of " + std::to_string(figure.width) + " x " +
                       std::to_string(figure.height) + " pixels cannot be drawn here.",
                   CriticalError);
        return false;
    }
    return saved.WritePicture(SavePlace(), target, suffix, what, SavedFrom::Figure, 0, PictureCaption(shown.run, step));
}

bool Application::SaveComparisonFigure() {
    if (last_compared.size() < 2) {
        log.AddLog("\nComparison figure not saved: the Compare tab shows fewer than two runs.", Warning);
        return false;
    }
    // Two lists running side by side: entry i of steps belongs to the run in entry i of indices,
    // so both are filled in the same pass.
    std::vector<int> indices;
    std::vector<TemperatureMatch> steps;
    for (const ViewRequests::ComparedChamber& chamber : last_compared) {
        indices.push_back(chamber.run);
        steps.push_back({chamber.step, chamber.reached});
    }
    const PictureOptions figure = ComparisonFigure();
    const int step = Shown().cursor.step;
    const std::string what = "Comparison figure of step " + std::to_string(step);
    // Targets of their own, released once written: a figure may be far larger than the window.
    FrameTarget picture;
    std::vector<std::unique_ptr<FrameTarget>> parts;
    std::string title;
    if (!compared.DrawFigure(indices, steps, PictureGui(1), settings, figure, picture, parts, &title)) {
        log.AddLog("\n" + what + " not saved: a picture of " + std::to_string(figure.width) + " x " +
                       std::to_string(figure.height) + " pixels cannot be drawn here.",
                   CriticalError);
        return false;
    }
    return saved.WritePicture(SavePlace(), picture, "compare_" + std::to_string(step), what, SavedFrom::ComparisonFigure, 0, title);
}

bool Application::SavePlotPicture(const ViewRequests::PlotPicture& plot) {
    if (!ShownRun().Loaded() || plot.scale < 1) return false;
    const Plot::PictureChoice& choice = settings.plot_picture;
    const Plot::PictureSize size = Plot::PictureSizeOf(choice, plot.width, plot.height, plot.scale);
    const float white[3] = {1, 1, 1};
    const float* background = choice.screen_background ? settings.background : white;
    const std::string what = "Plot picture";
    FrameTarget target;
    // The target is composed for vector files as well, since the GUI pass below runs for both
    // kinds. When no framebuffer of this size can be had, neither kind is written.
    target.Compose(size.width, size.height, background, kNoChamberPart, false);
    if (target.ResolvedFramebuffer() == 0) {
        log.AddLog("\n" + what + " not saved: a picture of " + std::to_string(size.width) + " x " +
                       std::to_string(size.height) + " pixels cannot be drawn here.",
                   CriticalError);
        return false;
    }
    const bool vector = plot.file == kFigureSvg || plot.file == kFigurePdf;
    // A vector file: the same drawing recorded as shapes and text.
    Figure figure;
    figure.width = size.width;
    figure.height = size.height;
    // Only a size chosen in millimetres is passed on to the figure, held to the limits; otherwise
    // the figure has just its pixel size.
    if (choice.in_mm) {
        figure.width_mm = std::clamp(choice.width_mm, Plot::kPictureMmMin, Plot::kPictureMmMax);
        figure.height_mm = std::clamp(choice.height_mm, Plot::kPictureMmMin, Plot::kPictureMmMax);
    }
    figure.background = glm::vec4(background[0], background[1], background[2], 1);
    // The canvas records into figure, which is written out after the drawing. Size and background
    // are therefore set before it is made, and figure must outlive it.
    FigureCanvas canvas(figure);
    // Text in points when the plot's look asks, else grown with the resolution.
    const PlotLook& look = plot.which == PlotWhich::Explore       ? settings.explore.look
                           : plot.which == PlotWhich::MeltComposition ? settings.plot_looks[kMeltPlot]
                           : settings.right_plot == 0                ? settings.plot_looks[kCumulatePlot]
                                                                     : settings.plot_looks[kSubsystemPlot];
    // Text set in points needs a scale of its own, seldom a whole factor, so it goes through the
    // one GUI that is remade at each new scale. Otherwise one of the kept GUIs does.
    OffscreenGui& picture = look.text_pt > 0 ? PictureGuiAt(content_scale * Plot::PictureTextScale(choice, look.text_pt,
                                                                                                  plot.scale))
                                             : PictureGui(size.font_scale);
    picture.Begin(static_cast<float>(size.width), static_cast<float>(size.height), background);
    // The plot is drawn by the same code as on screen and may leave requests behind; these are
    // thrown away, so that saving a picture cannot set off another action.
    ViewRequests ignored;
    ViewContext view = MakeView(ignored, picture.LargeFont(), glfwGetTime(), false);
    view.picture = true;
    ImGui::SetCursorScreenPos(ImVec2(0, 0));
    // The canvas is for the next plot drawn, so this stands directly before PlotPicture.
    if (vector) Plot::SetNextCanvas(&canvas);
    PlotPicture(view, plot.which, ImVec2(static_cast<float>(size.width), static_cast<float>(size.height)), plot.view);
    picture.End();
    if (vector) return saved.WriteVector(SavePlace(), figure, plot.file, plot.name, what, SavedFrom::Plot);
    // Files of different resolution get different names: 300 dpi adds "_300dpi", a plain picture
    // at scale 2 adds "_2x", and other scales add nothing. The dpi value is passed on only for a
    // size in millimetres, otherwise 0.
    const std::string suffix = choice.in_mm ? "_" + std::to_string(choice.dpi) + "dpi" : plot.scale == 2 ? "_2x" : "";
    return saved.WritePicture(SavePlace(), target, plot.name + suffix, what, SavedFrom::Plot, choice.in_mm ? choice.dpi : 0);
}

void Application::SaveRecipe() {
    PlotRecipe recipe;
    recipe.choice = settings.explore;
    const Plot::PictureChoice& picture = settings.plot_picture;
    recipe.in_mm = picture.in_mm;
    recipe.width_mm = picture.width_mm;
    recipe.height_mm = picture.height_mm;
    recipe.dpi = picture.dpi;
    std::string diagram = kDiagramNames[settings.explore.diagram];
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char may hold.
    for (char& c : diagram) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    saved.WriteText(SavePlace(), RecipeText(recipe), diagram + "_recipe", "Plot recipe", SavedFrom::Recipe, "json");
}

void Application::ApplyRecipe(const std::string& path) {
    PlotRecipe recipe;
    std::string why;
    // The recipe is read into a local object, so a file that cannot be used leaves the present
    // plot and picture settings untouched.
    if (!LoadRecipe(path, recipe, why)) {
        log.AddLog("\nRecipe " + path + " not applied: " + why + ".", CriticalError);
        return;
    }
    settings.explore = recipe.choice;
    settings.plot_page = 1;
    Plot::PictureChoice& picture = settings.plot_picture;
    picture.in_mm = recipe.in_mm;
    picture.width_mm = recipe.width_mm;
    picture.height_mm = recipe.height_mm;
    picture.dpi = recipe.dpi;
    // What the shown run lacks is said; the rest is drawn.
    std::vector<int> steps(1, 1);
    const ExplorePlot plot = DefineExplore({&ShownRun()}, steps, settings.explore);
    std::string missing;
    for (const std::string& m : plot.missing) missing += (missing.empty() ? "" : ", ") + m;
    log.AddLog("\nRecipe " + path + " applied to the Explore plot" +
                   (missing.empty() ? "." : "; not in the shown run, left out: " + missing + "."),
               missing.empty() ? Info : Warning);
}

void Application::SaveStateCsv() {
    const int step = Shown().cursor.step;
    const VarnokState* state = ShownRun().State(step);
    // A step for which the run has no state writes nothing and logs nothing.
    if (!state) return;
    saved.WriteText(SavePlace(), StateTable(ShownRun(), *state, ','), "step_" + std::to_string(step),
                    "Step " + std::to_string(step), SavedFrom::StepTable);
}

// Queues dropped files for Act. Names that are not workbooks are left out, but when none is one,
// the first path is queued all the same, so that the user is told if it fails to load. Drops
// during an export are ignored.
void Application::Drop(const std::vector<std::string>& paths) {
    if (paths.empty() || exports.Running()) return;
    std::vector<std::string> workbooks;
    for (const std::string& path : paths)
        if (IsWorkbookName(path)) workbooks.push_back(path);
    if (workbooks.empty()) workbooks.push_back(paths.front());
    // Several dropped at once are all opened; the last is shown (only it is drawn now).
    for (std::size_t i = 0; i < workbooks.size(); ++i)
        waiting_paths.push_back({workbooks[i], i + 1 == workbooks.size(), "Loading of file failed...", CriticalError});
}

// Carries out what the views asked for in the frame just drawn. Most requests have a value that
// means "not asked": -1 for an index, an empty string for a name or path, zero or false for the
// rest.
void Application::Act(const ViewRequests& requests) {
    // The count goes down by one a frame and is set back to 3 when something was asked or a
    // workbook waits, so that its effects get drawn even if no further input comes.
    if (frames_to_draw > 0) --frames_to_draw;
    if (requests.Asks() || !waiting_paths.empty()) frames_to_draw = 3;
    if (!waiting_paths.empty() && !exports.Running()) {
        // Taken out of the queue before loading, so a workbook that fails is reported once and not
        // tried again. None is opened during an export.
        const WaitingWorkbook next = std::move(waiting_paths.front());
        waiting_paths.pop_front();
        if (Load(next.path, next.show || (runs.Count() == 0 && !next.kept))) {
            // A kept run goes back to its step, found by absolute path because its place in the
            // list is not known here. The step is fitted to the run as loaded now, since the file
            // may hold fewer steps than last time.
            if (next.step > 0) {
                const std::string absolute = AbsolutePath(next.path);
                for (std::size_t i = 0; i < runs.Count(); ++i)
                    if (runs.At(i).absolute == absolute) runs.At(i).cursor.step = ClampStep(runs.At(i).run, next.step);
            }
            if (next.show || runs.Count() == 1) select_model_tab = true;
        } else {
            log.AddLog(next.failure, next.severity);
        }
        // A restored list whose shown run failed: the run in its place is drawn.
        if (next.kept && waiting_paths.empty() && runs.Count() > 0 && !Shown().drawing && !runs.Drawing())
            ShowRun(runs.ShownIndex());
    }
    if (requests.show_run >= 0 && ShowRun(static_cast<std::size_t>(requests.show_run)) && requests.show_step > 0) {
        Shown().cursor.step = ClampStep(ShownRun(), requests.show_step);
        Shown().cursor.playing = false;
        // A jump to a step of another run keeps the user on the present tab, even if a workbook
        // opened just above asked for the model tab.
        select_model_tab = false;
    }
    if (requests.reload_run >= 0) ReloadRun(static_cast<std::size_t>(requests.reload_run));
    // Closing comes after showing and reloading, as it takes a run out of the list in which those
    // indices were counted.
    if (requests.close_run >= 0) CloseRun(static_cast<std::size_t>(requests.close_run));
    if (!requests.load_path.empty() && !Load(requests.load_path))
        log.AddLog("Loading of file failed...", CriticalError);
    if (requests.rescan_folder) RescanFolder(false);
    // The starting size grows with the interface: at scale 1.5 it is 2049 by 1152.
    if (requests.reset_window_size)
        glfwSetWindowSize(window, static_cast<int>(std::lround(1366 * interface_scale)),
                          static_cast<int>(std::lround(768 * interface_scale)));
    if (requests.quit) glfwSetWindowShouldClose(window, GLFW_TRUE);
    if (requests.cancel_export) CancelExport();
    if (requests.save_state_csv) SaveStateCsv();
    if (!requests.compare_csv.empty())
        saved.WriteText(SavePlace(), requests.compare_csv, "compare_step_" + std::to_string(Shown().cursor.step),
                        "Comparison table", SavedFrom::ComparisonTable);
    if (requests.save_run_csv && ShownRun().Loaded())
        saved.WriteText(SavePlace(), RunCsv(ShownRun()), "run", "Run table", SavedFrom::RunTable);
    if (!requests.browse_to.empty()) {
        std::error_code ec;
        // The path is made absolute and tidied, so "/data/a/../b/" ends as "/data/b". The length
        // test keeps the root "/" from becoming empty. If no absolute path can be had, the text is
        // used as given.
        const std::filesystem::path target = std::filesystem::absolute(requests.browse_to, ec);
        browser.folder = ec ? requests.browse_to : target.lexically_normal().string();
        if (browser.folder.size() > 1 && browser.folder.back() == '/') browser.folder.pop_back();
        browser.entries = ListFolder(browser.folder, browser.error, settings.browse_for_samples, settings.browse_for_recipe);
    }
    if (!requests.save_plot_name.empty())
        saved.WriteText(SavePlace(), requests.save_plot_csv, requests.save_plot_name, "Plot data", SavedFrom::Plot);
    if (requests.dismiss_export_note) export_status.note.clear();
    if (requests.save_answer != SaveAnswer::None) saved.Answer(requests.save_answer);
    if (!requests.export_name.empty()) StartExport(requests.export_name, static_cast<ExportKind>(settings.export_kind));
    if (requests.save_chamber_figure) SaveChamberFigure(requests.save_chamber_figure);
    if (requests.save_comparison_figure) SaveComparisonFigure();
    if (requests.export_comparison)
        StartExport(ComparisonExportName(), static_cast<ExportKind>(settings.export_kind), true);
    if (requests.save_plot_png.scale > 0) SavePlotPicture(requests.save_plot_png);
    if (!requests.open_samples.empty()) OpenSamplesFile(requests.open_samples);
    if (requests.save_recipe) SaveRecipe();
    if (!requests.apply_recipe.empty()) ApplyRecipe(requests.apply_recipe);
    if (requests.reload_samples >= 0) {
        std::string message;
        const bool reloaded = samples.Reload(static_cast<std::size_t>(requests.reload_samples), message);
        log.AddLog("\n" + message + (reloaded ? "" : " The samples read before are kept."), reloaded ? Info : CriticalError);
    }
    if (requests.close_samples >= 0) samples.Close(static_cast<std::size_t>(requests.close_samples));
    // Written only while the fit is current, with the runs gathered in the same order in which
    // FitSamplesNow hands them over.
    if (requests.save_fit_csv && samples.Current()) {
        std::vector<const Run*> plain;
        for (std::size_t i = 0; i < runs.Count(); ++i) plain.push_back(&runs.At(i).run);
        saved.WriteText(SavePlace(), FitCsv(plain, samples.Result()), "fit", "Fit table", SavedFrom::FitTable);
    }
}

// Tells whether the chamber's picture changes by time alone. The visibility is that of the last
// frame drawn, as it is asked between frames.
bool Application::Pulsing() const {
    const OpenRun& shown = Shown();
    return chamber_was_visible && !settings.block_mode && shown.cursor.step >= 2 && shown.run.Loaded();
}

// True while frames are wanted without any input: a film, an animation, redraws still owed,
// workbooks in the queue, or a fit or drawing being worked on.
bool Application::Busy() const {
    return exports.Running() || Shown().cursor.playing || frames_to_draw > 0 || !waiting_paths.empty() ||
           samples.Fitting() || runs.Drawing();
}

// The longest time, in seconds, that may pass before a frame is needed; -1 means no limit, and so
// each test treats a negative value as longer than any other. The shortest wins: a text field open
// (0.5) and a note with 0.2 left give 0.21.
double Application::IdleTimeout() const {
    // A blinking text cursor, and a save note that is to go.
    double timeout = ImGui::GetIO().WantTextInput ? 0.5 : -1.0;
    const double note_left = export_status.saved.until - glfwGetTime();
    // The hundredth of a second more makes the wake-up fall after the note has run out, so that
    // the frame drawn then no longer shows it.
    if (note_left > 0 && (timeout < 0 || note_left < timeout)) timeout = note_left + 0.01;
    // The pulse of pixel mode moves on some 15 times a second.
    if (Pulsing()) {
        const double now = PulseSeconds(glfwGetTime());
        // The time from now to one period past the current pulse, with a millisecond added so as
        // not to wake just before the change and draw the same picture again.
        const double next = (PulseClock(now) + 1.0 / kPulseRate) - now + 0.001;
        if (timeout < 0 || next < timeout) timeout = next;
    }
    // Open runs' files are looked at about once a second.
    if (runs.Count() > 0 && (timeout < 0 || timeout > kFollowSeconds)) timeout = kFollowSeconds;
    return timeout;
}

// Builds the frame from the back forwards: the chamber or plain background, the compared chambers
// placed on it, then the GUI over both. A null chamber means the model is not to be drawn.
void Application::DrawFrame(const ViewRequests& requests, const KeptChamber* chamber, int width, int height,
                            int fb_width, int fb_height) {
    const float scale = width > 0 ? static_cast<float>(fb_width) / static_cast<float>(width) : 1.0f;
    // The compared chambers are drawn into pictures of their own first: the frame is composed after.
    compared.Draw(requests.compared, WindowPictureGui(), settings, scale);
    if (chamber)
        frames.DrawChamber(renderer, Shown(), *chamber, width, height, fb_width, fb_height);
    else
        frames.Blank(fb_width, fb_height, settings.background);
    compared.Place(frames.Target(), requests.compared, scale);
    gui.RenderDrawData(ImGui::GetDrawData(), requests.export_overlay, frames.Within());
}

// One pass of the loop: settle time, scale and step, let the views fill in the requests, draw and
// film if needed, then act on the requests. Returns whether a new picture was put on the window.
bool Application::Frame() {
    int fb_width = 0, fb_height = 0, width = 0, height = 0;
    glfwGetFramebufferSize(window, &fb_width, &fb_height);
    glfwGetWindowSize(window, &width, &height);
    const double now = glfwGetTime();
    // A figure export draws its own pictures: the window keeps its chamber, so that the
    // drawing's kept pile follows the figure's steps instead of being drawn anew twice a frame.
    if (exports.Running() && exports.MovesTheShownStep()) Shown().cursor.step = exports.Step();
    exports.UpdateStatus();
    // The animation moves on once a frame, whatever tab shows.
    if (!exports.Running()) AdvanceAnimation(Shown().cursor, ShownRun(), now, static_cast<double>(settings.timestep),
                                                settings.steps_per_tick);
    ImGuiIO& io = ImGui::GetIO();
    // A clock that stands still (or a first frame) must not hand the GUI a zero step.
    io.DeltaTime = last_frame_time > 0.0 && now > last_frame_time ? static_cast<float>(now - last_frame_time) : 1.0f / 60.0f;
    last_frame_time = now;
    // A double click reaches the GUI as down, up, down over three frames: on a slow
    // renderer those frames outlast the clicks, so their own time is allowed for.
    io.MouseDoubleClickTime = kDoubleClickSeconds + 2.0f * io.DeltaTime;
    if (settings.theme != shown_theme) SetViewerColours((shown_theme = settings.theme) == 1);
    // The interface size chosen, or the monitor's scale where the window now is.
    content_scale = ContentScale(window);
    if (const float scale = InterfaceScale(); scale != interface_scale) {
        interface_scale = scale;
        gui.SetFontScale(scale);
        frames.RequestRedraw();  // the same glyphs' places hold other pixels now
        // The style goes back to ImGui's defaults first, so that the new scale is applied to those
        // and not on top of sizes already scaled.
        ImGui::GetStyle() = ImGuiStyle();
        SetViewerStyle(scale, settings.theme == 1);
        window_picture_gui.reset();
        frames_to_draw = std::max(frames_to_draw, 3);
    }

    // A drawing built on its worker is taken up between frames.
    if (runs.TakeDrawing()) frames_to_draw = std::max(frames_to_draw, 3);
    ImGui::NewFrame();
    ViewRequests requests;
    ViewContext view = MakeView(requests, gui.large_font, now, select_model_tab);
    view.select_compare_tab = select_compare_tab;
    // Both flags hold for a single frame; the view has its copy by now. Left set, they would pull
    // the user back to that tab every frame. Act may set one again for the next frame.
    select_model_tab = select_compare_tab = false;
    DrawMainWindow(view);
    ImGui::Render();
    // Taken up after the views, which may just have changed the colours, and before the chamber's
    // key is made, so that the key already holds the new colour generation.
    runs.ChooseColours(settings.phase_colours);
    // A run named anew shows its name everywhere from the next frame.
    if (runs.ChooseNames(settings.run_names)) frames_to_draw = std::max(frames_to_draw, 2);
    chamber_was_visible = requests.chamber_visible;
    // A frame that shows what the window shows already is not drawn: moving the pointer
    // over the panels costs no drawing. An export draws every frame; so do the Compare
    // tab's pictures, kept apart.
    const bool chamber = requests.chamber_visible && ShownRun().Loaded() && Shown().drawing;
    // The key sums up what the chamber's picture depends on. ShowsTheSame compares it with the
    // last one to see whether drawing can be left out; without a chamber an empty key stands in.
    const KeptChamber key =
        chamber ? KeptChamberOf(Shown(), settings, runs.ColourGeneration(), PulseSeconds(now), interface_scale)
                : KeptChamber{};
    // An export that films pictures of its own draws the window only as often as it shows it.
    const bool due = last_present_time < 0 || now - last_present_time >= kExportPresentSeconds;
    const bool skip = exports.Running() && !exports.FilmsTheWindow() && !due;
    const bool draw = !skip && !frames.ShowsTheSame(*ImGui::GetDrawData(), fb_width, fb_height, settings.background,
                                                    chamber, key, exports.Running() || !requests.compared.empty());
    if (draw) DrawFrame(requests, chamber ? &key : nullptr, width, height, fb_width, fb_height);
    last_compared = requests.compared;
    // Capture is called in every frame of an export, also when the window's own drawing was
    // skipped, and after DrawFrame so that the target holds the finished frame. Its false answer
    // means the film has ended.
    const bool over = exports.Running() && !exports.Capture(frames.Target(), fb_width, fb_height, renderer,
                                                            PictureGui(1), runs, compared, settings);
    // A film of the window draws every frame but shows only those that are due, so that presenting
    // does not slow it down. The frame that ends the export is shown at once if it was drawn.
    const bool present = draw && (!exports.Running() || over || due);
    if (present) {
        frames.Target().Present();
        // The overlay goes on after Capture and Present, straight onto the window, and so stays
        // out of the filmed frames.
        if (requests.export_overlay) {
            gui.RenderDrawList(ImGui::GetDrawData(), requests.export_overlay);
            frames.RequestRedraw();  // drawn over the frame: the next one is drawn whole
        }
        last_present_time = now;
    }
    if (over) {
        // The export showed every step; the step shown before comes back.
        Shown().cursor.step = exports.Finish();
        runs.Freeze(false);
    }
    // Acting comes after drawing and filming, so runs are not loaded or closed while the views and
    // the draw data of this frame still use them. An export started here films from the next frame
    // on.
    Act(requests);
    FitSamplesNow();
    if (last_follow_time < 0 || now - last_follow_time >= kFollowSeconds) {
        last_follow_time = now;
        FollowFiles(now);
    }
    // A choice is written in the frame that made it: the loop may wait long after it. The
    // open runs are kept once all are open (not half a restored list) and not while playing
    // (a step a frame would write the file a frame).
    if (waiting_paths.empty() && !Shown().cursor.playing) KeepOpenRuns();
    // An export may move the shown step, and the list kept just above then holds that passing
    // step. Nothing is written until the export is over and Finish has brought the old step back.
    if (!exports.Running()) KeepSettings();
    ShowTitle();
    return present;
}
