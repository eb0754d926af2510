#pragma once
// The application: owns the loaded run, the cursor, the view settings, the phase
// colours, the chamber renderer, the GUI backend and a running image export; draws one
// complete frame per Frame(). The main loop polls events, calls Frame() and swaps.

#include <memory>
#include <string>
#include <vector>

#include "chamber_renderer.h"
#include "gui_backend.h"
#include "image_export.h"
#include "phase_colors.h"
#include "plot_series.h"
#include "run.h"
#include "view_settings.h"

struct GLFWwindow;

class Application {
public:
    // Sets up the GUI and the renderer for the window's current context; loads `path`
    // when given.
    Application(GLFWwindow* window, const char* path);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Clears, runs the views, draws the chamber and the GUI, and advances an export by
    // one image. The caller swaps buffers.
    void Frame();

    // Loads a workbook; on success it becomes the shown run at step 1, on failure the
    // shown run stays. The caller logs a failure.
    bool Load(const std::string& path);
    // Starts exporting every step as images named after `name`; Frame() advances it.
    void StartExport(const std::string& name);
    bool ExportRunning() const { return export_job != nullptr; }

    Run run;
    Cursor cursor;
    ViewSettings settings;
    PhaseColors colors;
    PlotSeries plots;
    std::vector<std::string> workbook_files;
    std::string folder;  // the working directory
    // Brings the model tab to the front in the next frame (for tools driving the viewer).
    bool select_model_tab = false;
    // The pulse of pixel mode follows this time when it is not negative (for comparisons).
    double pulse_time = -1;
    ChamberRenderer renderer;
    GuiBackend gui;

private:
    void DrawChamber(int width, int height);
    void Act(const struct ViewRequests& requests);
    void RescanFolder(bool skip_owner_files);

    GLFWwindow* window = nullptr;
    double last_frame_time = 0;
    std::unique_ptr<ImageExport> export_job;
};
