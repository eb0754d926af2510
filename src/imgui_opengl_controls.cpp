// The control group at the top of the model view: the "Setup / Save" dialog, RUN, STOP,
// RESET, block or pixel mode, grid and outline; the step animation; the image export.

#include <glad/gl.h>
#include <GLFW/glfw3.h>
#include <imgui.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "e_utility.h"
#include "export_names.h"
#include "imgui_opengl.h"
#include "texture.h"

// Draws the control group, moves the step animation on, and exports one image per step. The
// widgets write plain members that the renderer calls and other drawing code read, so a change
// made here lasts beyond this frame. Saving is split in two: the dialog only stores a name and
// sets save_requested, and SaveModelToImages does the work once the frame is over. During the
// export the main thread draws and reads back the steps while a worker writes the files.
void ImGuiOpenGL::LeftControls() {
    // These statics hold the widget state from frame to frame, as ImGui keeps only pointers to the
    // caller's values during a call.
    static double time = glfwGetTime();
    static bool animation_running = false;
    static float timestep = 0.5f;
    static int maj_tick = 1;
    static int block_model = 1;
    static bool show_grid = false;
    static bool show_wallrock_outline = false;
    static bool close_popup = true;
    static char image_fn[20] = "";

    const ImGuiIO& io = ImGui::GetIO();
    ImGui::Dummy(ImVec2(1, 0));
    ImGui::SameLine();
    if (ImGui::Button("Setup/Save")) {
        ImGui::OpenPopup("Setup / Save");
        animation_running = false;
    }

    ImGui::SetNextWindowSize(ImVec2(400, 0), ImGuiCond_Always);
    // The dialog is 400 wide and centred at three quarters of the window's width. In a window 1000
    // high it starts at y = 190; below 650 it is put at the top edge.
    const float dialog_y = io.DisplaySize.y < 650 ? 0.0f : io.DisplaySize.y * 0.5f - 310.0f;
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.75f - 200.0f, dialog_y), ImGuiCond_Always);
    if (ImGui::BeginPopupModal("Setup / Save", &close_popup, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse)) {
        ImGui::Text("Animation controls");
        ImGui::SliderFloat("Timestep", &timestep, 0.05f, 1.0f, "%.2f");
        if (ImGui::Button("Reset timestep")) timestep = 0.5f;

        ImGui::Dummy(ImVec2(0, 20));
        ImGui::Text("Label options");
        ImGui::Checkbox("Show subsystem labels", &show_subsystem_labels);
        ImGui::Separator();
        ImGui::Checkbox("Show subsystem wt%s", &show_subsystem_wt);
        ImGui::Separator();
        ImGui::Checkbox("Show subsystem temperatures", &show_subsystem_temperatures);
        ImGui::Separator();

        ImGui::Text("Axes (Y: mass, X: mass fraction)");
        ImGui::Checkbox("Y-axis", &show_y_axis);
        ImGui::SameLine();
        ImGui::SetNextItemWidth(100);
        const char* ticks[] = {"'25'", "'50'", "'100'"};
        ImGui::Combo("Y-axis tick", &maj_tick, ticks, 3);
        ImGui::Checkbox("X-axis top  ", &show_x_axis_top);
        ImGui::SameLine();
        ImGui::Checkbox("X-axis bottom", &show_x_axis_bottom);
        ImGui::Separator();

        ImGui::SetNextItemWidth(150);
        ImGui::Combo("Show wt% of oxide in melt", &melt_oxide_index, oxide_names, 17);
        ImGui::Separator();

        ImGui::Text("Mineral labels");
        ImGui::Checkbox("Cumulate labels (block mode only)", &show_cumulate_labels);
        ImGui::Checkbox("Wallrock labels", &show_wallrock_labels);
        ImGui::Separator();

        ImGui::Dummy(ImVec2(0, 20));
        ImGui::Text("Save to images");
        ImGui::SameLine();
        ImGui::TextDisabled("(?)");
        if (ImGui::IsItemHovered()) {
            ImGui::BeginTooltip();
            ImGui::PushTextWrapPos(ImGui::GetFontSize() * 35.0f);
            ImGui::TextUnformatted("Takes a screenshot of of the application window at each Step. Application will "
                                   "not respond for 1-20 seconds during saving.");
            ImGui::PopTextWrapPos();
            ImGui::EndTooltip();
        }
        ImGui::Separator();
        ImGui::Text("Input filename to save");
        ImGui::InputText("##image_fn", image_fn, sizeof image_fn);

        std::string entered = image_fn;
        // The check gets a copy, so the name stored for the export is exactly what was typed. An
        // empty name is not checked and offers no Save button.
        std::string checked = entered;
        if (!entered.empty() && CheckString(checked)) {
            if (ImGui::Button("Save")) {
                if (!save_requested) {
                    image_base_name = entered;
                    save_requested = true;
                }
                ImGui::CloseCurrentPopup();
            }
        } else {
            ImGui::TextWrapped("(%s not permitted)", ILLEGAL_CHARS);
        }
        ImGui::EndPopup();
    } else {
        // ImGui clears this flag when the dialog's close button is used; it must be true again
        // before the dialog can be reopened.
        close_popup = true;
    }
    y_axis_tick = maj_tick == 0 ? 25 : maj_tick == 2 ? 100 : 50;

    ImGui::SameLine();
    if (ImGui::Button("RUN")) {
        animation_running = true;
        // Restarts the clock, so the first step change comes a full timestep after RUN.
        time = glfwGetTime();
    }
    ImGui::SameLine();
    if (ImGui::Button("STOP")) animation_running = false;
    ImGui::SameLine();
    if (ImGui::Button("RESET")) {
        reader.current_step = 1;
        animation_running = false;
    }

    ImGui::Dummy(ImVec2(0, 1));
    ImGui::Dummy(ImVec2(6, 0));
    ImGui::SameLine();
    ImGui::RadioButton("Block", &block_model, 1);
    ImGui::SameLine();
    ImGui::RadioButton("Pixel", &block_model, 0);
    block_mode = block_model != 0;
    ImGui::SameLine();
    ImGui::Checkbox("Grid", &show_grid);
    if (show_grid) {
        ImGui::SameLine();
        ImGui::Text("(unit %.2f g)", static_cast<double>(renderer.unit_mass));
    }
    render_grid = show_grid;
    ImGui::SameLine();
    ImGui::Checkbox("Initial WR outline", &show_wallrock_outline);
    render_wallrock_outline = show_wallrock_outline;

    // At most one step per frame, however long the frame took. Steps count from 1, so the run ends
    // when current_step equals the number of steps.
    if (animation_running && glfwGetTime() - time > static_cast<double>(timestep)) {
        if (reader.current_step < static_cast<int>(reader.steps.size())) {
            ++reader.current_step;
            time = glfwGetTime();
        } else {
            animation_running = false;
        }
    }
}

