/*
 * Builds the context in a fixed chain: find the surfaceless platform, open and initialise a
 * display, choose the desktop OpenGL API, pick a configuration, create the context, make it
 * current, then load the GL functions. Each step needs the one before it, and the first that fails
 * writes its reason to the caller's string and returns false. Whatever was made by then stays in
 * the two members, and the destructor releases it.
 */
#include "headless_context.h"

#include <glad/gl.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace {
// eglGetError reports the last EGL call on this thread and resets the code, so this has to run
// straight after the call that failed.
const char* EglError() {
    switch (eglGetError()) {
    case EGL_NOT_INITIALIZED: return "EGL is not initialised";
    case EGL_BAD_ALLOC: return "out of resources";
    case EGL_BAD_ATTRIBUTE: return "bad attribute";
    case EGL_BAD_CONFIG: return "no matching configuration";
    case EGL_BAD_CONTEXT: return "bad context";
    case EGL_BAD_DISPLAY: return "bad display";
    case EGL_BAD_MATCH: return "the context does not match";
    default: return "EGL error";
    }
}

GLADapiproc Load(const char* name) { return reinterpret_cast<GLADapiproc>(eglGetProcAddress(name)); }
}  // namespace

// The context is released from the thread first, because EGL puts off destroying one that is still
// current.
HeadlessContext::~HeadlessContext() {
    if (display) {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context) eglDestroyContext(display, context);
        eglTerminate(display);
    }
}

bool HeadlessContext::Create(std::string& error) {
    // Asked without a display, EGL lists its client extensions, or returns null when it cannot.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!extensions || !std::strstr(extensions, "EGL_MESA_platform_surfaceless")) {
        error = "no OpenGL without a display: EGL's surfaceless platform is missing (install Mesa's EGL)";
        return false;
    }
    auto get_platform_display =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!get_platform_display) {
        error = "EGL cannot open a platform display";
        return false;
    }
    display = get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (!display || !eglInitialize(display, &major, &minor)) {
        error = std::string("EGL could not be initialised (") + EglError() + ")";
        // A display that was never initialised must not reach eglTerminate, so the destructor is
        // made to skip it.
        display = nullptr;
        return false;
    }
    // eglCreateContext follows the API bound to the thread, which is OpenGL ES until this call.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = "EGL offers no desktop OpenGL";
        return false;
    }
    const EGLint config_attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // Surfaceless drawing needs no surface; a configuration is only a context's format.
    if (!eglChooseConfig(display, config_attributes, &config, 1, &configs) || configs < 1) {
        // The second try drops the pbuffer and 8-bit colour demands. If that finds nothing too,
        // eglCreateContext gets a null configuration and decides itself.
        const EGLint any[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        if (!eglChooseConfig(display, any, &config, 1, &configs) || configs < 1) config = nullptr;
    }
    const EGLint context_attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                         EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, context_attributes);
    if (!context) {
        error = std::string("no OpenGL 3.3 core context without a display (") + EglError() + ")";
        return false;
    }
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        error = std::string("the OpenGL context cannot be used without a surface (") + EglError() + ")";
        return false;
    }
    if (!gladLoadGL(Load)) {
        error = "OpenGL could not be loaded";
        return false;
    }
    return true;
}

