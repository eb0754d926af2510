#pragma once
// Feeds GLFW window events and the clipboard to the GUI's input state, and samples
// the mouse once per frame.

struct GLFWwindow;
struct ImGuiIO;

namespace Input {

// The window's events feed the GUI context of `io`, which keeps its own input state
// (made here, or by SetKeyMap) until ShutDown.
void SetUpInput(GLFWwindow* window, ImGuiIO& io);
// Frees the input state of the GUI context of `io`: before the context is destroyed.
void ShutDown(ImGuiIO& io);
// Installs the GUI key map (GUI key -> GLFW key code) of a new GUI context, with no key
// presses counted yet.
void SetKeyMap(ImGuiIO& io);

void framebufferSizeCallback(GLFWwindow* window, int width, int height);
void keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);
void MouseButtonCallback(GLFWwindow* window, int button, int action, int mods);
void CursorPosCallback(GLFWwindow* window, double x, double y);
void MouseScrollCallback(GLFWwindow* window, double x_offset, double y_offset);
void CharCallback(GLFWwindow* window, unsigned int codepoint);

const char* GetClipboardText(void* user_data);
void SetClipboardText(void* user_data, const char* text);

void UpdateMouse(GLFWwindow* window);
// How often a key (a GLFW key code) was pressed before this frame, the system's repeats
// of a held key included: every press counts, however quickly they came.
int KeyPresses(int key);

// True for `frames` calls after any input arrived (the GUI takes a few frames to
// settle after a change), false once the window has been quiet that long.
bool TakeActivity(int frames);

}  // namespace Input
