#include "gl_context.h"

#include <cmath>

#include "gl_window.h"

GLContext::GLContext(int w, int h) : width(w), height(h) {
    window = CreateHiddenWindow(w, h, "gl test");
    if (!window) return;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
}

GLContext::~GLContext() {
    if (window) {
        glDeleteRenderbuffers(1, &color);
        glDeleteFramebuffers(1, &fbo);
        glfwDestroyWindow(window);
    }
    glfwTerminate();
}

void GLContext::Begin(float r, float g, float b) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

glm::vec4 GLContext::Pixel(int x, int y) const {
    unsigned char p[4] = {};
    glFinish();
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return glm::vec4(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

int GLContext::ModelX(float x, int w) {
    return static_cast<int>(std::floor(ChamberFrame(static_cast<float>(w), 0).WindowX(x)));
}

int GLContext::ModelY(float y, int h) {
    return static_cast<int>(std::floor(ChamberFrame(0, static_cast<float>(h)).WindowY(y)));
}

bool Near(const glm::vec4& a, const glm::vec4& b, float tolerance) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
}
