#pragma once
// Windows with an OpenGL 3.3 core context, and the drawing state the viewer works in.

struct GLFWwindow;

// The samples a pixel the viewer draws its frames with: one, as the chamber is drawn at
// exact coverage (each pixel takes the share of each shape over it) and the GUI smooths
// its own edges.
constexpr int kViewerSamples = 0;

// Initialises GLFW, creates a window with the viewer's hints (OpenGL 3.3 core,
// resizable), makes its context current and loads OpenGL.
// Returns null (and leaves GLFW terminated) when any of it fails. The viewer, the GL
// tests and the benchmarks all create their window here, so that what is tested and
// measured is what ships.
GLFWwindow* CreateViewerWindow(int width, int height, const char* title, bool visible);
inline GLFWwindow* CreateHiddenWindow(int width, int height, const char* title) {
    return CreateViewerWindow(width, height, title, false);
}

// The monitor's content scale for the window (1 on an ordinary screen), within 1..4.
float ContentScale(GLFWwindow* window);

// The samples per pixel of the bound framebuffer (0 without multisampling).
int FramebufferSamples();

// Blending on and no depth test, as the viewer draws; the framebuffer's size as the viewport.
void SetViewerDrawState(int width, int height);

// Starts a frame: the viewport of the whole framebuffer, cleared to the background.
// From column `from` on (0: all of it): what lies left of it is drawn over in full.
void BeginFrame(int width, int height, const float background[3], int from = 0);

// Waits until everything asked of the GL so far is drawn (for timing).
void FinishDrawing();
