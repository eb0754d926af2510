#pragma once
// An OpenGL 3.3 core context without a window or a display server: EGL on Mesa's
// surfaceless platform (a GPU driver where one exists, else the software renderer).
// Frames are drawn into frame targets of their own, exactly as the viewer draws them.

#include <string>

class HeadlessContext {
public:
    HeadlessContext() = default;
    ~HeadlessContext();
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    // Creates the context, makes it current and loads OpenGL; on failure says why.
    bool Create(std::string& error);

private:
    void* display = nullptr;
    void* context = nullptr;
};