namespace {

// Encodes and writes images on a worker thread while the main thread draws the next
// step. At most two images wait, so memory stays bounded. The first failure stops it.
class ImageWriter {
public:
    ImageWriter() : worker([this] { Run(); }) {}
    // Joining here covers every way out of the scope: destroying a thread that is still joinable
    // would end the program.
    ~ImageWriter() { Finish(); }

    // False once a write has failed: the export should stop.
    bool Push(std::string path, Screenshot shot) {
        std::unique_lock<std::mutex> lock(mutex);
        // Also wakes on failure, or the main thread would wait for room that the stopped worker no
        // longer makes. Besides the two waiting images, the worker may hold a third.
        room.wait(lock, [this] { return queue.size() < 2 || failed; });
        if (failed) return false;
        queue.emplace_back(std::move(path), std::move(shot));
        ready.notify_one();
        return true;
    }

    // Waits for every queued image; returns the file that failed, or "" when all were written.
    std::string Finish() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Set under the lock, so the worker cannot miss it between testing its condition and
            // going to sleep.
            done = true;
        }
        ready.notify_one();
        // A second call, as from the destructor after an explicit Finish, skips the join. Once
        // joined, failed_path can be read without the lock.
        if (worker.joinable()) worker.join();
        return failed_path;
    }

private:
    void Run() {
        for (;;) {
            std::pair<std::string, Screenshot> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                ready.wait(lock, [this] { return !queue.empty() || done; });
                // `done` alone does not end the loop: images still queued are written first, and
                // the worker leaves when the queue is empty.
                if (queue.empty() || failed) return;
                job = std::move(queue.front());
                queue.pop_front();
            }
            room.notify_one();
            // Runs without the lock, so the main thread can queue the next image while this one is
            // encoded.
            if (!TextureUtil::WritePng(job.first, job.second)) {
                std::lock_guard<std::mutex> lock(mutex);
                failed = true;
                failed_path = job.first;
                queue.clear();
                room.notify_all();
                return;
            }
        }
    }

    std::mutex mutex;
    std::condition_variable ready, room;
    std::deque<std::pair<std::string, Screenshot>> queue;
    bool done = false, failed = false;
    std::string failed_path;
    // Declared last because members are initialised in this order: the thread starts at once and
    // uses the mutex, the conditions and the queue.
    std::thread worker;
};

}  // namespace

void ImGuiOpenGL::SaveModelToImages(std::string name) {
    // Cleared first, so that an early return does not start the export again on the next frame.
    save_requested = false;
    reader.current_step = 1;
    UpdateAndRenderImGuiOnly();
    // The GUI frame just drawn is wiped before the swap, so the window shows a cleared buffer, and
    // the new back buffer is cleared for the first image.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glfwSwapBuffers(window);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    int width = 0, height = 0;
    // Read once, so all images of an export have the same size.
    glfwGetFramebufferSize(window, &width, &height);

    std::error_code ec;
    const std::string cwd = std::filesystem::current_path(ec).string();
    const std::string folder = ExportFolder(cwd, name);
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder)) {
        Elog::Log()->AddLog("\nImages not saved: the folder\n " + folder + "\ncould not be created" +
                                (ec ? " (" + ec.message() + ")." : "."),
                            CriticalError);
        return;
    }

    // Created only after the folder is known to exist, so the early return above starts no thread.
    ImageWriter writer;
    for (int i = 1; i <= static_cast<int>(reader.steps.size()); ++i) {
        reader.current_step = i;
        UpdateAndRenderAnimationOnly();
        UpdateAndRenderImGuiOnly();
        // The back buffer must be read after model and GUI are drawn and before the clear below.
        // There is no swap in this loop, so the window does not follow the steps. Push may wait
        // here for the worker.
        if (!writer.Push(ExportFileName(folder, name, i), TextureUtil::ReadBackBuffer(width, height))) break;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Images may still be queued when the loop ends, so a failure among the last ones is known
    // only after this wait.
    const std::string failed = writer.Finish();
    if (!failed.empty())
        Elog::Log()->AddLog("\nImages not saved: the file\n " + failed + "\ncould not be written. The export stopped.",
                            CriticalError);
}
