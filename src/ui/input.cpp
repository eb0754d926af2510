#include "input.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <iterator>

namespace {
// A press released again before the next frame still counts as one frame down, and
// two presses within one frame (a double-click on a busy machine) are shown as down,
// up, down over the next frames, so that neither is lost.
int g_MousePresses[5] = {0, 0, 0, 0, 0};   // presses the GUI has not seen yet
bool g_MouseShownPress[5] = {false, false, false, false, false};

constexpr int kKeysDown = static_cast<int>(sizeof(ImGuiIO::KeysDown) / sizeof(ImGuiIO::KeysDown[0]));

// A key pressed and released before the next frame stays down for that one frame, so a
// quick tap (Escape above all) is never lost: the release waits for the frame to pass.
bool g_KeyJustPressed[kKeysDown] = {};
bool g_KeyReleaseWaiting[kKeysDown] = {};
bool g_KeyReleaseAfterFrame[kKeysDown] = {};

// Presses of each key (the system's repeats of a held key included) since the last frame,
// and those the present frame reads: keys pressed faster than frames come are counted,
// not merged into one.
int g_KeyPressesPending[kKeysDown] = {};
int g_KeyPressesInFrame[kKeysDown] = {};
constexpr int kMostPresses = 1000;

// Input seen since the main loop last asked, and the frames it still draws without
// waiting afterwards.
bool g_Activity = false;
int g_SettleFrames = 0;

bool KeyDown(const ImGuiIO& io, int key) { return key >= 0 && key < kKeysDown && io.KeysDown[key]; }
}  // namespace

