// The open runs: loading and reloading through the model's loader, each run's drawing
// built on first show, and the list the views show.

#include "open_runs.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <exception>
#include <new>

#include "chamber_renderer.h"
#include "folder_scan.h"
#include "process_memory.h"
#include "run_loader.h"
#include "run_names.h"

namespace {
// Below this much room a run is not even read: the reading itself takes memory.
constexpr std::uint64_t kLeastRoomToRead = 32ull << 20;
std::string MiB(std::uint64_t bytes) { return std::to_string((bytes + (1u << 19)) >> 20) + " MiB"; }
}  // namespace

std::uint64_t OpenRuns::Room() const {
    const std::uint64_t held = ResidentBytes();
    return held < memory_budget ? memory_budget - held : 0;
}

bool OpenRuns::StillWithinBudget(const std::string& path, const char* what, std::uint64_t before, const char* opening) {
    const std::uint64_t held = ResidentBytes();
    if (held <= memory_budget) return true;
    log.AddLog("File: " + path + "\nnot " + opening + ": " + what + " takes " + MiB(held > before ? held - before : 0) +
                   ", and the viewer would hold " + MiB(held) + ", more than the " + MiB(memory_budget) +
                   " it keeps within; close a run to make room.",
               CriticalError);
    return false;
}

bool OpenRuns::ReadRun(const std::string& path, OpenRun& into, PhaseColors& loaded_colors, const char* opening) {
    ReturnFreedMemory();
    const std::uint64_t room = Room();
    if (room < kLeastRoomToRead) {
        log.AddLog("File: " + path + "\nnot " + opening + ": the viewer already holds " + MiB(ResidentBytes()) +
                       " of the " + MiB(memory_budget) + " it keeps within; close a run to make room.",
                   CriticalError);
        return false;
    }
    const std::uint64_t before = ResidentBytes();
    std::vector<LogMessage> messages;
    // Stamped before reading: a change made while it is read is seen afterwards.
    const FileStamp stamp = StampOf(path);
    // The steps take a third of what the run holds once read (its plots, its columns, the
    // reading's own passing needs): what is left of the budget bounds them.
    LoadOptions options;
    options.memory_limit = std::min(kRunMemoryLimit, room / 3);
    const bool ok = LoadRun(path, into.run, loaded_colors, messages, options);
    log.Add(messages);
    if (!ok) return false;
    try {
        into.plots = BuildPlotSeries(into.run);
    } catch (const std::bad_alloc&) {
        log.AddLog("File: " + path + "\nfailed to load: not enough memory for its plots.", CriticalError);
        return false;
    }
    ReturnFreedMemory();
    if (!StillWithinBudget(path, "the run", before, opening)) {
        into.run = Run();
        into.plots = PlotSeries();
        ReturnFreedMemory();
        return false;
    }
    into.plots.generation = ++last_plot_generation;
    into.watch.ReadAt(stamp);
    return true;
}

bool OpenRuns::MakeDrawing(OpenRun& open, bool within_budget) {
    if (open.drawing) return true;
    if (open.pending) return FinishDrawing(open);
    ReturnFreedMemory();
    const std::uint64_t before = ResidentBytes();
    try {
        // What is left of the budget bounds the geometry; the GL buffers it is copied into
        // are measured once built.
        open.drawing = ChamberRenderer::Build(open.run, colors,
                                              within_budget ? std::min<std::uint64_t>(kDrawingBudget, Room()) : kDrawingBudget);
    } catch (const std::exception& e) {
        log.AddLog("File: " + open.run.path + "\nfailed to load: " + DrawingFailure(e) + ".", CriticalError);
        ReturnFreedMemory();
        return false;
    }
    ReturnFreedMemory();
    if (within_budget && !StillWithinBudget(open.run.path, "its drawing", before, "drawn")) {
        open.drawing.reset();
        ReturnFreedMemory();
        return false;
    }
    return true;
}

void OpenRuns::StartDrawing(OpenRun& open) {
    ReturnFreedMemory();
    auto pending = std::make_unique<PendingDrawing>();
    pending->colors = colors;
    pending->before = ResidentBytes();
    const std::size_t budget = std::min<std::uint64_t>(kDrawingBudget, Room());
    // The run and the colours stay where they are until the worker is done: the run is
    // neither read again nor closed before its drawing is taken or dropped (DropDrawing).
    const Run* run = &open.run;
    const PhaseColors* shared = &pending->colors;
    pending->geometry = std::async(std::launch::async, [run, shared, budget] {
        return ChamberRenderer::Prepare(*run, *shared, budget);
    });
    open.pending = std::move(pending);
}

bool OpenRuns::FinishDrawing(OpenRun& open) {
    const std::unique_ptr<PendingDrawing> pending = std::move(open.pending);
    try {
        open.drawing = ChamberRenderer::Upload(pending->geometry.get(), open.run, pending->colors);
    } catch (const std::exception& e) {
        log.AddLog("File: " + open.run.path + "\nfailed to load: " + DrawingFailure(e) + ".", CriticalError);
        ReturnFreedMemory();
        return false;
    }
    ReturnFreedMemory();
    if (!StillWithinBudget(open.run.path, "its drawing", pending->before, "drawn")) {
        open.drawing.reset();
        ReturnFreedMemory();
        return false;
    }
    return true;
}

void OpenRuns::DropDrawing(OpenRun& open) {
    if (!open.pending) return;
    if (open.pending->geometry.valid()) open.pending->geometry.wait();
    open.pending.reset();
    ReturnFreedMemory();
}

