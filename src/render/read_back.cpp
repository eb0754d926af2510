/*
 * Copies drawn frames out of GL, either at once into a Screenshot or through pixel buffers
 * collected later. Start queues a read with a fence behind it in in_flight, and Take maps the
 * oldest one and hands it out as a shared frame. Dropping the last hold on that frame puts its
 * buffer in let_go, which other threads reach too, under its mutex. Reclaim, run first by Start,
 * Take and the destructor, unmaps those buffers into spare.
 */
#include "read_back.h"

#include <glad/gl.h>

#include <cstring>

namespace {

void BindForReading(unsigned int framebuffer) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // Framebuffer 0 has no colour attachments, so its back buffer is named instead.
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
    // The pointer means client memory only while no pixel pack buffer is bound, so the methods
    // below unbind theirs.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    // The alpha the blending left behind is dropped: the window is opaque, and so is the
    // picture of it.
    return ToScreenshot(ReadFrame{width, height, rgba.data()}.Rows());
}

AsyncReadBack::~AsyncReadBack() {
    // Moves returned buffers into spare, so that the last loop deletes them too.
    Reclaim();
    for (Read& r : in_flight) {
        glDeleteSync(static_cast<GLsync>(r.fence));
        glDeleteBuffers(1, &r.buffer.name);
    }
    for (Buffer& b : spare) glDeleteBuffers(1, &b.name);
}

void AsyncReadBack::Reclaim() {
    std::vector<Buffer> done;
    {
        std::lock_guard<std::mutex> lock(let_go->mutex);
        // Swapped out so that no GL call runs under the lock a releasing thread needs.
        done.swap(let_go->buffers);
    }
    for (const Buffer& buffer : done) {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer.name);
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
        spare.push_back(buffer);
    }
    if (!done.empty()) glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

void AsyncReadBack::Start(unsigned int framebuffer, int width, int height, int tag) {
    if (width <= 0 || height <= 0) return;
    Reclaim();
    Read r;
    r.width = width;
    r.height = height;
    r.tag = tag;
    if (!spare.empty()) {
        r.buffer = spare.back();
        spare.pop_back();
    } else {
        glGenBuffers(1, &r.buffer.name);
    }
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, r.buffer.name);
    // A buffer keeps its storage from frame to frame (new storage would fault in anew).
    const long long bytes = static_cast<long long>(width) * height * 4;
    // A new buffer has 0 bytes and so gets storage here; 640 x 480 needs 1,228,800.
    if (r.buffer.bytes != bytes) {
        glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_READ);
        r.buffer.bytes = bytes;
    }
    BindForReading(framebuffer);
    // With a pack buffer bound, null is offset 0 into it.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    r.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Sends the fence off, so that a later poll without waiting can find it signalled.
    glFlush();
    in_flight.push_back(r);
}

bool AsyncReadBack::Take(SharedFrame& frame, int& tag, bool wait) {
    Reclaim();
    if (in_flight.empty()) return false;
    Read& r = in_flight.front();
    GLsync fence = static_cast<GLsync>(r.fence);
    const GLenum state = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, wait ? 5'000'000'000ull : 0);
    // After a waited five seconds (in nanoseconds) run out, the mapping below waits instead.
    if (!wait && state == GL_TIMEOUT_EXPIRED) return false;
    glDeleteSync(fence);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, r.buffer.name);
    const void* pixels = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(r.width) * r.height * 4,
                                          GL_MAP_READ_BIT);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    tag = r.tag;
    if (pixels) {
        // The frame is the mapped buffer: its last holder, on whatever thread, hands the
        // buffer back to be unmapped here.
        auto* read = new ReadFrame{r.width, r.height, static_cast<const std::uint8_t*>(pixels)};
        // Weak, so a frame that outlives this object finds let_go gone and frees only its
        // ReadFrame.
        std::weak_ptr<LetGo> back = let_go;
        const Buffer buffer = r.buffer;
        frame = std::shared_ptr<const ReadFrame>(read, [back, buffer](const ReadFrame* done) {
            delete done;
            if (const std::shared_ptr<LetGo> to = back.lock()) {
                std::lock_guard<std::mutex> lock(to->mutex);
                to->buffers.push_back(buffer);
            }
        });
    } else {
        frame.reset();
        // Never mapped, so it skips Reclaim; the read still counts as taken, with its tag and a
        // null frame.
        spare.push_back(r.buffer);
    }
    in_flight.pop_front();
    return true;
}
