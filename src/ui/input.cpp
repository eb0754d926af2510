#include "input.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>


namespace {
constexpr int kKeysDown = static_cast<int>(sizeof(ImGuiIO::KeysDown) / sizeof(ImGuiIO::KeysDown[0]));
constexpr int kMostPresses = 1000;

// What input has arrived between frames, kept in the GUI context it feeds (as a platform
// backend keeps its data), so that contexts never share presses.
struct InputState {
    // A press released again before the next frame still counts as one frame down, and
    // two presses within one frame (a double-click on a busy machine) are shown as down,
    // up, down over the next frames, so that neither is lost.
    int mouse_presses[5] = {0, 0, 0, 0, 0};  // presses the GUI has not seen yet
    bool mouse_shown_press[5] = {false, false, false, false, false};
    // A key pressed and released before the next frame stays down for that one frame, so
    // a quick tap (Escape above all) is never lost: the release waits for the frame to pass.
    bool key_just_pressed[kKeysDown] = {};
    bool key_release_waiting[kKeysDown] = {};
    bool key_release_after_frame[kKeysDown] = {};
    // Presses of each key (the system's repeats of a held key included) since the last
    // frame, and those the present frame reads: keys pressed faster than frames come are
    // counted, not merged into one.
    int key_presses_pending[kKeysDown] = {};
    int key_presses_in_frame[kKeysDown] = {};
    // Input seen since the main loop last asked, and the frames it still draws without
    // waiting afterwards.
    bool activity = false;
    int settle_frames = 0;
};

// The current GUI context's state (made with it by SetKeyMap or SetUpInput); contexts
// that draw pictures have none and see no input.
InputState* State() {
    return ImGui::GetCurrentContext() ? static_cast<InputState*>(ImGui::GetIO().BackendPlatformUserData) : nullptr;
}
InputState& MadeState(ImGuiIO& io) {
    if (!io.BackendPlatformUserData) io.BackendPlatformUserData = new InputState();
    return *static_cast<InputState*>(io.BackendPlatformUserData);
}

bool KeyDown(const ImGuiIO& io, int key) { return key >= 0 && key < kKeysDown && io.KeysDown[key]; }
}  // namespace

namespace Input {

void SetKeyMap(ImGuiIO& io) {
    // A new GUI context starts with no presses of an earlier one.
    MadeState(io) = InputState();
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

void ShutDown(ImGuiIO& io) {
    delete static_cast<InputState*>(io.BackendPlatformUserData);
    io.BackendPlatformUserData = nullptr;
}

void SetUpInput(GLFWwindow* window, ImGuiIO& io) {
    MadeState(io);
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
    if (InputState* state = State()) state->activity = true;
    ImGuiIO& io = ImGui::GetIO();
    int w = 0, h = 0, fw = 0, fh = 0;
    glfwGetWindowSize(window, &w, &h);
    glfwGetFramebufferSize(window, &fw, &fh);
    io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
    io.DisplayFramebufferScale = ImVec2(w > 0 ? static_cast<float>(fw) / static_cast<float>(w) : 0.0f,
                                        h > 0 ? static_cast<float>(fh) / static_cast<float>(h) : 0.0f);
}

void keyCallback(GLFWwindow* /*window*/, int key, int /*scancode*/, int action, int /*mods*/) {
    InputState* state = State();
    if (!state) return;
    state->activity = true;
    ImGuiIO& io = ImGui::GetIO();
    if (key >= 0 && key < kKeysDown) {
        if (action == GLFW_PRESS || action == GLFW_REPEAT)
            state->key_presses_pending[key] = std::min(state->key_presses_pending[key] + 1, kMostPresses);
        if (action == GLFW_PRESS) {
            io.KeysDown[key] = true;
            state->key_just_pressed[key] = true;
            state->key_release_waiting[key] = state->key_release_after_frame[key] = false;
        }
        if (action == GLFW_RELEASE) {
            // Modifiers are read with other input at once; they are not held over.
            const bool modifier = key >= GLFW_KEY_LEFT_SHIFT && key <= GLFW_KEY_RIGHT_SUPER;
            if (state->key_just_pressed[key] && !modifier) state->key_release_waiting[key] = true;
            else io.KeysDown[key] = false;
        }
    }
    io.KeyCtrl = KeyDown(io, GLFW_KEY_LEFT_CONTROL) || KeyDown(io, GLFW_KEY_RIGHT_CONTROL);
    io.KeyShift = KeyDown(io, GLFW_KEY_LEFT_SHIFT) || KeyDown(io, GLFW_KEY_RIGHT_SHIFT);
    io.KeyAlt = KeyDown(io, GLFW_KEY_LEFT_ALT) || KeyDown(io, GLFW_KEY_RIGHT_ALT);
    io.KeySuper = KeyDown(io, GLFW_KEY_LEFT_SUPER) || KeyDown(io, GLFW_KEY_RIGHT_SUPER);
}

void MouseButtonCallback(GLFWwindow* /*window*/, int button, int action, int /*mods*/) {
    InputState* state = State();
    if (!state) return;
    state->activity = true;
    if (action == GLFW_PRESS && button >= 0 && button < 5)
        state->mouse_presses[button] = std::min(state->mouse_presses[button] + 1, 3);
}

void CursorPosCallback(GLFWwindow* /*window*/, double /*x*/, double /*y*/) {
    if (InputState* state = State()) state->activity = true;
}

int KeyPresses(int key) {
    const InputState* state = State();
    return state && key >= 0 && key < kKeysDown ? state->key_presses_in_frame[key] : 0;
}

bool TakeActivity(int frames) {
    InputState* state = State();
    if (!state) return false;
    if (state->activity) {
        state->activity = false;
        state->settle_frames = frames;
    }
    if (state->settle_frames <= 0) return false;
    --state->settle_frames;
    return true;
}

void MouseScrollCallback(GLFWwindow* /*window*/, double x_offset, double y_offset) {
    InputState* state = State();
    if (!state) return;
    state->activity = true;
    ImGuiIO& io = ImGui::GetIO();
    io.MouseWheelH += static_cast<float>(x_offset);
    io.MouseWheel += static_cast<float>(y_offset);
}

void CharCallback(GLFWwindow* /*window*/, unsigned int codepoint) {
    InputState* state = State();
    if (!state) return;
    state->activity = true;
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
    InputState& state = MadeState(io);
    for (int k = 0; k < kKeysDown; ++k) {
        state.key_presses_in_frame[k] = state.key_presses_pending[k];
        state.key_presses_pending[k] = 0;
        if (state.key_release_after_frame[k]) io.KeysDown[k] = false;
        state.key_release_after_frame[k] = state.key_release_waiting[k];
        state.key_release_waiting[k] = false;
        state.key_just_pressed[k] = false;
    }
    for (int i = 0; i < 5; ++i) {
        if (state.mouse_shown_press[i] && state.mouse_presses[i] > 0) {
            io.MouseDown[i] = false;  // the release between two presses
            state.mouse_shown_press[i] = false;
        } else if (state.mouse_presses[i] > 0) {
            io.MouseDown[i] = true;
            --state.mouse_presses[i];
            state.mouse_shown_press[i] = true;
        } else {
            io.MouseDown[i] = glfwGetMouseButton(window, i) != 0;
            state.mouse_shown_press[i] = false;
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
