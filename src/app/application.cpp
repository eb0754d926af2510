// The application: start-up, the frame cycle, loading and the export job.

#include "application.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <new>

#include "canvas.h"
#include "chamber_picture.h"
#include "event_log.h"
#include "export_names.h"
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

namespace {
std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}
}  // namespace

Application::Application(GLFWwindow* w, const std::vector<std::string>& paths, std::FILE* echo) : window(w) {
    log.EchoTo(echo);
    ImGui::CreateContext();
    // Fonts and sizes follow the monitor's content scale (1 on an ordinary screen).
    const float scale = ContentScale(window);
    content_scale = scale;
    SetViewerStyle(scale);
    gui.Initialize(scale);
    const std::string font_note = GuiBackend::FontNote();
    if (!font_note.empty()) log.AddLog(font_note, Caution);

    ImGuiIO& io = ImGui::GetIO();
    int width = 0, height = 0, fb_width = 0, fb_height = 0;
    glfwGetWindowSize(window, &width, &height);
    glfwGetFramebufferSize(window, &fb_width, &fb_height);
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DisplayFramebufferScale =
        ImVec2(width > 0 ? static_cast<float>(fb_width) / static_cast<float>(width) : 0.0f,
               height > 0 ? static_cast<float>(fb_height) / static_cast<float>(height) : 0.0f);
    io.DeltaTime = 1.0f / 60.0f;
    Input::SetKeyMap(io);
    // The user's choices from the last session.
    settings_path = SettingsPath();
    std::vector<LogMessage> messages;
    LoadSettings(settings_path, settings, messages);
    log.Add(messages);
    saved_settings = SettingsText(settings);
    colors.Choose(settings.phase_colours);
    // The window layout beside the settings, not in whatever folder the viewer started in.
    layout_path = LayoutPath(settings_path);
    if (!layout_path.empty()) {
        std::error_code made;
        std::filesystem::create_directories(std::filesystem::path(layout_path).parent_path(), made);
    }
    io.IniFilename = layout_path.empty() ? nullptr : layout_path.c_str();

    renderer.Initialize();
    gl_renderer = GlDescription();

    std::error_code ec;
    folder = std::filesystem::current_path(ec).string();
    if (ec) folder.clear();
    RescanFolder(true);

    // Workbooks named on the command line are opened; the first that loads is shown on
    // the model tab, the others are drawn when first shown.
    for (const std::string& path : paths) {
        if (Load(path, runs.empty())) select_model_tab = true;
        else log.AddLog("\nInvalid command line argument or file: " + path, Warning);
    }
}

// The renderer and the GUI backend free GL objects, so the context must still be current.
Application::~Application() {
    KeepSettings();
    if (export_job) {
        export_job->Cancel();
        export_job->Finish();
    }
    for (auto& picture : picture_gui) picture.reset();
    gui.Destroy();
    ForgetViewState();
    ImGui::DestroyContext();
}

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

bool Application::ReadRun(const std::string& path, OpenRun& into, PhaseColors& loaded_colors) {
    std::vector<LogMessage> messages;
    // Stamped before reading: a change made while it is read is seen afterwards.
    const FileStamp stamp = StampOf(path);
    const bool ok = LoadRun(path, into.run, loaded_colors, messages);
    log.Add(messages);
    if (!ok) return false;
    try {
        into.plots = BuildPlotSeries(into.run);
    } catch (const std::bad_alloc&) {
        log.AddLog("File: " + path + "\nfailed to load: not enough memory for its plots.", CriticalError);
        return false;
    }
    into.plots.generation = ++last_plot_generation;
    into.watch.ReadAt(stamp);
    return true;
}

bool Application::MakeDrawing(OpenRun& open) {
    if (open.drawing) return true;
    try {
        open.drawing = ChamberRenderer::Build(open.run, colors);
        return true;
    } catch (const std::exception& e) {
        log.AddLog("File: " + open.run.path + "\nfailed to load: " + DrawingFailure(e) + ".", CriticalError);
        return false;
    }
}

void Application::ApplyChosenColours() {
    // Not while an export films the window: its frames keep one set of colours.
    if (export_job || !colors.Choose(settings.phase_colours)) return;
    ++colour_generation;
    // The shown run is drawn again now; the others when they are next drawn.
    for (auto& open : runs) open->drawing.reset();
    if (!runs.empty()) renderer.Show(MakeDrawing(Shown()) ? Shown().drawing : nullptr);
}

