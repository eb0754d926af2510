#pragma once
// Rendering the steps of a workbook to pictures and movies without a window: the job of
// varnok-render (and of its benchmark). The GL context must be current, a headless one
// or a window's; the pictures are the viewer's chamber pictures.

#include <functional>
#include <memory>
#include <string>

#include "chamber_picture.h"
#include "chamber_renderer.h"
#include "export_names.h"
#include "frame_target.h"
#include "offscreen_gui.h"
#include "phase_colors.h"
#include "run.h"
#include "view_settings.h"

struct RenderOptions {
    std::string out_dir;       // "": "<workbook name>_render" in the working directory
    StepRange steps;
    ViewSettings settings;     // mode, grid, outline, labels and axes, background
    PictureOptions picture;
    bool png = true, mp4 = false, gif = false;
    int fps = 10;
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
    };
    Result Render(const std::string& workbook, const RenderOptions& options, const Progress& progress);

    // Asked before each step; true stops the job, removing what is unfinished (movies and
    // pictures being written), keeping what was there before.
    std::function<bool()> stop;

    // For the benchmark: draws one step's picture and waits until it is drawn (no files).
    void DrawOnly(const Run& run, int step, const RenderOptions& options);
    ChamberRenderer& Renderer() { return renderer; }
    PhaseColors& Colors() { return colors; }

private:
    ChamberRenderer renderer;
    PhaseColors colors;
    std::unique_ptr<OffscreenGui> gui;
    FrameTarget target;
};
