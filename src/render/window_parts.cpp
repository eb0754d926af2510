// GLX's own calls: kept apart from the GL loader, whose header cannot meet GLX's.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#define GLFW_EXPOSE_NATIVE_GLX
#include <GLFW/glfw3native.h>

#include <cstring>

#include "window_parts.h"

namespace {
using CopySubBuffer = void (*)(Display*, GLXDrawable, int, int, int, int);

CopySubBuffer CopyFunction() {
    return reinterpret_cast<CopySubBuffer>(glfwGetProcAddress("glXCopySubBufferMESA"));
}
}  // namespace

bool CanShowParts(GLFWwindow* window, const char* renderer) {
    if (!window || !renderer) return false;
    const bool software = std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe");
    return software && glfwGetGLXContext(window) != nullptr && glfwExtensionSupported("GLX_MESA_copy_sub_buffer") &&
           CopyFunction() != nullptr && glfwGetX11Display() != nullptr;
}

void ShowParts(GLFWwindow* window, const std::vector<PixelBox>& boxes) {
    const CopySubBuffer copy = CopyFunction();
    Display* display = glfwGetX11Display();
    const GLXWindow drawable = glfwGetGLXWindow(window);
    if (!copy || !display || !drawable) return;
    for (const PixelBox& b : boxes)
        if (!b.Empty()) copy(display, drawable, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
    // The copies go out now, not when the next request fills Xlib's buffer.
    XFlush(display);
}