bool OpenRuns::TakeDrawing() {
    if (runs.empty() || !Shown().pending ||
        Shown().pending->geometry.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;
    if (FinishDrawing(Shown())) return true;
    // Not drawn: the run shown before takes its place again.
    for (std::size_t i = 0; i < runs.size(); ++i)
        if (runs[i]->id == shown_before_drawing && i != shown_index && MakeDrawing(*runs[i])) {
            shown_index = i;
            break;
        }
    return true;
}

bool OpenRuns::ChooseColours(const std::map<std::string, std::array<float, 3>>& chosen) {
    if (frozen || !colors.Choose(chosen)) return false;
    ++colour_generation;
    // The shown run is drawn again now; the others when they are next drawn.
    for (auto& open : runs) {
        DropDrawing(*open);
        open->drawing.reset();
    }
    if (!runs.empty()) MakeDrawing(Shown());
    return true;
}

bool OpenRuns::Load(const std::string& path, bool show) {
    const auto start = std::chrono::steady_clock::now();
    const std::string absolute = AbsolutePath(path);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i]->absolute != absolute) continue;
        // Open already: read again in its place, and shown when asked.
        if (!Reload(i)) return false;
        if (show) Show(i);
        return true;
    }
    auto open = std::make_unique<OpenRun>();
    PhaseColors loaded_colors = colors;
    if (!ReadRun(path, *open, loaded_colors, "opened")) return false;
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
    if (show) Show(runs.size() - 1);
    ListRuns();
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    log.AddLog("\n File: " + path + "\n loaded successfully in " + std::to_string(ms) + " ms.", Info);
    return true;
}

bool OpenRuns::Show(std::size_t index) {
    if (index >= runs.size() || frozen) return false;
    OpenRun& open = *runs[index];
    if (!open.drawing) {
        // A short run's drawing is there before the wait is over, as if drawn at once; a
        // long run's goes on on its worker while the window answers (TakeDrawing).
        if (!open.pending) StartDrawing(open);
        const auto wait = std::chrono::duration<double>(drawing_wait);
        if (open.pending->geometry.wait_for(wait) == std::future_status::ready) {
            if (!FinishDrawing(open)) return false;
        } else if (shown_index != index) {
            shown_before_drawing = runs.empty() ? 0 : Shown().id;
        }
    }
    if (shown_index != index) Shown().cursor.playing = false;
    shown_index = index;
    return true;
}

void OpenRuns::Close(std::size_t index) {
    if (index >= runs.size() || frozen) return;
    runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(index));
    ReturnFreedMemory();  // the room it held is there for the next run
    if (shown_index > index || shown_index >= runs.size()) shown_index = shown_index > 0 ? shown_index - 1 : 0;
    // The run that takes its place is shown; one that cannot be drawn leaves the chamber empty.
    if (!runs.empty()) MakeDrawing(Shown());
    ListRuns();
}

bool OpenRuns::Reload(std::size_t index) {
    if (index >= runs.size() || frozen) return false;
    OpenRun& open = *runs[index];
    // The worker reads the run that is about to be replaced.
    const bool was_pending = open.pending != nullptr;
    DropDrawing(open);
    OpenRun fresh;
    PhaseColors loaded_colors = colors;
    const bool shown = index == shown_index;
    const bool was_drawn = open.drawing != nullptr;
    // The old drawing goes first: the old and the new run side by side are all the
    // reload holds twice. It is built again from the old run if the reload fails.
    open.drawing.reset();
    bool ok = ReadRun(open.run.path, fresh, loaded_colors, "reloaded");
    if (ok) {
        std::swap(colors, loaded_colors);
        // A run whose drawing was built is drawn again now; another waits until shown.
        if ((shown || was_drawn) && !MakeDrawing(fresh)) {
            std::swap(colors, loaded_colors);
            ok = false;
        }
    }
    if (!ok) {
        fresh = OpenRun();
        if (was_drawn) MakeDrawing(open, false);
        if (was_pending && index == shown_index) StartDrawing(open);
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
    if (was_pending && index == shown_index && !open.drawing) StartDrawing(open);
    open.cursor = fresh.cursor;
    open.reload_failure.clear();
    ListRuns();
    log.AddLog("\nFile: " + open.run.path + "\nreloaded: " + std::to_string(open.run.StepCount()) + " steps.", Info);
    return true;
}

void OpenRuns::Follow(double now) {
    if (frozen) return;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        OpenRun& open = *runs[i];
        const FileStamp stamp = StampOf(open.run.path);
        if (open.watch.Due(stamp, now)) {
            Reload(i);
        } else if (open.watch.Lost(stamp, now)) {
            // Said once: the run stays as it was read until the file comes back.
            open.reload_failure = "the file " + stamp.why + "; the run is shown as it was";
            log.AddLog("\nFile: " + open.run.path + "\n" + stamp.why + ": the run is shown as it was.", Warning);
            ListRuns();
        }
    }
}

bool OpenRuns::ChooseNames(const std::map<std::string, std::string>& chosen) {
    if (chosen == chosen_names) return false;
    chosen_names = chosen;
    std::vector<std::string> before;
    for (const auto& open : runs) before.push_back(open->run.name);
    ListRuns();
    for (std::size_t i = 0; i < runs.size(); ++i)
        if (runs[i]->run.name != before[i]) return true;
    return false;
}

void OpenRuns::ListRuns() {
    // Names first: a run opened or closed may change how the others are told apart.
    std::vector<std::string> paths;
    for (const auto& open : runs) paths.push_back(open->absolute);
    const std::vector<std::string> apart = NamesApart(paths);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const auto chosen = chosen_names.find(runs[i]->absolute);
        runs[i]->run.name = chosen != chosen_names.end() ? chosen->second : apart[i];
    }
    run_list.clear();
    for (const auto& open : runs) {
        OpenRunInfo info;
        info.path = open->run.path;
        info.name = open->run.name;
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
