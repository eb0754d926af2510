#pragma once
// Rendering the steps of a workbook to pictures and movies without a window: the job of
// varnok-render (and of its benchmark). The GL context must be current, a headless one
// or a window's; the pictures are the viewer's chamber pictures.

#include <functional>
#include <memory>
#include <string>

#include "chamber_picture.h"
#include "comparison_picture.h"
#include "chamber_renderer.h"
#include "chamber_shapes.h"
#include "export_names.h"
#include "figure.h"
#include "frame_target.h"
#include "offscreen_gui.h"
#include "phase_colors.h"
#include "png_writer.h"
#include "run.h"
#include "view_settings.h"

// The names workbooks of one call are shown and saved by: told apart where their file
// names are the same (NamesApart), so that no two share an output.
std::vector<std::string> WorkbookNames(const std::vector<std::string>& workbooks);

struct RenderOptions {
    std::string out_dir;       // "": "<workbook name>_render" in the working directory
    StepRange steps;
    ViewSettings settings;     // mode, grid, outline, labels and axes, background
    PictureOptions picture;
    bool png = true, mp4 = false, gif = false;
    bool svg = false, pdf = false;  // each step as a vector figure too
    int fps = 10;
    // The print size asked: the PNGs state `dpi` (0: none), the vector figures are
    // `width_mm` x `height_mm` (0: 96 pixels an inch), and the text is `text_scale` times
    // the screen's (1 to 4).
    int dpi = 0;
    float width_mm = 0, height_mm = 0;
    int text_scale = 1;
};

class BatchRenderer {
public:
    BatchRenderer();
    ~BatchRenderer();
    BatchRenderer(const BatchRenderer&) = delete;
    BatchRenderer& operator=(const BatchRenderer&) = delete;

    // Reports the steps done of all, after each step.
    using Progress = std::function<void(int done, int total)>;
    struct Result {
        bool ok = false;
        int pictures = 0;       // steps drawn
        std::string out_dir;    // where the files went
        std::string message;    // why it failed (the viewer's load message, or the file's)
        std::string note;       // said besides, also when it succeeded (a movie put beside another's)
        bool stopped = false;   // `stop` said so: what was unfinished was removed
        bool too_small = false; // the size asked has no room for this run's figure (a usage error)
    };
    // `shown_name` (WorkbookNames; "" for its file name) is the run's name in its caption
    // and files.
    Result Render(const std::string& workbook, const RenderOptions& options, const Progress& progress,
                  const std::string& shown_name = "");
    // A workbook loaded ahead, as Render loads it (while the caller makes the GL context,
    // say): Render takes it up instead of loading that workbook again.
    struct LoadedRun {
        std::string workbook;
        Run run;
        PhaseColors colors;
        std::vector<LogMessage> messages;
        bool ok = false;
    };
    static LoadedRun LoadAhead(const std::string& workbook, const RenderOptions& options);
    void TakeLoaded(LoadedRun loaded) { ahead = std::make_unique<LoadedRun>(std::move(loaded)); }
    // Two to four workbooks side by side (DrawComparisonPicture) into "compare_<k>.png"
    // (k: the first run's step, or the place in `temperatures`), "compare.mp4" and
    // "compare.gif", in "<first workbook name>_compare" unless options.out_dir says where.
    // With `temperatures`, each run shows its step at each of them; else the first run's
    // steps (options.steps) lead the others as `comparison` says.
    Result RenderCompare(const std::vector<std::string>& workbooks, const RenderOptions& options,
                         const ComparisonOptions& comparison, const std::vector<double>& temperatures,
                         const Progress& progress);

    // Asked before each step; true stops the job, removing what is unfinished (movies and
    // pictures being written), keeping what was there before.
    std::function<bool()> stop;

    // One step's picture of a run the caller loaded (with `colors`), as Render writes it:
    // its pixels read back whole into `shot`. False with why (the key has no room, the
    // drawing or the size is too large here).
    bool Picture(const Run& run, const PhaseColors& colors, int step, const RenderOptions& options, Screenshot& shot,
                 std::string& why);
    // The same step's figure as shapes and text, for SVG and PDF.
    bool VectorPicture(const Run& run, const PhaseColors& colors, int step, const RenderOptions& options, Figure& figure,
                       std::string& why);

    // Two to four workbooks side by side in one picture, as RenderCompare draws them: at the
    // magma temperature comparison.at_celsius when it is a number, else each at the step
    // the first run's `step` links it to. False with why.
    bool ComparePicture(const std::vector<std::string>& workbooks, const RenderOptions& options,
                        const ComparisonOptions& comparison, int step, Screenshot& shot, std::string& why);

    // Builds the run's drawing, which DrawOnly draws from (for the benchmark and tests).
    void BuildDrawing(const Run& run) { drawing = ChamberRenderer::Build(run, colors); }
    const RunDrawing* Drawing() const { return drawing.get(); }
    // For the benchmark: draws one step's picture and waits until it is drawn (no files).
    void DrawOnly(const Run& run, int step, const RenderOptions& options);
    ChamberRenderer& Renderer() { return renderer; }
    PhaseColors& Colors() { return colors; }

private:
    std::unique_ptr<LoadedRun> ahead;
    // Loads the workbooks with one set of colours, builds their drawings and names them
    // apart; false with why (too_small: the key leaves the chambers no room).
    bool PrepareCompared(const std::vector<std::string>& workbooks, const RenderOptions& options, std::vector<Run>& runs,
                         std::vector<ComparedRun>& compared, std::string& why, bool& too_small);
    // The target's picture read back whole, titled, when it was drawn; else why not.
    bool ReadPicture(bool drawn, const RenderOptions& options, const std::string& title, Screenshot& shot,
                     std::string& why);
    // Writes each step's figure as SVG and PDF files as the options ask, beside the pictures.
    void WriteVectors(const std::string& name, const std::vector<int>& numbers, int digits, const Run& run,
                      const RenderOptions& options, Result& result);
    // Draws each frame with `draw(i)` into the target and writes it as the options ask,
    // named by numbers[i], its PNG titled `title(i)`; the result says how it went.
    void WriteFrames(const std::string& name, const std::string& default_dir, const std::vector<int>& numbers, int digits,
                     const RenderOptions& options, const std::function<bool(std::size_t)>& draw,
                     const std::function<std::string(std::size_t)>& title, const Progress& progress, Result& result);

    ChamberRenderer renderer;
    PhaseColors colors;
    std::shared_ptr<RunDrawing> drawing;  // the single run's (Render)
    std::unique_ptr<OffscreenGui> gui;
    // The GUI the pictures' text is laid out with, at this text scale.
    OffscreenGui& Gui(int text_scale);
    int gui_scale = 1;
    FrameTarget target;
    std::vector<std::unique_ptr<FrameTarget>> parts;  // a comparison's chambers
};
