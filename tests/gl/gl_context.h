#pragma once
// A hidden 1366 x 768 window set up as the viewer sets up its own, drawn into as the
// viewer draws its frames: through a multisampled frame target, read back resolved.

#include <glad/gl.h>
#include <GLFW/glfw3.h>

#include <glm/vec4.hpp>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <imgui.h>

#include "application.h"
#include "fixture.h"
#include "frame_target.h"
#include "png_writer.h"

#include "chamber_frame.h"

class GLContext {
public:
    GLContext(int width = 1366, int height = 768);
    ~GLContext();
    bool ok() const { return window != nullptr; }
    // Clears the back buffer and sets the drawing state the viewer uses.
    void Begin(float r = 0, float g = 0, float b = 0);
    // Colour at window pixel (x, y), origin top-left as on screen.
    glm::vec4 Pixel(int x, int y) const;
    // Every pixel, RGBA rows bottom first.
    std::vector<unsigned char> ReadAll() const;
    // The chamber's place in this window, and the window pixel of a model-space point.
    ChamberFrame Frame() const { return ChamberFrame(static_cast<float>(width), static_cast<float>(height)); }
    static int ModelX(float x, int width = 1366);
    static int ModelY(float y, int height = 768);
    glm::vec4 ModelPixel(float x, float y) const { return Pixel(ModelX(x, width), ModelY(y, height)); }

    GLFWwindow* window = nullptr;
    int width, height;

    int samples = 0;  // as granted
    std::unique_ptr<FrameTarget> target;
};

struct ImGuiTabBar;
// The viewer's main tab bar (Load, Varnok Model, ...) in the current GUI context, and the
// name of its chosen tab; null and "" before the first frame.
ImGuiTabBar* MainTabBar();
std::string ChosenMainTab();

// True when two colours differ by at most `tolerance` in every component (alpha ignored).
bool Near(const glm::vec4& a, const glm::vec4& b, float tolerance = 2.5f / 255.0f);

// The viewer's application in a hidden window of the given size, in a temporary working
// directory with a configuration folder of its own (the user's settings never reach a
// test, nor the other way). SetUp opens the window; a test's SetUp writes its workbook
// into `dir` and then calls OpenApp.
class ViewerTest : public ::testing::Test {
protected:
    ViewerTest(int width, int height) : window_width(width), window_height(height) {}
    void SetUp() override;
    void TearDown() override;
    // The application with `workbook` (in the working directory) loaded.
    void OpenApp(const char* workbook = "run.xlsx");
    // Frames as the main loop draws them, the mouse at `mouse` (a hidden window has no
    // pointer of its own).
    void Frames(int n = 3);
    ImVec2 mouse{-1, -1};

    int window_width, window_height;
    fixture::TempDir dir;
    std::filesystem::path old_cwd;
    GLFWwindow* window = nullptr;
    std::unique_ptr<Application> app;
};

// A PNG file decoded by ImageMagick, not by anything of ours: RGB rows top first.
Screenshot Decode(const std::string& file);
