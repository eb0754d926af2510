#pragma once
// The parts the views are made of, shared between the view files. Internal to the ui layer.

#include <functional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "gui_backend.h"
#include "plot_look.h"
#include "views.h"

// "None" and the 16 oxides of a composition, in column order.
extern const char* const kOxideChoices[17];

void LoadTab(ViewContext& view);
void ModelTab(ViewContext& view);
void SimpleTab(ViewContext& view);
void CompareTab(ViewContext& view);
// The runs the Compare tab sets side by side, by index into the open runs: the shown one,
// then those chosen beside it (the first three others until one is chosen).
constexpr std::size_t kMostBeside = 3;
std::vector<int> ComparedRuns(const ViewContext& view);
void PlotTab(ViewContext& view);
void InformationTab(const char* gl_renderer);
void ChamberOverlay(const ViewContext& view);
// Space, Left, Right, Page Up, Page Down, Home and End move the cursor.
void StepKeys(ViewContext& view);

// Where pictures, movies, figures and CSV files are written.
inline std::string OutputFolder(const ViewContext& view) {
    return view.settings.output_folder.empty() ? view.folder : view.settings.output_folder;
}

// After a plot's EndPlot: a picture or the series as CSV chosen in its menu become the
// views' requests, named "<workbook>_<file_name>" (the CSV made by `csv` only when asked
// for). Returns the point clicked, if one was (index -1 when none).
struct ClickedPoint {
    int index = -1, series = -1;
};
ClickedPoint TakePlotRequests(ViewContext& view, PlotWhich which, const std::string& file_name,
                              const std::function<std::string()>& csv);

// The last item's tooltip, shown while the pointer is over it.
void TooltipOnHover(const std::string& text);

// The note of a file saved from `from`, beside the last item, while it is fresh: its name
// (the whole path in a tooltip), or why it was not saved. Where it does not fit, under
// the item; with `keep_line`, shortened to "Saved" or "Not saved" on the item's line
// instead (nothing below moves).
// The note of the last save from `from`, beside its button (under it when `below`, for
// buttons as wide as the panel).
void SavedNote(const ViewContext& view, SavedFrom from, bool keep_line = false, bool below = false);

// The folder browser's two uses, as popups in the current window: opening a workbook and
// choosing the output folder. StartBrowsing opens it on `folder`; FolderBrowser draws it
// while open.
constexpr const char* kOpenWorkbook = "Open workbook";
constexpr const char* kChooseOutputFolder = "Choose output folder";
constexpr const char* kOpenSamples = "Open samples";
constexpr const char* kApplyRecipe = "Apply recipe";
void StartBrowsing(ViewContext& view, const std::string& folder, bool for_output, bool for_samples = false,
                   bool for_recipe = false);
// A length laid out in pixels at an interface size of 100 %, at the size in use.
float Em(float pixels_at_100);
// `fraction` of `whole` shared by `columns` side by side, the gaps between them set aside
// first, so that the columns never add up to more than the room.
float ShareOf(float whole, float fraction, int columns);
// Toolbars that wrap: the next item stays on the line when its `width` fits beside the
// last one, else it starts the next line. The widths of a button and a checkbox or radio
// button by their labels.
void SameLineIfRoom(float width);
float ButtonWidth(const char* label);
float CheckWidth(const char* label);

// A selectable line showing a file's name as it is (a "##" in it included), under the id
// `index`; flags as for the GUI's selectables.
bool NameSelectable(int index, const std::string& name, bool selected, int flags = 0);
// A combo box whose preview is a file's name drawn as it is; true while it is open (then
// EndCombo follows).
bool BeginNameCombo(const char* id, const std::string& preview, int flags = 0);
void FolderBrowser(ViewContext& view);

// The open runs on the Load tab: each with its steps and temperatures, shown by a click,
// reloaded or closed by its buttons.
void RunList(ViewContext& view);
// The open samples files with Open samples..., Reload and Close, and how they are compared.
void SamplesList(ViewContext& view);
// The samples' best runs and steps as a sortable table; a click on a sample's row shows
// that run at that step.
void FitTable(ViewContext& view);
// The shown run, and a list to show another, in a line (above the chamber).
void RunSwitcher(ViewContext& view);
// Whether the workbook at `path` is open.
bool IsOpen(const ViewContext& view, const std::string& path);

// The left column of the model and simple tabs: the controls and the step slider. False
// (and the column ended) when no run is loaded.
bool LeftColumn(ViewContext& view, float width);
// The controls above the chamber; true when they wrapped (the step slider then goes
// beside the last of them).
bool LeftControls(ViewContext& view);
// RUN, STOP and RESET of the shown run's animation, in a line.
void PlayButtons(ViewContext& view);
// The shown run's step slider (`width` 0: the GUI's default width).
void StepSlider(ViewContext& view, float width = 0);
// The "Setup / Save" dialog, while open (its button opens it).
void SetupSaveDialog(ViewContext& view);

// The numeric state beside the model tab's drawing.
void StatePanel(ViewContext& view, const VarnokState& state);
// The event tabs (wallrock, recharge, last AFC and RFC) of a model with wallrock or
// recharge, in a column of this width.
void EventColumn(ViewContext& view, const VarnokState& state, float width);

// A small square of a phase's colour, under its own GUI id; a click opens a picker that
// chooses the phase's colour (kept in the settings) or gives back its default. The next
// item follows on its line.
void Swatch(ViewContext& view, const std::string& id, const std::string& phase);
// A phase name, in its colour when "Show phase names in color" is on.
void PhaseLabel(const ViewSettings& settings, const std::string& text, const glm::vec4& color);
// A phase's swatch with its label.
void SwatchLabel(ViewContext& view, const std::string& id, const std::string& text, const std::string& phase);
void OxideList(const std::vector<double>& composition);
// Before a plot's BeginPlot: on screen its menu offers the picture choices; in a
// picture its legend, of these entries, stands right of the data.
void BeforePlot(ViewContext& view, const std::vector<std::string>& legend);
// What a plot's look editor says of the plot's own look: its title and axis titles (the
// fields' hints), its runs' names and colours (a line each), and which choices apply.
struct LookHints {
    std::string title, x_title, y_title;
    std::vector<std::string> series;
    std::vector<glm::vec4> colours;
    bool axes = true;    // ranges and ticks (not on a ternary)
    bool y_title_applies = true;  // one Y title (not a grid's panels, each their oxide's)
    bool log_y = false;  // a log Y choice of the look's own
};
// A plot's look edited in two collapsing parts, each with its "Default".
void LookChoices(PlotLook& look, const LookHints& hints);
// Whether a plot marks the shown step: on screen always, in a picture when asked.
bool MarkShown(const ViewContext& view);
// Whether the GUI's colours are the light theme's (dark text), as set by SetViewerColours.
bool LightTheme();
// The GUI's text colour at this opacity (step markers, boxes drawn over plots).
ImVec4 TextInk(float alpha);
