#pragma once
// A hidden window with an OpenGL 3.3 core context, for the GL tests and the benchmarks.

struct GLFWwindow;

// Initialises GLFW, creates the window, makes its context current and loads OpenGL.
// Returns null (and leaves GLFW terminated) when any of it fails.
GLFWwindow* CreateHiddenWindow(int width, int height, const char* title);
