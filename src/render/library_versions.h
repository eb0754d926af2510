#pragma once
// The versions of the libraries the programs run with, for --version and bug reports.

#include <string>

// "GLFW 3.3.8 X11 GLX ..., libavcodec 59.37.100, ...": the libraries as loaded at run
// time (the shared libraries' own version calls), comma-separated.
std::string LibraryVersions();

// What draws in the current OpenGL context: "<version> on <renderer>".
std::string GlDescription();
