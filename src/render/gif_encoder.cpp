// Animated GIF through giflib: each frame quantised to its own 256-colour palette (the
// chamber gains colours as phases appear), looping.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <gif_lib.h>

#include "movie_encoder.h"

namespace {
class GifEncoder : public MovieEncoder {
public:
    ~GifEncoder() override {
        if (gif) EGifCloseFile(gif, nullptr);
    }

    bool Open(const std::string& path, int w, int h, int fps, std::string& error) {
        width = w;
        height = h;
        delay = static_cast<std::uint16_t>(fps > 0 ? (100 + fps / 2) / fps : 10);
        int code = 0;
        // Opened here, not by the library, which would make the file readable by its
        // owner only: a movie gets the permissions any other output gets.
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) {
            error = std::strerror(errno);
            return false;
        }
        errno = 0;
        gif = EGifOpenFileHandle(fd, &code);
        if (!gif) {
            close(fd);
            return Fail(code, error);
        }
        EGifSetGifVersion(gif, true);
        if (EGifPutScreenDesc(gif, width, height, 8, 0, nullptr) == GIF_ERROR) return Fail(gif->Error, error);
        // Loop for ever (the application extension every viewer honours).
        const GifByteType loop[3] = {1, 0, 0};
        if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
            EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_ERROR ||
            EGifPutExtensionBlock(gif, 3, loop) == GIF_ERROR || EGifPutExtensionTrailer(gif) == GIF_ERROR)
            return Fail(gif->Error, error);
        const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        red.resize(n);
        green.resize(n);
        blue.resize(n);
        indices.resize(n);
        return true;
    }

    bool Add(const Screenshot& shot, std::string& error) override {
        if (shot.width < width || shot.height < height) {
            error = "a frame is smaller than the movie";
            return false;
        }
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = shot.rgb.data() + static_cast<std::size_t>(y) * 3 * static_cast<std::size_t>(shot.width);
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
            for (int x = 0; x < width; ++x) {
                red[at + static_cast<std::size_t>(x)] = row[3 * x];
                green[at + static_cast<std::size_t>(x)] = row[3 * x + 1];
                blue[at + static_cast<std::size_t>(x)] = row[3 * x + 2];
            }
        }
        int colours = 256;
        GifColorType palette[256];
        if (GifQuantizeBuffer(static_cast<unsigned>(width), static_cast<unsigned>(height), &colours, red.data(),
                              green.data(), blue.data(), indices.data(), palette) == GIF_ERROR) {
            error = "the frame's colours could not be reduced";
            return false;
        }
        ColorMapObject* map = GifMakeMapObject(256, palette);
        if (!map) {
            error = "not enough memory";
            return false;
        }
        GraphicsControlBlock control;
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.UserInputFlag = false;
        control.DelayTime = delay;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        errno = 0;
        bool ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_ERROR &&
                  EGifPutImageDesc(gif, 0, 0, width, height, false, map) != GIF_ERROR;
        for (int y = 0; ok && y < height; ++y)
            ok = EGifPutLine(gif, indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                             width) != GIF_ERROR;
        const int saved = errno;  // the system's reason for a failed write, kept past the free
        GifFreeMapObject(map);
        errno = saved;
        if (!ok) return Fail(gif->Error, error);
        return true;
    }

    bool Close(std::string& error) override {
        int code = 0;
        errno = 0;
        const int rc = EGifCloseFile(gif, &code);
        gif = nullptr;
        if (rc == GIF_ERROR) return Fail(code, error);
        return true;
    }

private:
    bool Fail(int code, std::string& error) {
        // Write and open failures come from the system; say its reason.
        if ((code == E_GIF_ERR_WRITE_FAILED || code == E_GIF_ERR_DISK_IS_FULL || code == E_GIF_ERR_OPEN_FAILED ||
             code == E_GIF_ERR_CLOSE_FAILED) &&
            errno)
            error = std::strerror(errno);
        else
            error = GifErrorString(code) ? GifErrorString(code) : "GIF error";
        return false;
    }

    GifFileType* gif = nullptr;
    int width = 0, height = 0;
    std::uint16_t delay = 10;
    std::vector<GifByteType> red, green, blue, indices;
};
}  // namespace

std::unique_ptr<MovieEncoder> OpenGif(const std::string& path, int width, int height, int fps, std::string& error) {
    auto encoder = std::make_unique<GifEncoder>();
    if (!encoder->Open(path, width, height, fps, error)) return nullptr;
    return encoder;
}
