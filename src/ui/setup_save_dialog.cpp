// The "Setup / Save" dialog: animation pace, labels and axes, saving every step as
// images or a movie, the chamber figure, and the output folder.

#include <imgui.h>

#include <algorithm>
#include <string>
#include <utility>

#include "export_names.h"
#include "view_parts.h"

namespace {
// A whole number typed into a field, held to its range once the field is left.
void NumberField(const char* label, int& value, int least, int most, float width) {
    ImGui::SetNextItemWidth(width);
    // Step sizes of 0 leave out the plus and minus buttons, so the field stays narrow.
    ImGui::InputInt(label, &value, 0, 0);
    // Clamping during typing would spoil the entry: in a range of 10 to 60, the 2 of "25" would at
    // once become 10. An idle field is clamped on every frame, so the value also follows a limit
    // that has changed. `least` must not exceed `most`, which std::clamp requires.
    if (ImGui::IsItemDeactivatedAfterEdit() || !ImGui::IsItemActive()) value = std::clamp(value, least, most);
}

// What an export films, which steps and at what pace.
void ExportChoices(ViewContext& view) {
    ViewSettings& settings = view.settings;
    // At least 1, so the ranges from 1 to count below stay valid for a run without steps.
    const int count = std::max(1, view.run.StepCount());
    const float field = ImGui::GetFontSize() * 3.2f;
    // The radio buttons work on an int, so the flag is copied out and written back.
    int whole_window = settings.export_window ? 1 : 0;
    ImGui::RadioButton("Chamber figure", &whole_window, 0);
    ImGui::SameLine();
    ImGui::RadioButton("Whole window", &whole_window, 1);
    settings.export_window = whole_window == 1;
    // Kind 0 is PNG images, 1 an MP4 and 2 a GIF, as the dialog's radio buttons set them.
    const bool movie = settings.export_kind != 0;
    // GIFs have a limit of their own. When the kind changes, the idle fps field below brings the
    // stored rate within the new limit.
    const int most = settings.export_kind == 2 ? kGifFpsMax : kFpsMax;
    ImGui::SameLine();
    // `movie` is fixed for the whole call, so BeginDisabled and EndDisabled are called as a pair.
    if (!movie) ImGui::BeginDisabled();
    NumberField("fps", settings.export_fps, kFpsMin, most, field);
    if (!movie) ImGui::EndDisabled();
    // A disabled item does not normally count as hovered; the flag keeps the explanation available
    // for images too.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("A movie's frames a second, %d to %d, whatever the animation's timestep", kFpsMin, most);
    ImGui::TextUnformatted("Steps");
    ImGui::SameLine();
    // ImGui draws a field's label to its right, so each label here introduces the next field:
    // "Steps [first] to [last] every [stride]".
    NumberField("to", settings.export_first, 1, count, field);
    ImGui::SameLine();
    // A stored 0 means up to the run's last step and is shown as that step's number. With 200
    // steps, an entry of 200 goes back to 0, while 150 is kept. If a run of 80 steps is then
    // shown, the field clamps 150 to 80, and that is stored as 0 as well.
    int last = settings.export_last <= 0 ? count : settings.export_last;
    NumberField("every", last, 1, count, field);
    settings.export_last = last >= count ? 0 : last;  // the run's last, also of a longer run
    ImGui::SameLine();
    NumberField("##stride", settings.export_stride, 1, count, field);
    // Asks StepsIn for the actual selection, so the figure shown takes the range and the stride
    // into account.
    const std::size_t taken = StepsIn({settings.export_first, settings.export_last, settings.export_stride}, count).size();
    ImGui::SameLine();
    // 100 steps at 25 fps show as 4.0 s. The lower bound of 1 matters while the rate is being
    // typed, when the field may hold 0.
    if (movie) ImGui::TextDisabled("%.1f s", static_cast<double>(taken) / std::max(1, settings.export_fps));
    else ImGui::TextDisabled("%zu", taken);
    TooltipOnHover(movie ? "How long the movie plays" : "How many images are written");
}
}  // namespace

