/*
 * Gives rendering tests a hidden window with an OpenGL context, either bare with a frame target to
 * draw into or with the whole application running in it. In the bare case a test calls Begin,
 * draws, then reads pixels, which resolves the target first. In the application case SetUp makes
 * the window, OpenApp builds the application on it, and Frames drives it. Decode reads saved
 * images back through outside programs, so they are checked independently of the code that wrote
 * them.
 */
#include "gl_context.h"

#include "input.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "gl_window.h"

GLContext::GLContext(int w, int h) : width(w), height(h) {
    window = CreateHiddenWindow(w, h, "gl test");
    if (!window) return;
    target = std::make_unique<FrameTarget>();
    const float black[3] = {0, 0, 0};
    // samples stays 0 when the target cannot be set up.
    if (target->Begin(w, h, black)) samples = target->Samples();
}

GLContext::~GLContext() {
    // The target goes first because its GL objects can only be deleted while the window's context
    // exists.
    target.reset();
    if (window) glfwDestroyWindow(window);
    glfwTerminate();
}

void GLContext::Begin(float r, float g, float b) {
    const float background[3] = {r, g, b};
    target->Begin(width, height, background);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

std::vector<unsigned char> GLContext::ReadAll() const {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    target->Resolve();
    glFinish();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target->ResolvedFramebuffer());
    // Framebuffer 0 is the window's own and has no colour attachments, so it is read from GL_BACK.
    glReadBuffer(target->ResolvedFramebuffer() ? GL_COLOR_ATTACHMENT0 : GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

glm::vec4 GLContext::Pixel(int x, int y) const {
    unsigned char p[4] = {};
    target->Resolve();
    glFinish();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target->ResolvedFramebuffer());
    glReadBuffer(target->ResolvedFramebuffer() ? GL_COLOR_ATTACHMENT0 : GL_BACK);
    // GL counts rows from the bottom: at height 768, y = 0 reads row 767.
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return glm::vec4(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

int GLContext::ModelX(float x, int w) {
    // floor keeps a point just left of the window outside it: -0.5 gives -1, where a plain cast
    // gives 0.
    return static_cast<int>(std::floor(ChamberFrame(static_cast<float>(w), 0).WindowX(x)));
}

int GLContext::ModelY(float y, int h) {
    return static_cast<int>(std::floor(ChamberFrame(0, static_cast<float>(h)).WindowY(y)));
}

bool Near(const glm::vec4& a, const glm::vec4& b, float tolerance) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
}

void ViewerTest::SetUp() {
    window = CreateHiddenWindow(window_width, window_height, "viewer test");
    ASSERT_NE(window, nullptr) << "no OpenGL 3.3 context";
    old_cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    setenv("XDG_CONFIG_HOME", dir.File("config").c_str(), 1);
}

void ViewerTest::OpenApp(const char* workbook) {
    app = std::make_unique<Application>(window, workbook ? std::vector<std::string>{workbook} : std::vector<std::string>{});
    ASSERT_TRUE(app->ShownRun().Loaded());
}

ImGuiTabBar* MainTabBar() {
    ImGuiContext& g = *GImGui;
    // The pool's map can hold freed slots, for which TryGetMapData returns null.
    for (int n = 0; n < g.TabBars.GetMapSize(); ++n)
        if (ImGuiTabBar* bar = g.TabBars.TryGetMapData(n); bar && bar->Tabs.Size >= 5) return bar;
    return nullptr;
}

std::string ChosenMainTab() {
    const ImGuiTabBar* bar = MainTabBar();
    if (!bar) return "";
    for (const ImGuiTabItem& tab : bar->Tabs)
        if (tab.ID == bar->SelectedTabId) return bar->GetTabName(&tab);
    return "";
}

void ViewerTest::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        Input::UpdateMouse(window);
        // Set after UpdateMouse so that the test's position is the one the frame sees.
        ImGui::GetIO().MousePos = mouse;
        if (app->Frame()) app->Show();
    }
}

void ViewerTest::TearDown() {
    // The application must go while its window and context still exist.
    app.reset();
    // old_cwd is empty when SetUp stopped before changing directory.
    if (!old_cwd.empty()) std::filesystem::current_path(old_cwd);
    if (window) glfwDestroyWindow(window);
    glfwTerminate();
}

Screenshot Decode(const std::string& file) {
    Screenshot shot;
    std::FILE* size = popen(("identify -format '%w %h' '" + file + "'").c_str(), "r");
    if (!size) return shot;
    if (std::fscanf(size, "%d %d", &shot.width, &shot.height) != 2) shot.width = shot.height = 0;
    pclose(size);
    std::FILE* pixels = popen(("convert '" + file + "' -depth 8 rgb:-").c_str(), "r");
    if (!pixels) return shot;
    shot.rgb.resize(static_cast<std::size_t>(shot.width) * shot.height * 3);
    const std::size_t got = std::fread(shot.rgb.data(), 1, shot.rgb.size(), pixels);
    pclose(pixels);
    // A short read leaves rgb empty but keeps width and height.
    if (got != shot.rgb.size()) shot.rgb.clear();
    return shot;
}