bool Application::Load(const std::string& path, bool show) {
    const double start = glfwGetTime();
    const std::string absolute = AbsolutePath(path);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i]->absolute != absolute) continue;
        // Open already: read again in its place, and shown when asked.
        if (!ReloadRun(i)) return false;
        if (show) ShowRun(i);
        RememberRecent(settings.recent, absolute);
        return true;
    }
    auto open = std::make_unique<OpenRun>();
    PhaseColors loaded_colors = colors;
    if (!ReadRun(path, *open, loaded_colors)) return false;
    open->absolute = absolute;
    open->id = ++last_run_id;
    // A run shown now is drawn before anything shown changes: a run that loads but cannot
    // be drawn leaves everything open as it was.
    std::swap(colors, loaded_colors);
    if (show && !MakeDrawing(*open)) {
        std::swap(colors, loaded_colors);
        return false;
    }
    runs.push_back(std::move(open));
    if (show) ShowRun(runs.size() - 1);
    ListRuns();
    RememberRecent(settings.recent, absolute);
    const long long ms = static_cast<long long>((glfwGetTime() - start) * 1000.0);
    log.AddLog("\n File: " + path + "\n loaded successfully in " + std::to_string(ms) + " ms.", Info);
    return true;
}

bool Application::ShowRun(std::size_t index) {
    if (index >= runs.size() || export_job) return false;
    OpenRun& open = *runs[index];
    if (!MakeDrawing(open)) return false;
    renderer.Show(open.drawing);
    if (shown_index != index && !runs.empty()) Shown().cursor.playing = false;
    shown_index = index;
    return true;
}

void Application::CloseRun(std::size_t index) {
    if (index >= runs.size() || export_job) return;
    runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(index));
    if (shown_index > index || shown_index >= runs.size()) shown_index = shown_index > 0 ? shown_index - 1 : 0;
    // The run that takes its place is shown; one that cannot be drawn leaves the chamber empty.
    if (runs.empty() || !MakeDrawing(Shown())) renderer.Show(nullptr);
    else renderer.Show(Shown().drawing);
    ListRuns();
}

bool Application::ReloadRun(std::size_t index) {
    if (index >= runs.size() || export_job) return false;
    OpenRun& open = *runs[index];
    OpenRun fresh;
    PhaseColors loaded_colors = colors;
    const bool shown = index == shown_index;
    bool ok = ReadRun(open.run.path, fresh, loaded_colors);
    if (ok) {
        std::swap(colors, loaded_colors);
        // A run whose drawing was built is drawn again now; another waits until shown.
        if ((shown || open.drawing) && !MakeDrawing(fresh)) {
            std::swap(colors, loaded_colors);
            ok = false;
        }
    }
    if (!ok) {
        // Not tried again until the file changes again.
        open.watch.ReadAt(StampOf(open.run.path));
        open.reload_failure = "could not be read again; the run is shown as it was (the log says why)";
        log.AddLog("\nFile: " + open.run.path + "\nnot reloaded: the run is shown as it was.", Warning);
        ListRuns();
        return false;
    }
    fresh.cursor = open.cursor;
    fresh.cursor.step = ClampStep(fresh.run, open.cursor.step);
    open.run = std::move(fresh.run);
    open.plots = std::move(fresh.plots);
    open.watch = fresh.watch;
    open.drawing = std::move(fresh.drawing);
    open.cursor = fresh.cursor;
    open.reload_failure.clear();
    if (shown) renderer.Show(open.drawing);
    ListRuns();
    log.AddLog("\nFile: " + open.run.path + "\nreloaded: " + std::to_string(open.run.StepCount()) + " steps.", Info);
    return true;
}

void Application::FollowFiles(double now) {
    if (export_job) return;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        OpenRun& open = *runs[i];
        if (open.watch.Due(StampOf(open.run.path), now)) ReloadRun(i);
    }
}

void Application::ListRuns() {
    run_list.clear();
    for (const auto& open : runs) {
        OpenRunInfo info;
        info.path = open->run.path;
        info.absolute = open->absolute;
        info.steps = open->run.StepCount();
        if (open->run.Loaded()) {
            info.t_first = open->run.steps.begin()->second.t_magma;
            info.t_last = open->run.Last().t_magma;
        }
        info.reload_failure = open->reload_failure;
        run_list.push_back(std::move(info));
    }
}

