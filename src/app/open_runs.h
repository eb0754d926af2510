#pragma once
// The runs open in the viewer: loading, showing, closing, reloading and following their
// files, the list the views show, each run's drawing (built when first shown) and the
// phase colours they share. A failed load, reload or drawing leaves everything open as
// it was; what happens is told in the log.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "event_log.h"
#include "open_run.h"
#include "phase_colors.h"
#include "views.h"

// The memory the viewer keeps within, all runs and their drawings included.
constexpr std::uint64_t kViewerMemoryBudget = 1ull << 30;

class OpenRuns {
public:
    explicit OpenRuns(Elog& log) : log(log) {}

    // Runs are opened, reloaded and drawn only while the viewer's resident memory stays
    // within `bytes`: what would go beyond is refused with the memory it needs, and what
    // is open stays as it was.
    void SetMemoryBudget(std::uint64_t bytes) { memory_budget = bytes; }

    // Opens a workbook as one more run; on success it is shown when `show` (else its
    // drawing waits until it is first shown). A workbook already open is read again in
    // its place instead. On failure nothing open changes (the caller logs a failure).
    bool Load(const std::string& path, bool show = true);
    // Shows run `index` at the step it was left at; false when there is no such run or it
    // cannot be drawn (then the shown run stays).
    bool Show(std::size_t index);
    // Closes run `index`; the next one (else the one before) is shown.
    void Close(std::size_t index);
    // Reads run `index` again, keeping its step where the run still has it; when that
    // fails, the run stays as it was and the log says why.
    bool Reload(std::size_t index);
    // Reads again each run whose file has changed and been still for a moment.
    void Follow(double now);
    // While frozen (an export films them), runs are neither shown, closed, reloaded nor
    // given other colours.
    void Freeze(bool on) { frozen = on; }

    // Takes up the colours the settings choose: drawings built with others are built
    // again (the shown run's now, the others' when next shown). Whether they changed.
    bool ChooseColours(const std::map<std::string, std::array<float, 3>>& chosen);
    // Takes up the names the user gave runs (by absolute path); the others are named apart
    // (NamesApart). Whether any shown name changed.
    bool ChooseNames(const std::map<std::string, std::string>& chosen);

    // Which choice of colours the drawings are built with: changes with each new choice.
    std::uint64_t ColourGeneration() const { return colour_generation; }
    const PhaseColors& Colors() const { return colors; }
    PhaseColors& Colors() { return colors; }

    // The shown run's drawing, when a worker builds it, is taken up once it is done (in
    // a frame): true when it was (drawn, or its failure logged and the run shown before
    // shown again).
    bool TakeDrawing();
    // Whether the shown run's drawing is being built, and the name to say so with.
    bool Drawing() const { return !runs.empty() && Shown().pending != nullptr; }
    // How long Show waits for a drawing before the worker goes on without the frame
    // (a short run's drawing is there at once).
    void SetDrawingWait(double seconds) { drawing_wait = seconds; }

    // Builds the run's drawing when it has none; false (logged) when it cannot be drawn.
    // `within_budget` false: what the run held before (a failed reload's) is drawn again
    // whatever the memory budget says now.
    bool MakeDrawing(OpenRun& open, bool within_budget = true);

    std::size_t Count() const { return runs.size(); }
    std::size_t ShownIndex() const { return shown_index; }
    // The shown run (an empty run with a cursor of its own when none is open).
    OpenRun& Shown() { return runs.empty() ? none : *runs[shown_index]; }
    const OpenRun& Shown() const { return runs.empty() ? none : *runs[shown_index]; }
    OpenRun& At(std::size_t index) { return *runs.at(index); }
    const OpenRun& At(std::size_t index) const { return *runs.at(index); }
    // What the views list of the open runs.
    const std::vector<OpenRunInfo>& List() const { return run_list; }

private:
    // Reads a workbook into `into` (run, plots, watch) with `loaded_colors` extended.
    // `opening`: the verb the log uses when memory refuses it ("opened", "reloaded").
    bool ReadRun(const std::string& path, OpenRun& into, PhaseColors& loaded_colors, const char* opening);
    // Bytes left of the memory budget (0 when none).
    std::uint64_t Room() const;
    // Whether the viewer is still within its budget after `what` took memory; if not,
    // the log says so, naming what it took.
    bool StillWithinBudget(const std::string& path, const char* what, std::uint64_t before, const char* opening);
    void ListRuns();
    // A drawing's geometry begun on a worker; taken up (waiting for it), uploaded and
    // measured against the budget (false, logged, when it fails); dropped unused.
    void StartDrawing(OpenRun& open);
    bool FinishDrawing(OpenRun& open);
    void DropDrawing(OpenRun& open);

    Elog& log;
    // Shared by every run, so that a phase has one colour in all of them.
    PhaseColors colors;
    std::uint64_t colour_generation = 0;
    std::vector<std::unique_ptr<OpenRun>> runs;
    std::size_t shown_index = 0;
    OpenRun none;  // what is shown while no run is open
    std::uint64_t last_run_id = 0, last_plot_generation = 0;
    std::vector<OpenRunInfo> run_list;
    std::map<std::string, std::string> chosen_names;
    bool frozen = false;
    double drawing_wait = 0.25;
    std::uint64_t shown_before_drawing = 0;  // the run shown when a pending one took its place
    std::uint64_t memory_budget = kViewerMemoryBudget;
};