void SetupSaveDialog(ViewContext& view) {
    ViewSettings& settings = view.settings;
    const ImGuiIO& io = ImGui::GetIO();
    // As tall as its content, up to the window's height; it scrolls beyond.
    const float dialog_y = io.DisplaySize.y < 900 ? 0.0f : io.DisplaySize.y * 0.5f - 420.0f;
    // A height of 0 lets ImGui fit the window to its content. This and the two calls below apply
    // to the next window begun, so they must come before BeginPopupModal.
    ImGui::SetNextWindowSize(ImVec2(Em(440), 0), ImGuiCond_Always);
    ImGui::SetNextWindowSizeConstraints(ImVec2(Em(440), 0), ImVec2(Em(440), io.DisplaySize.y - dialog_y));
    // Right of centre, but whole on a narrow window.
    const float dialog_x = std::max(0.0f, std::min(io.DisplaySize.x * 0.75f - Em(220), io.DisplaySize.x - Em(440)));
    ImGui::SetNextWindowPos(ImVec2(dialog_x, dialog_y), ImGuiCond_Always);
    // Passing this gives the dialog its close button. ImGui closes the popup itself when the
    // button is pressed, so the value is not read afterwards.
    bool keep_open = true;
    if (ImGui::BeginPopupModal("Setup / Save", &keep_open, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse)) {
        ImGui::Text("Animation controls");
        // Steps per tick on the heading's line, a field no taller than the text: the dialog
        // keeps its height on a 768-pixel screen.
        ImGui::SameLine(ImGui::GetFontSize() * 10);
        // Applies to this one field and is popped right after it; left pushed, it would flatten
        // the widgets that follow.
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, 0));
        ImGui::SetNextItemWidth(ImGui::GetFontSize() * 3);
        if (ImGui::InputInt("steps per tick", &settings.steps_per_tick, 0, 0))
            settings.steps_per_tick = std::clamp(settings.steps_per_tick, kStepsPerTickMin, kStepsPerTickMax);
        ImGui::PopStyleVar();
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("Steps the animation moves on each tick, %d to %d: 100 plays a 20,000-step run in about "
                              "two minutes at the shortest timestep",
                              kStepsPerTickMin, kStepsPerTickMax);
        // Typed (ctrl-click) or dragged, the value stays in the range the settings file takes.
        ImGui::SetNextItemWidth(ImGui::GetFontSize() * 9);
        ImGui::SliderFloat("Timestep", &settings.timestep, kTimestepMin, kTimestepMax, "%.2f", ImGuiSliderFlags_AlwaysClamp);
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("Seconds between the animation's ticks (the viewer's, not the model's time step)");
        ImGui::SameLine();
        if (ImGui::Button("Reset timestep")) {
            // Both halves of the pace go back together, as the speed depends on the timestep and
            // on the steps per tick.
            settings.timestep = 0.5f;
            settings.steps_per_tick = 1;
        }

        ImGui::Text("Label options");
        ImGui::Checkbox("Show subsystem labels", &settings.show_subsystem_labels);
        // A checkbox label is not a format string, so the "%s" appears as written.
        ImGui::Checkbox("Show subsystem wt%s", &settings.show_subsystem_wt);
        ImGui::Checkbox("Show subsystem temperatures", &settings.show_subsystem_temperatures);
        ImGui::Separator();

        ImGui::Text("Axes (Y: mass, X: mass fraction)");
        ImGui::Checkbox("Y-axis", &settings.show_y_axis);
        ImGui::SameLine();
        ImGui::SetNextItemWidth(Em(100));
        const char* ticks[] = {"'25'", "'50'", "'100'"};
        // The setting holds the position in the list, 0 to 2, and not the tick value.
        ImGui::Combo("Y-axis tick", &settings.y_axis_tick_choice, ticks, 3);
        ImGui::Checkbox("X-axis top  ", &settings.show_x_axis_top);
        ImGui::SameLine();
        ImGui::Checkbox("X-axis bottom", &settings.show_x_axis_bottom);
        ImGui::Separator();

        ImGui::SetNextItemWidth(Em(150));
        // The count must match the number of entries in kOxideChoices, because the combo reads
        // that many.
        ImGui::Combo("Show wt% of oxide in melt", &settings.melt_oxide_index, kOxideChoices, 17);
        ImGui::Separator();

        ImGui::Text("Mineral labels");
        ImGui::Checkbox("Cumulate labels (block mode only)", &settings.show_cumulate_labels);
        ImGui::Checkbox("Wallrock labels", &settings.show_wallrock_labels);
        ImGui::Separator();

        ImGui::Text("Chamber figure");
        ImGui::SameLine();
        ImGui::TextDisabled("(?)");
        TooltipOnHover("The chamber of the step shown, alone: with its labels and axes when they are shown, "
                              "and a colour key of its phases. Saved as <workbook>_chamber_<step>.png in the "
                              "output folder.");
        ImGui::Separator();
        // Until a size is typed the figure follows the window: the size shown is the one
        // a save would use, and only an edit is kept in the settings.
        const ImVec2 shown = io.DisplaySize;
        // Local copies, filled in again on every frame, so merely showing the dialog does not
        // store a size.
        int width = 0, height = 0;
        FigureSize(settings, shown.x, shown.y, width, height);
        ImGui::SetNextItemWidth(Em(120));
        bool edited = ImGui::InputInt("Width", &width, 10, 100);
        ImGui::SameLine();
        ImGui::SetNextItemWidth(Em(120));
        // `|=` evaluates its right side in any case; with a short-circuiting `||` the Height field
        // would vanish on a frame in which Width was edited.
        edited |= ImGui::InputInt("Height", &height, 10, 100);
        // An edit to either field stores both, so the other is fixed at the size shown at that
        // moment. Both are held to the limits at once, even during typing.
        if (edited) {
            settings.figure_width = std::clamp(width, kFigureMin, kFigureMax);
            settings.figure_height = std::clamp(height, kFigureMin, kFigureMax);
        }
        ImGui::Checkbox("Colour key", &settings.figure_key);
        ImGui::SameLine();
        ImGui::Checkbox("Caption", &settings.figure_caption);
        TooltipOnHover("The workbook, step and magma temperature, top left");
        // The note of the file saved stays on this line: nothing below moves.
        if (ImGui::Button("Save figure")) view.requests.save_chamber_figure = kFigurePng;
        // One request field carries the file kind, so the three save buttons differ only in the
        // value they put there.
        for (const auto& [label, file] : {std::pair<const char*, int>{"SVG", kFigureSvg}, {"PDF", kFigurePdf}}) {
            ImGui::SameLine();
            if (ImGui::Button(label)) view.requests.save_chamber_figure = file;
            TooltipOnHover("The figure as a vector file: shapes and text, for print");
        }
        SavedNote(view, SavedFrom::Figure, true);

        ImGui::Dummy(ImVec2(0, 8));
        ImGui::Text("Save to images");
        ImGui::SameLine();
        ImGui::TextDisabled("(?)");
        if (ImGui::IsItemHovered()) {
            ImGui::BeginTooltip();
            ImGui::PushTextWrapPos(ImGui::GetFontSize() * 35.0f);
            ImGui::TextUnformatted("Saves a picture of each step: the chamber figure (its size, key and caption "
                                   "above) or the whole window as the model tab shows it; as PNG files in the "
                                   "folder <name>_images, or as one movie <name>.mp4 or <name>.gif, in the output "
                                   "folder. The window shows the progress; Cancel or Escape stops it.");
            ImGui::PopTextWrapPos();
            ImGui::EndTooltip();
        }
        ImGui::Separator();
        // Drawn before ExportChoices, so the frame rate's limit and the count or duration follow a
        // new choice in the same frame.
        ImGui::RadioButton("PNG images", &settings.export_kind, 0);
        ImGui::SameLine();
        ImGui::RadioButton("MP4 movie", &settings.export_kind, 1);
        ImGui::SameLine();
        ImGui::RadioButton("GIF movie", &settings.export_kind, 2);
        ExportChoices(view);
        ImGui::Text("Input filename to save");
        ImGui::SetNextItemWidth(ImGui::GetFontSize() * 12);
        ImGui::InputText("##image_fn", settings.export_name, sizeof settings.export_name);
        const std::string entered = settings.export_name;
        // CheckString is given a copy, so the name requested below is exactly the one typed,
        // whatever the check does to its argument.
        std::string checked = entered;
        const bool usable = !entered.empty() && CheckString(checked);
        ImGui::SameLine();
        // An empty name disables Save just as a rejected one does. `usable` is settled before the
        // button, so the disabled block is opened and closed as a pair.
        if (!usable) ImGui::BeginDisabled();
        if (ImGui::Button("Save")) {
            // The name is the request itself; what to film, the steps and the pace stay in the
            // settings.
            view.requests.export_name = entered;
            ImGui::CloseCurrentPopup();
        }
        if (!usable) ImGui::EndDisabled();
        if (!usable) ImGui::TextWrapped("(%s not permitted)", ILLEGAL_CHARS);

        ImGui::Dummy(ImVec2(0, 8));
        ImGui::Text("Output folder");
        ImGui::SameLine();
        ImGui::TextDisabled("(?)");
        TooltipOnHover("Where images, movies, figures, plot pictures and CSV files are written: the working "
                              "directory unless another folder is chosen. Kept between sessions.");
        ImGui::Separator();
        const std::string output = OutputFolder(view);
        ImGui::TextWrapped("%s", output.c_str());
        if (ImGui::Button("Choose...")) StartBrowsing(view, output, true);
        // An empty setting stands for the working directory, so going back to it means clearing
        // the text. The button is offered only when there is something to clear.
        if (!settings.output_folder.empty()) {
            ImGui::SameLine();
            if (ImGui::Button("Use the working directory")) settings.output_folder.clear();
        }
        // Has to be drawn before EndPopup: the modal blocks input to the windows behind it, so a
        // browser drawn outside could not be used.
        FolderBrowser(view);
        ImGui::EndPopup();
    }
}