ViewContext Application::MakeView(ViewRequests& requests, ImFont* large_font, double now, bool select_tab) {
    OpenRun& shown = Shown();
    ViewContext view{shown.run,
                       shown.cursor,
                       settings,
                       colors,
                       shown.plots,
                       run_list,
                       runs.empty() ? -1 : static_cast<int>(shown_index),
                       static_cast<unsigned int>(shown.id),
                       workbook_files,
                       folder,
                       large_font,
                       now,
                       select_tab,
                       export_status,
                       browser,
                       requests,
                       gl_renderer.c_str(),
                       &log,
                       {},
                       {},
                       {}};
    for (const std::unique_ptr<OpenRun>& open : runs) {
        view.runs.push_back(&open->run);
        view.run_steps.push_back(open->cursor.step);
        view.run_plots.push_back(&open->plots);
    }
    return view;
}

void Application::ShowTitle() {
    // The run and step shown, for the window list and for tools that watch the window.
    const std::string run_title = RunTitle(ShownRun(), Shown().cursor.step);
    const std::string title = "Varnok Visualizer [version " VARNOK_VERSION "]" + (run_title.empty() ? "" : " - " + run_title);
    if (title == shown_title) return;
    glfwSetWindowTitle(window, title.c_str());
    shown_title = title;
}

std::string Application::OutputFolder() const { return settings.output_folder.empty() ? folder : settings.output_folder; }

void Application::StartExport(const std::string& name, ExportKind kind, bool comparison) {
    if (export_job || !ShownRun().Loaded()) return;
    int fb_width = 0, fb_height = 0;
    glfwGetFramebufferSize(window, &fb_width, &fb_height);
    comparison_runs.clear();
    export_figure = false;
    if (comparison) {
        if (last_compared.size() < 2) {
            log.AddLog("\nNot exported: the Compare tab shows fewer than two runs.", Warning);
            return;
        }
        for (const ViewRequests::ComparedChamber& chamber : last_compared) comparison_runs.push_back(chamber.run);
        comparison_figure = ComparisonFigure();
        fb_width = comparison_figure.width;
        fb_height = comparison_figure.height;
    } else if (!settings.export_window) {
        // The chamber figure of each step, as varnok-render draws it.
        export_figure = true;
        fb_width = ChamberFigure().width;
        fb_height = ChamberFigure().height;
    }
    const int count = ShownRun().StepCount();
    std::vector<int> steps = StepsIn({settings.export_first, settings.export_last, settings.export_stride}, count);
    if (steps.empty()) {
        const std::string why = "\nNot exported: no step from " + std::to_string(settings.export_first) + " to " +
                                std::to_string(settings.export_last > 0 ? settings.export_last : count) + ".";
        log.AddLog(why, Warning);
        export_status.note = why.substr(1);
        export_status.note_severity = Warning;
        return;
    }
    const int fps = std::clamp(settings.export_fps, kFpsMin, kind == ExportKind::Gif ? kGifFpsMax : kFpsMax);
    auto job = std::make_unique<ImageExport>(OutputFolder(), name, std::move(steps), count, kind, fb_width, fb_height, fps);
    if (!job->Ok()) {
        log.AddLog(job->FolderError(), CriticalError);
        export_status.note = job->FolderError().substr(1);
        export_status.note_severity = CriticalError;
        return;
    }
    Shown().cursor.playing = false;
    export_status.note.clear();
    export_status.movie = kind != ExportKind::Png;
    step_before_export = Shown().cursor.step;
    export_job = std::move(job);
}

void Application::CancelExport() {
    if (export_job) export_job->Cancel();
}

void Application::FinishExport() {
    const ExportMessage message = DescribeExport(export_job->Finish());
    export_job.reset();
    comparison_runs.clear();
    comparison_parts.clear();
    export_target.reset();  // a figure may be far larger than the window
    // The export showed every step; the step shown before comes back.
    Shown().cursor.step = step_before_export;
    log.AddLog(message.text, static_cast<Severity>(message.severity));
    export_status.running = false;
    export_status.note = message.text.substr(1);
    export_status.note_severity = message.severity;
}

void Application::SaveText(const std::string& suffix, const std::string& text, const std::string& what, SavedFrom from) {
    const std::string name = std::filesystem::path(ShownRun().path).stem().string();
    const std::string path = (std::filesystem::path(OutputFolder()) / (name + "_" + suffix + ".csv")).string();
    std::string why, placed;
    WriteWhole(path, text.data(), text.size(), false, placed, why);
    Told(from, what, placed.empty() ? path : placed, why);
}