namespace Input {

void SetKeyMap(ImGuiIO& io) {
    // A new GUI context starts with no presses of an earlier one.
    std::fill(std::begin(g_KeyPressesPending), std::end(g_KeyPressesPending), 0);
    std::fill(std::begin(g_KeyPressesInFrame), std::end(g_KeyPressesInFrame), 0);
    io.KeyMap[ImGuiKey_Tab] = GLFW_KEY_TAB;
    io.KeyMap[ImGuiKey_LeftArrow] = GLFW_KEY_LEFT;
    io.KeyMap[ImGuiKey_RightArrow] = GLFW_KEY_RIGHT;
    io.KeyMap[ImGuiKey_UpArrow] = GLFW_KEY_UP;
    io.KeyMap[ImGuiKey_DownArrow] = GLFW_KEY_DOWN;
    io.KeyMap[ImGuiKey_PageUp] = GLFW_KEY_PAGE_UP;
    io.KeyMap[ImGuiKey_PageDown] = GLFW_KEY_PAGE_DOWN;
    io.KeyMap[ImGuiKey_Home] = GLFW_KEY_HOME;
    io.KeyMap[ImGuiKey_End] = GLFW_KEY_END;
    io.KeyMap[ImGuiKey_Insert] = GLFW_KEY_INSERT;
    io.KeyMap[ImGuiKey_Delete] = GLFW_KEY_DELETE;
    io.KeyMap[ImGuiKey_Backspace] = GLFW_KEY_BACKSPACE;
    io.KeyMap[ImGuiKey_Space] = GLFW_KEY_SPACE;
    io.KeyMap[ImGuiKey_Enter] = GLFW_KEY_ENTER;
    io.KeyMap[ImGuiKey_Escape] = GLFW_KEY_ESCAPE;
    io.KeyMap[ImGuiKey_A] = GLFW_KEY_A;
    io.KeyMap[ImGuiKey_C] = GLFW_KEY_C;
    io.KeyMap[ImGuiKey_V] = GLFW_KEY_V;
    io.KeyMap[ImGuiKey_X] = GLFW_KEY_X;
    io.KeyMap[ImGuiKey_Y] = GLFW_KEY_Y;
    io.KeyMap[ImGuiKey_Z] = GLFW_KEY_Z;
    // ImGuiKey_KeyPadEnter stays unmapped: keypad Enter does not confirm text input.
}

void SetUpInput(GLFWwindow* window, ImGuiIO& io) {
    io.SetClipboardTextFn = SetClipboardText;
    io.ClipboardUserData = window;
    io.GetClipboardTextFn = GetClipboardText;
    glfwSetFramebufferSizeCallback(window, framebufferSizeCallback);
    glfwSetKeyCallback(window, keyCallback);
    glfwSetMouseButtonCallback(window, MouseButtonCallback);
    glfwSetCursorPosCallback(window, CursorPosCallback);
    glfwSetScrollCallback(window, MouseScrollCallback);
    glfwSetCharCallback(window, CharCallback);
}

// The frame sets the viewport from the framebuffer size; the GUI needs the sizes here.
void framebufferSizeCallback(GLFWwindow* window, int /*width*/, int /*height*/) {
    g_Activity = true;
    ImGuiIO& io = ImGui::GetIO();
    int w = 0, h = 0, fw = 0, fh = 0;
    glfwGetWindowSize(window, &w, &h);
    glfwGetFramebufferSize(window, &fw, &fh);
    io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
    io.DisplayFramebufferScale = ImVec2(w > 0 ? static_cast<float>(fw) / static_cast<float>(w) : 0.0f,
                                        h > 0 ? static_cast<float>(fh) / static_cast<float>(h) : 0.0f);
}

void keyCallback(GLFWwindow* /*window*/, int key, int /*scancode*/, int action, int /*mods*/) {
    g_Activity = true;
    ImGuiIO& io = ImGui::GetIO();
    if (key >= 0 && key < kKeysDown) {
        if (action == GLFW_PRESS || action == GLFW_REPEAT)
            g_KeyPressesPending[key] = std::min(g_KeyPressesPending[key] + 1, kMostPresses);
        if (action == GLFW_PRESS) {
            io.KeysDown[key] = true;
            g_KeyJustPressed[key] = true;
            g_KeyReleaseWaiting[key] = g_KeyReleaseAfterFrame[key] = false;
        }
        if (action == GLFW_RELEASE) {
            // Modifiers are read with other input at once; they are not held over.
            const bool modifier = key >= GLFW_KEY_LEFT_SHIFT && key <= GLFW_KEY_RIGHT_SUPER;
            if (g_KeyJustPressed[key] && !modifier) g_KeyReleaseWaiting[key] = true;
            else io.KeysDown[key] = false;
        }
    }
    io.KeyCtrl = KeyDown(io, GLFW_KEY_LEFT_CONTROL) || KeyDown(io, GLFW_KEY_RIGHT_CONTROL);
    io.KeyShift = KeyDown(io, GLFW_KEY_LEFT_SHIFT) || KeyDown(io, GLFW_KEY_RIGHT_SHIFT);
    io.KeyAlt = KeyDown(io, GLFW_KEY_LEFT_ALT) || KeyDown(io, GLFW_KEY_RIGHT_ALT);
    io.KeySuper = KeyDown(io, GLFW_KEY_LEFT_SUPER) || KeyDown(io, GLFW_KEY_RIGHT_SUPER);
}

void MouseButtonCallback(GLFWwindow* /*window*/, int button, int action, int /*mods*/) {
    g_Activity = true;
    if (action == GLFW_PRESS && button >= 0 && button < 5) g_MousePresses[button] = std::min(g_MousePresses[button] + 1, 3);
}

void CursorPosCallback(GLFWwindow* /*window*/, double /*x*/, double /*y*/) { g_Activity = true; }

int KeyPresses(int key) { return key >= 0 && key < kKeysDown ? g_KeyPressesInFrame[key] : 0; }

bool TakeActivity(int frames) {
    if (g_Activity) {
        g_Activity = false;
        g_SettleFrames = frames;
    }
    if (g_SettleFrames <= 0) return false;
    --g_SettleFrames;
    return true;
}

void MouseScrollCallback(GLFWwindow* /*window*/, double x_offset, double y_offset) {
    g_Activity = true;
    ImGuiIO& io = ImGui::GetIO();
    io.MouseWheelH += static_cast<float>(x_offset);
    io.MouseWheel += static_cast<float>(y_offset);
}

void CharCallback(GLFWwindow* /*window*/, unsigned int codepoint) {
    g_Activity = true;
    if (codepoint > 0 && codepoint <= 0xFFFF) ImGui::GetIO().AddInputCharacter(codepoint);
}

const char* GetClipboardText(void* user_data) {
    return glfwGetClipboardString(static_cast<GLFWwindow*>(user_data));
}

void SetClipboardText(void* user_data, const char* text) {
    glfwSetClipboardString(static_cast<GLFWwindow*>(user_data), text);
}

void UpdateMouse(GLFWwindow* window) {  // and the keys: once per frame, before it
    ImGuiIO& io = ImGui::GetIO();
    for (int k = 0; k < kKeysDown; ++k) {
        g_KeyPressesInFrame[k] = g_KeyPressesPending[k];
        g_KeyPressesPending[k] = 0;
        if (g_KeyReleaseAfterFrame[k]) io.KeysDown[k] = false;
        g_KeyReleaseAfterFrame[k] = g_KeyReleaseWaiting[k];
        g_KeyReleaseWaiting[k] = false;
        g_KeyJustPressed[k] = false;
    }
    for (int i = 0; i < 5; ++i) {
        if (g_MouseShownPress[i] && g_MousePresses[i] > 0) {
            io.MouseDown[i] = false;  // the release between two presses
            g_MouseShownPress[i] = false;
        } else if (g_MousePresses[i] > 0) {
            io.MouseDown[i] = true;
            --g_MousePresses[i];
            g_MouseShownPress[i] = true;
        } else {
            io.MouseDown[i] = glfwGetMouseButton(window, i) != 0;
            g_MouseShownPress[i] = false;
        }
    }
    const ImVec2 previous = io.MousePos;
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    if (glfwGetWindowAttrib(window, GLFW_FOCUSED)) {
        if (io.WantSetMousePos) {
            glfwSetCursorPos(window, static_cast<double>(previous.x), static_cast<double>(previous.y));
        } else {
            double x = 0, y = 0;
            glfwGetCursorPos(window, &x, &y);
            io.MousePos = ImVec2(static_cast<float>(x), static_cast<float>(y));
        }
    }
}

}  // namespace Input
