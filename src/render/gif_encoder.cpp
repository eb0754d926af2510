// Animated GIF through giflib, looping; each frame with a 256-colour palette of its own
// (the chamber gains colours as phases appear). The palette holds the frame's colours
// exactly, most used first: the flat phase colours are the key's, never shifted or
// dithered; only a frame of more than 256 colours (the soft edges of text) has its
// rarest drawn in the nearest colour kept.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>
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
        indices.resize(n);
        return true;
    }

    bool Add(const Screenshot& shot, std::string& error) override {
        if (shot.width < width || shot.height < height) {
            error = "a frame is smaller than the movie";
            return false;
        }
        GifColorType palette[256];
        MakePalette(shot, palette);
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
    static std::uint32_t Rgb(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2]; }

    // The frame's palette and each pixel's index into it.
    void MakePalette(const Screenshot& shot, GifColorType palette[256]) {
        counts.clear();
        // Runs of one colour (most of a chamber) are looked up once.
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = shot.rgb.data() + static_cast<std::size_t>(y) * 3 * static_cast<std::size_t>(shot.width);
            for (int x = 0; x < width;) {
                const std::uint32_t c = Rgb(row + 3 * x);
                int end = x + 1;
                while (end < width && Rgb(row + 3 * end) == c) ++end;
                counts[c] += static_cast<std::uint32_t>(end - x);
                x = end;
            }
        }
        std::vector<std::pair<std::uint32_t, std::uint32_t>> by_use(counts.begin(), counts.end());  // colour, count
        const std::size_t kept = std::min<std::size_t>(256, by_use.size());
        std::partial_sort(by_use.begin(), by_use.begin() + static_cast<std::ptrdiff_t>(kept), by_use.end(),
                          [](const auto& a, const auto& b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
        std::unordered_map<std::uint32_t, GifByteType>& index = index_of;
        index.clear();
        for (std::size_t i = 0; i < 256; ++i) {
            const std::uint32_t c = i < kept ? by_use[i].first : 0;
            palette[i] = {static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8), static_cast<GifByteType>(c)};
            if (i < kept) index[c] = static_cast<GifByteType>(i);
        }
        // The colours left over: each to its nearest kept colour, found once.
        for (std::size_t i = kept; i < by_use.size(); ++i) {
            const std::uint32_t c = by_use[i].first;
            long best = -1;
            GifByteType best_index = 0;
            for (std::size_t k = 0; k < kept; ++k) {
                const long dr = static_cast<long>(c >> 16 & 255) - palette[k].Red;
                const long dg = static_cast<long>(c >> 8 & 255) - palette[k].Green;
                const long db = static_cast<long>(c & 255) - palette[k].Blue;
                const long d = dr * dr + dg * dg + db * db;
                if (best < 0 || d < best) {
                    best = d;
                    best_index = static_cast<GifByteType>(k);
                }
            }
            index[c] = best_index;
        }
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = shot.rgb.data() + static_cast<std::size_t>(y) * 3 * static_cast<std::size_t>(shot.width);
            GifByteType* out = indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
            for (int x = 0; x < width;) {
                const std::uint32_t c = Rgb(row + 3 * x);
                const GifByteType i = index[c];
                for (; x < width && Rgb(row + 3 * x) == c; ++x) out[x] = i;
            }
        }
    }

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
    std::vector<GifByteType> indices;
    std::unordered_map<std::uint32_t, std::uint32_t> counts;    // a frame's colours, by use
    std::unordered_map<std::uint32_t, GifByteType> index_of;  // its palette index of each
};
}  // namespace

std::unique_ptr<MovieEncoder> OpenGif(const std::string& path, int width, int height, int fps, std::string& error) {
    auto encoder = std::make_unique<GifEncoder>();
    if (!encoder->Open(path, width, height, fps, error)) return nullptr;
    return encoder;
}