void Application::Told(SavedFrom from, const std::string& what, const std::string& path, const std::string& failure) {
    if (failure.empty())
        log.AddLog("\n" + what + " saved as\n " + path, Info);
    else
        log.AddLog("\n" + what + " not saved: the file\n " + path + "\ncould not be written (" + failure + ").",
                            CriticalError);
    // Also where it was asked for, for a few seconds.
    export_status.saved = {from, path, failure, glfwGetTime() + kSaveNoteSeconds};
}

OffscreenGui& Application::PictureGui(int factor) {
    factor = std::clamp(factor, 1, kPictureScales);
    std::unique_ptr<OffscreenGui>& picture = picture_gui[factor - 1];
    if (!picture) picture = std::make_unique<OffscreenGui>(content_scale * static_cast<float>(factor));
    return *picture;
}

bool Application::WritePicture(const FrameTarget& picture, const std::string& suffix, const std::string& what,
                               SavedFrom from, int dpi) {
    const int width = picture.Width(), height = picture.Height();
    const std::string name = std::filesystem::path(ShownRun().path).stem().string();
    const std::string path = (std::filesystem::path(OutputFolder()) / (name + "_" + suffix + ".png")).string();
    Screenshot shot = ReadBackFramebuffer(picture.ResolvedFramebuffer(), width, height);
    shot.dpi = dpi;
    std::string why;
    const bool written = WritePng(path, shot, &why);
    Told(from, what, path, written ? std::string() : why);
    return written;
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

bool Application::WriteVectorFigure(const Figure& figure, int file, const std::string& suffix,
                                    const std::string& what, SavedFrom from) {
    const VectorFormat format = file == kFigureSvg ? VectorFormat::Svg : VectorFormat::Pdf;
    const std::string name = std::filesystem::path(ShownRun().path).stem().string();
    const std::string path =
        (std::filesystem::path(OutputFolder()) / (name + "_" + suffix + "." + VectorExtension(format))).string();
    std::string why;
    const bool written = WriteFigure(path, figure, format, &why);
    Told(from, what, path, written ? std::string() : why);
    return written;
}

bool Application::SaveChamberFigure(int file) {
    if (!ShownRun().Loaded()) return false;
    const PictureOptions figure = ChamberFigure();
    const std::string what = "Chamber figure of step " + std::to_string(Shown().cursor.step);
    if (file == kFigureSvg || file == kFigurePdf) {
        try {
            ChamberShapes shapes(ShownRun(), colors);
            return WriteVectorFigure(ChamberFigureShapes(PictureGui(1), shapes, ShownRun(), colors, Shown().cursor.step,
                                                         settings, figure),
                                     file, "chamber_" + std::to_string(Shown().cursor.step), what, SavedFrom::Figure);
        } catch (const std::exception& e) {
            log.AddLog("\n" + what + " not saved: " + DrawingFailure(e) + ".", CriticalError);
            return false;
        }
    }
    // A target of its own, released once written: a figure may be far larger than the window.
    FrameTarget target;
    if (!DrawChamberPicture(renderer, PictureGui(1), target, ShownRun(), colors, Shown().cursor.step, settings, figure)) {
        log.AddLog("\n" + what + " not saved: a picture of " + std::to_string(figure.width) + " x " +
                                std::to_string(figure.height) + " pixels cannot be drawn here.",
                            CriticalError);
        return false;
    }
    return WritePicture(target, "chamber_" + std::to_string(Shown().cursor.step), what, SavedFrom::Figure);
}

bool Application::SavePlotPicture(const ViewRequests::PlotPicture& plot) {
    if (!ShownRun().Loaded() || plot.scale < 1) return false;
    const Plot::PictureChoice& choice = settings.plot_picture;
    const Plot::PictureSize size = Plot::PictureSizeOf(choice, plot.width, plot.height, plot.scale);
    const float white[3] = {1, 1, 1};
    const float* background = choice.screen_background ? settings.background : white;
    const std::string what = "Plot picture";
    FrameTarget target;
    target.Compose(size.width, size.height, background, size.width, false);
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
    figure.background = glm::vec4(background[0], background[1], background[2], 1);
    FigureCanvas canvas(figure);
    OffscreenGui& picture = PictureGui(size.font_scale);
    picture.Begin(static_cast<float>(size.width), static_cast<float>(size.height), background);
    ViewRequests ignored;
    ViewContext view = MakeView(ignored, picture.LargeFont(), glfwGetTime(), false);
    view.picture = true;
    ImGui::SetCursorScreenPos(ImVec2(0, 0));
    if (vector) Plot::SetNextCanvas(&canvas);
    PlotPicture(view, plot.which, ImVec2(static_cast<float>(size.width), static_cast<float>(size.height)), plot.view);
    picture.End();
    if (vector)
        return WriteVectorFigure(figure, plot.file, plot.name, what, SavedFrom::Plot);
    const std::string suffix = choice.in_mm ? "_" + std::to_string(choice.dpi) + "dpi" : plot.scale == 2 ? "_2x" : "";
    return WritePicture(target, plot.name + suffix, what, SavedFrom::Plot, choice.in_mm ? choice.dpi : 0);
}

void Application::SaveStateCsv() {
    const VarnokState* state = ShownRun().State(Shown().cursor.step);
    if (!state) return;
    SaveText("step_" + std::to_string(Shown().cursor.step), StateTable(ShownRun(), *state, ','), "Step " + std::to_string(Shown().cursor.step),
             SavedFrom::StepTable);
}

void Application::Drop(const std::vector<std::string>& paths) {
    if (paths.empty() || export_job) return;
    for (const std::string& path : paths)
        if (IsWorkbookName(path)) dropped_paths.push_back(path);
    if (dropped_paths.empty()) dropped_paths.push_back(paths.front());
}

void Application::Act(const ViewRequests& requests) {
    if (frames_to_draw > 0) --frames_to_draw;
    if (requests.Asks() || !dropped_paths.empty()) frames_to_draw = 3;
    if (!dropped_paths.empty()) {
        // Several dropped at once are all opened; the last that loads is shown.
        const std::vector<std::string> paths = std::move(dropped_paths);
        dropped_paths.clear();
        for (const std::string& path : paths) {
            if (Load(path)) select_model_tab = true;
            else log.AddLog("Loading of file failed...", CriticalError);
        }
    }
    if (requests.show_run >= 0) ShowRun(static_cast<std::size_t>(requests.show_run));
    if (requests.reload_run >= 0) ReloadRun(static_cast<std::size_t>(requests.reload_run));
    if (requests.close_run >= 0) CloseRun(static_cast<std::size_t>(requests.close_run));
    if (!requests.load_path.empty() && !Load(requests.load_path))
        log.AddLog("Loading of file failed...", CriticalError);
    if (requests.rescan_folder) RescanFolder(false);
    if (requests.reset_window_size) glfwSetWindowSize(window, 1366, 768);
    if (requests.quit) glfwSetWindowShouldClose(window, GLFW_TRUE);
    if (requests.cancel_export) CancelExport();
    if (requests.save_state_csv) SaveStateCsv();
    if (!requests.compare_csv.empty())
        SaveText("compare_step_" + std::to_string(Shown().cursor.step), requests.compare_csv, "Comparison table",
                 SavedFrom::StepTable);
    if (requests.save_run_csv && ShownRun().Loaded()) SaveText("run", RunCsv(ShownRun()), "Run table", SavedFrom::Plot);
    if (!requests.browse_to.empty()) {
        std::error_code ec;
        const std::filesystem::path target = std::filesystem::absolute(requests.browse_to, ec);
        browser.folder = ec ? requests.browse_to : target.lexically_normal().string();
        if (browser.folder.size() > 1 && browser.folder.back() == '/') browser.folder.pop_back();
        browser.entries = ListFolder(browser.folder, browser.error);
    }
    if (!requests.save_plot_name.empty()) SaveText(requests.save_plot_name, requests.save_plot_csv, "Plot data", SavedFrom::Plot);
    if (requests.dismiss_export_note) export_status.note.clear();
    if (!requests.export_name.empty()) StartExport(requests.export_name, static_cast<ExportKind>(settings.export_kind));
    if (requests.save_chamber_figure) SaveChamberFigure(requests.save_chamber_figure);
    if (requests.save_comparison_figure) SaveComparisonFigure();
    if (requests.export_comparison)
        StartExport(settings.export_name[0] ? settings.export_name : "compare", static_cast<ExportKind>(settings.export_kind),
                    true);
    if (requests.save_plot_png.scale > 0) SavePlotPicture(requests.save_plot_png);
}

Application::ChamberKey Application::ChamberKeyNow(double now) const {
    const OpenRun& shown = Shown();
    ChamberKey key;
    key.run = shown.id;
    key.generation = shown.plots.generation;
    key.colours = colour_generation;
    key.step = shown.cursor.step;
    // Only pixel mode pulses: block mode's chamber does not change with the clock.
    key.options = ChamberOptionsOf(settings, settings.block_mode ? 0.0 : PulseClock(pulse_time >= 0 ? pulse_time : now));
    std::copy(settings.background, settings.background + 3, key.background);
    return key;
}

bool Application::ShowsTheSame(const ViewRequests& requests, int fb_width, int fb_height, double now) {
    WindowLook& look = next_look;
    const bool described = DescribeGui(*ImGui::GetDrawData(), look.gui);
    look.width = fb_width;
    look.height = fb_height;
    std::copy(settings.background, settings.background + 3, look.background);
    look.chamber = requests.chamber_visible && ShownRun().Loaded();
    look.key = look.chamber ? ChamberKeyNow(now) : ChamberKey{};
    // An export draws every frame; so do the Compare tab's pictures, kept apart.
    const bool same =
        described && !redraw_requested && !export_job && requests.compared.empty() && look == shown_look;
    if (!same) std::swap(shown_look, next_look);
    redraw_requested = !described;
    return same;
}

void Application::DrawChamber(int width, int height, int fb_width, int fb_height, double now) {
    const OpenRun& shown = Shown();
    const ChamberKey key = ChamberKeyNow(now);
    // Only the chamber's part of the window is multisampled: up to its area's right edge.
    const float scale = width > 0 ? static_cast<float>(fb_width) / static_cast<float>(width) : 1.0f;
    const ChamberFrame window_frame(static_cast<float>(width), static_cast<float>(height));
    const int sampled = std::min(fb_width, static_cast<int>(std::ceil(window_frame.Area().right * scale)) + 2);
    if (key == kept_chamber && target.Compose(fb_width, fb_height, settings.background, sampled)) return;
    const ChamberFrame frame(static_cast<float>(width), static_cast<float>(height), static_cast<float>(sampled) / scale);
    ChamberKey kept_but_pulse = kept_chamber;
    kept_but_pulse.options.pulse_time = key.options.pulse_time;
    ChamberRenderer::Rows band;
    if (key == kept_but_pulse && renderer.PulseRows(shown.cursor.step, frame, band)) {
        // Only the pulse moved on: only the rows of the newest cells are drawn anew.
        const float sy = height > 0 ? static_cast<float>(fb_height) / static_cast<float>(height) : 1.0f;
        const int row0 = static_cast<int>(std::floor((static_cast<float>(height) - band.bottom) * sy));
        const int row1 = static_cast<int>(std::ceil((static_cast<float>(height) - band.top) * sy));
        if (target.BeginRows(fb_width, fb_height, sampled, row0, row1)) {
            renderer.Draw(shown.run, shown.cursor.step, frame, key.options, &band);
            target.ResolveRows(row0, row1);
            kept_chamber = key;
            return;
        }
    }
    target.Begin(fb_width, fb_height, settings.background, sampled);
    renderer.Draw(shown.run, shown.cursor.step, frame, key.options);
    target.Resolve();
    kept_chamber = key;
}

bool Application::Pulsing() const {
    const OpenRun& shown = Shown();
    return chamber_was_visible && !settings.block_mode && shown.cursor.step >= 2 && shown.run.Loaded();
}

bool Application::Busy() const {
    const OpenRun& shown = Shown();
    return export_job != nullptr || shown.cursor.playing || frames_to_draw > 0 || !dropped_paths.empty();
}

double Application::IdleTimeout() const {
    // A blinking text cursor, and a save note that is to go.
    double timeout = ImGui::GetIO().WantTextInput ? 0.5 : -1.0;
    const double note_left = export_status.saved.until - glfwGetTime();
    if (note_left > 0 && (timeout < 0 || note_left < timeout)) timeout = note_left + 0.01;
    // The pulse of pixel mode moves on some 15 times a second.
    if (Pulsing()) {
        const double now = pulse_time >= 0 ? pulse_time : glfwGetTime();
        const double next = (PulseClock(now) + 1.0 / kPulseRate) - now + 0.001;
        if (timeout < 0 || next < timeout) timeout = next;
    }
    // Open runs' files are looked at about once a second.
    if (!runs.empty() && (timeout < 0 || timeout > kFollowSeconds)) timeout = kFollowSeconds;
    return timeout;
}

bool Application::Frame() {
    int fb_width = 0, fb_height = 0, width = 0, height = 0;
    glfwGetFramebufferSize(window, &fb_width, &fb_height);
    glfwGetWindowSize(window, &width, &height);
    Cursor& cursor = Shown().cursor;
    if (export_job) {
        // A figure export draws its own pictures: the window keeps its chamber, so that the
        // renderer's kept pile follows the figure's steps instead of being drawn anew twice a frame.
        if (!export_figure) cursor.step = export_job->Step();
        export_status.running = true;
        export_status.step = export_job->Step();
        export_status.total = export_job->Total();
        export_status.written = export_job->Written();
        export_status.elapsed_seconds = export_job->ElapsedSeconds();
        export_status.folder = export_job->Folder();
    }
    ImGuiIO& io = ImGui::GetIO();
    const double now = glfwGetTime();
    io.DeltaTime = last_frame_time > 0.0 ? static_cast<float>(now - last_frame_time) : 1.0f / 60.0f;
    // A clock that stands still (or a first frame) must not hand the GUI a zero step.
    if (!(io.DeltaTime > 0.0f)) io.DeltaTime = 1.0f / 60.0f;
    last_frame_time = now;

    if (settings.theme != shown_theme) {
        shown_theme = settings.theme;
        SetViewerColours(shown_theme == 1);
    }
    ImGui::NewFrame();
    ViewRequests requests;
    ViewContext view = MakeView(requests, gui.large_font, now, select_model_tab);
    view.select_compare_tab = select_compare_tab;
    select_model_tab = select_compare_tab = false;
    DrawMainWindow(view);
    ImGui::Render();
    ApplyChosenColours();
    chamber_was_visible = requests.chamber_visible;
    // A frame that shows what the window shows already is not drawn: moving the pointer
    // over the panels costs no drawing.
    const bool draw = !ShowsTheSame(requests, fb_width, fb_height, now);
    if (draw) {
        // The compared chambers are drawn into pictures of their own first: the frame is
        // composed after.
        DrawCompared(requests.compared, width, fb_width);
        // The frame as exported: the chamber (kept while only the GUI changes) and, over it
        // at one sample, every window but the export's own.
        if (requests.chamber_visible && ShownRun().Loaded()) DrawChamber(width, height, fb_width, fb_height, now);
        else target.Compose(fb_width, fb_height, settings.background, 0, false);
        PlaceCompared(requests.compared, width, fb_width);
        gui.RenderDrawData(ImGui::GetDrawData(), requests.export_overlay);
    }
    last_compared = requests.compared;
    bool over = false;
    if (export_job && !comparison_runs.empty()) {
        // The comparison of this step, not the window.
        if (!DrawComparisonStep() || !export_job->Capture(comparison_target.ResolvedFramebuffer(), comparison_figure.width,
                                                          comparison_figure.height))
            over = true;
    } else if (export_job && export_figure) {
        // The chamber figure of this step, not the window.
        const PictureOptions figure = ChamberFigure();
        if (!export_target) export_target = std::make_unique<FrameTarget>();
        if (!DrawChamberPicture(renderer, PictureGui(1), *export_target, ShownRun(), colors, export_job->Step(), settings,
                                figure) ||
            !export_job->Capture(export_target->ResolvedFramebuffer(), figure.width, figure.height))
            over = true;
    } else if (export_job && !export_job->Capture(target.ResolvedFramebuffer(), fb_width, fb_height)) {
        over = true;
    }

    const bool present = draw && (!export_job || over || last_present_time < 0 || now - last_present_time >= 0.04);
    if (present) {
        target.Present();
        if (requests.export_overlay) gui.RenderDrawList(ImGui::GetDrawData(), requests.export_overlay);
        last_present_time = now;
    }
    if (over) FinishExport();
    // What the views' colour lookups missed, said once each.
    log.Add(colors.TakeMessages());
    Act(requests);
    if (last_follow_time < 0 || now - last_follow_time >= kFollowSeconds) {
        last_follow_time = now;
        FollowFiles(now);
    }
    // A choice is written in the frame that made it: the loop may wait long after it.
    if (!export_job) KeepSettings();
    ShowTitle();
    return present;
}
