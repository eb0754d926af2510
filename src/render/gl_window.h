#pragma once
// Windows with an OpenGL 3.3 core context, and the drawing state the viewer works in.

struct GLFWwindow;

// Initialises GLFW, creates a window with the viewer's context hints, makes its context
// current and loads OpenGL. Returns null (and leaves GLFW terminated) when any of it
// fails. A hidden window serves the GL tests and the benchmarks.
GLFWwindow* CreateHiddenWindow(int width, int height, const char* title);

// Loads the OpenGL functions of the current context.
bool LoadGL();

// Blending and depth test as the viewer draws; the framebuffer's size as the viewport.
void SetViewerDrawState(int width, int height);

// Starts a frame: the viewport of the whole framebuffer, cleared to the background.
void BeginFrame(int width, int height, const float background[3]);
