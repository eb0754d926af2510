#pragma once
// The one application object: owns the model, the chamber renderer, the GUI drawing
// backend and the display settings; produces one complete frame per UpdateAndRender().
// Its methods are spread over imgui_opengl*.cpp, one file per concern.

#include <string>
#include <vector>

#include "kel_renderer.h"
#include "texture.h"
#include "xlsx_interface.h"

struct GLFWwindow;
struct ImDrawData;
struct ImFont;

class ImGuiOpenGL {
public:
    ImGuiOpenGL(GLFWwindow* window, const char* path);
    virtual ~ImGuiOpenGL();
    ImGuiOpenGL(const ImGuiOpenGL&) = delete;
    ImGuiOpenGL& operator=(const ImGuiOpenGL&) = delete;

    void UpdateAndRender();
    void UpdateAndRenderAnimationOnly();
    void UpdateAndRenderImGuiOnly();

    // GUI drawing backend.
    unsigned int LoadShaders();
    void LoadImGuiTexture();
    void SetupOpenGL();
    void RenderGUI(ImDrawData* draw_data);
    void DestroyAssets();

    // Controls, animation and export.
    void LeftControls();
    void SaveModelToImages(std::string name);

    // Views.
    void UpdateImGUI();
    void SimplifiedVisualizationTab();
    void PlotTab();
    static void InformationTab();

    unsigned int gui_vao = 0, gui_vbo = 0, gui_ebo = 0;
    unsigned int font_texture = 0;
    unsigned int gui_program = 0;
    GLFWwindow* window = nullptr;
    double last_frame_time = 0;
    std::vector<std::string> workbook_files;
    KelRenderer renderer;
    XLSXReader reader;
    bool block_mode = true;
    bool model_tab_open = false;
    bool simplified_tab_open = false;
    bool render_grid = false;
    bool show_labels_and_axes = true;
    bool render_wallrock_outline = false;
    bool phase_names_colored = false;
    bool show_subsystem_labels = true;
    bool show_subsystem_wt = false;
    bool show_melt_wt = true, show_wallrock_wt = true, show_cumulate_wt = true, show_fluid_wt = true;
    bool show_subsystem_temperatures = true;
    bool show_melt_temperature = true, show_wallrock_temperature = true;
    bool show_y_axis = true;
    int y_axis_tick = 50;
    bool show_x_axis_bottom = true;
    bool show_x_axis_top = false;
    bool show_cumulate_labels = false;
    bool show_wallrock_labels = false;
    int melt_oxide_index = 0;
    const char* oxide_names[17] = {"None", "SiO2", "TiO2", "Al2O3", "Fe2O3", "Cr2O3", "FeO",  "MnO", "MgO",
                                   "NiO",  "CoO",  "CaO",  "Na2O",  "K2O",   "P2O5",  "H2O", "CO2"};
    ImFont* large_font = nullptr;
    std::vector<float> plot_t_magma;
    std::vector<std::vector<float>> plot_melt_composition, plot_phase_masses, plot_masses;
    bool plot_data_dirty = false;
    TextureUtil texture_util;
    std::string image_base_name;
    bool save_requested = false;
    // Brings the model tab to the front in the next GUI pass (for tools driving the viewer).
    bool select_model_tab = false;

private:
    void StepSlider();
    void StatePanel(const VarnokState& state);
    void DrawOverlay();
    // Brings last_wallrock_step and last_recharge_step to the latest event at or before
    // the current step (left unchanged when there is none).
    void UpdateEventSteps();
    // The state of a step, or nullptr when the model has none.
    const VarnokState* StepState(int step) const;
    // A small square of a colour that cannot be edited; the next item follows on its line.
    void Swatch(const glm::vec4& color);
    // A phase name, in its colour when "Show phase names in color" is on.
    void PhaseLabel(const std::string& text, const glm::vec4& color);
    void OxideList(const std::vector<double>& composition);
    // A swatch with its label, under its own GUI id.
    void SwatchLabel(const std::string& id, const std::string& text, const glm::vec4& color);
    // Temperature and masses of a recharge event.
    void RechargeMasses(const VarnokState& recharge);
    // The residual minerals and residual melt of a wallrock state.
    void WallrockResidue(const VarnokState& state);
    // The start of the model and "Simple" tabs: the left column with the controls and
    // the step slider. False (and the column ended) when no model is loaded.
    bool LeftColumn(float width);

    // Loads a workbook and, on success, builds both chamber geometries, marks the plot
    // cache and logs the load time measured from `start`. The caller logs a failure.
    bool LoadWorkbook(const std::string& path, double start);
    void LoadTab();
    void ModelTab();
};

// Severity colours of the log view (RGBA).
void SeverityColor(int severity, float rgba[4]);
