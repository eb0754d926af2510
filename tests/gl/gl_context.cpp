#include "gl_context.h"

#include <cmath>

#include "gl_window.h"

GLContext::GLContext(int w, int h) : width(w), height(h) {
    window = CreateHiddenWindow(w, h, "gl test");
    if (!window) return;
    target = std::make_unique<FrameTarget>();
    const float black[3] = {0, 0, 0};
    if (target->Begin(w, h, black)) samples = target->Samples();
}

GLContext::~GLContext() {
    target.reset();
    if (window) glfwDestroyWindow(window);
    glfwTerminate();
}

void GLContext::Begin(float r, float g, float b) {
    const float background[3] = {r, g, b};
    target->Begin(width, height, background);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

std::vector<unsigned char> GLContext::ReadAll() const {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    target->Resolve();
    glFinish();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target->ResolvedFramebuffer());
    glReadBuffer(target->ResolvedFramebuffer() ? GL_COLOR_ATTACHMENT0 : GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

glm::vec4 GLContext::Pixel(int x, int y) const {
    unsigned char p[4] = {};
    target->Resolve();
    glFinish();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target->ResolvedFramebuffer());
    glReadBuffer(target->ResolvedFramebuffer() ? GL_COLOR_ATTACHMENT0 : GL_BACK);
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
