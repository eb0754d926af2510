/*
 * Copies RGBA pixels out of an OpenGL framebuffer and turns them into the top-first RGB rows of a
 * Screenshot, either at once or through a queue of pixel buffers. In the queued path Start has a
 * frame copied into a buffer and sets a fence behind the copy; Take polls or waits on the oldest
 * fence, maps that buffer and passes its name to the spare list, where the next Start finds it.
 * Images therefore come back in the order their reads were started. The GL context must be current
 * throughout, for the destructor too.
 */
#include "read_back.h"

#include <glad/gl.h>

#include <cstring>

namespace {

// RGBA rows bottom first to RGB rows top first. The alpha the blending left behind is
// dropped: the window is opaque, and so is the picture of it.
void ToImage(const std::uint8_t* rgba, int width, int height, Screenshot& shot) {
    shot.width = width;
    shot.height = height;
    shot.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        // With a height of 3, output row 0 comes from source row 2 and output row 2 from source
        // row 0.
        const std::uint8_t* src = rgba + static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) * 4;
        std::uint8_t* dst = shot.rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3;
        for (int x = 0; x < width; ++x) {
            dst[3 * x] = src[4 * x];
            dst[3 * x + 1] = src[4 * x + 1];
            dst[3 * x + 2] = src[4 * x + 2];
        }
    }
}

void BindForReading(unsigned int framebuffer) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // The window's framebuffer has no colour attachments and a framebuffer object has no back
    // buffer. The choice is stored in the framebuffer bound for reading, so it follows the bind.
    glReadBuffer(framebuffer == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
}

}  // namespace

Screenshot ReadBackFramebuffer(unsigned int framebuffer, int width, int height) {
    Screenshot shot;
    if (width <= 0 || height <= 0) return shot;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    BindForReading(framebuffer);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    ToImage(rgba.data(), width, height, shot);
    return shot;
}

AsyncReadBack::~AsyncReadBack() {
    for (Read& r : in_flight) {
        glDeleteSync(static_cast<GLsync>(r.fence));
        glDeleteBuffers(1, &r.buffer);
    }
    if (!spare.empty()) glDeleteBuffers(static_cast<GLsizei>(spare.size()), spare.data());
}

void AsyncReadBack::Start(unsigned int framebuffer, int width, int height, int tag) {
    if (width <= 0 || height <= 0) return;
    Read r;
    r.width = width;
    r.height = height;
    r.tag = tag;
    if (!spare.empty()) {
        r.buffer = spare.back();
        spare.pop_back();
    } else {
        glGenBuffers(1, &r.buffer);
    }
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, r.buffer);
    glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(width) * height * 4, nullptr, GL_STREAM_READ);
    BindForReading(framebuffer);
    // With a pack buffer bound, the pointer is an offset into it: null is its start.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    r.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    in_flight.push_back(r);
}

bool AsyncReadBack::Take(Screenshot& shot, int& tag, bool wait) {
    if (in_flight.empty()) return false;
    Read& r = in_flight.front();
    GLsync fence = static_cast<GLsync>(r.fence);
    // The timeout is in nanoseconds, so 5 seconds at most. A wait that runs out goes on to the
    // mapping, which itself blocks until the copy is done.
    const GLenum state = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, wait ? 5'000'000'000ull : 0);
    if (!wait && state == GL_TIMEOUT_EXPIRED) return false;
    glDeleteSync(fence);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, r.buffer);
    const void* pixels = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(r.width) * r.height * 4,
                                          GL_MAP_READ_BIT);
    if (pixels) {
        ToImage(static_cast<const std::uint8_t*>(pixels), r.width, r.height, shot);
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    } else {
        // A failed mapping still uses up the read: the caller gets true, the tag and an empty
        // image.
        shot = Screenshot();
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    tag = r.tag;
    spare.push_back(r.buffer);
    // `r` refers to this element, so its buffer and tag are taken before the pop.
    in_flight.pop_front();
    return true;
}
