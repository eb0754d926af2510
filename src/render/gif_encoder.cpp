// Animated GIF through giflib, looping; each frame with a 256-colour palette of its own
// (the chamber gains colours as phases appear). The palette holds the frame's colours
// exactly, most used first: the flat phase colours are the key's, never shifted or
// dithered; only a frame of more than 256 colours (the soft edges of text) has its
// rarest drawn in the nearest colour kept.
//
// Each frame stands alone in the file (its own palette, its own compressed pixels), so
// frames are compressed on several threads at once, each into memory by a giflib stream
// of its own, and their bytes go into the file in order.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include <gif_lib.h>

#include "movie_encoder.h"
#include "work_queue.h"

namespace {

std::string GifFailure(int code) {
    // Write and open failures come from the system; say its reason.
    if ((code == E_GIF_ERR_WRITE_FAILED || code == E_GIF_ERR_DISK_IS_FULL || code == E_GIF_ERR_OPEN_FAILED ||
         code == E_GIF_ERR_CLOSE_FAILED) &&
        errno)
        return std::strerror(errno);
    return GifErrorString(code) ? GifErrorString(code) : "GIF error";
}

// Where a giflib stream's bytes go: appended to `bytes`, or dropped (the trailer of a
// frame's own stream).
struct MemorySink {
    std::vector<std::uint8_t>* bytes = nullptr;
};
int ToMemory(GifFileType* gif, const GifByteType* data, int length) {
    auto* sink = static_cast<MemorySink*>(gif->UserData);
    // Nothing may be thrown through the library.
    try {
        if (sink->bytes) sink->bytes->insert(sink->bytes->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return 0;
    }
    return length;
}

// The file's bytes, written whole: false (errno set) when the system would not take them.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}
// The movie's file. A failed write is remembered: the library does not check the one of
// its trailer.
struct FileSink {
    int fd = -1;
    int failure = 0;  // the errno of the first failed write
};
int ToFile(GifFileType* gif, const GifByteType* data, int length) {
    auto* sink = static_cast<FileSink*>(gif->UserData);
    if (WriteAll(sink->fd, data, static_cast<std::size_t>(length))) return length;
    if (!sink->failure) sink->failure = errno;
    return 0;
}

// What a thread needs to prepare a frame, kept from frame to frame.
struct Scratch {
    std::vector<GifByteType> indices;
    std::unordered_map<std::uint32_t, std::uint32_t> counts;   // a frame's colours, by use
    std::unordered_map<std::uint32_t, GifByteType> index_of;  // its palette index of each
};

std::uint32_t Rgb(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2]; }

// The frame's palette and each pixel's index into it.
void MakePalette(const PixelRows& rows, int width, int height, Scratch& s, GifColorType palette[256]) {
    const int step = rows.channels;
    s.counts.clear();
    // Runs of one colour (most of a chamber) are looked up once.
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rows.Row(y);
        for (int x = 0; x < width;) {
            const std::uint32_t c = Rgb(row + step * x);
            int end = x + 1;
            while (end < width && Rgb(row + step * end) == c) ++end;
            s.counts[c] += static_cast<std::uint32_t>(end - x);
            x = end;
        }
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> by_use(s.counts.begin(), s.counts.end());  // colour, count
    const std::size_t kept = std::min<std::size_t>(256, by_use.size());
    std::partial_sort(by_use.begin(), by_use.begin() + static_cast<std::ptrdiff_t>(kept), by_use.end(),
                      [](const auto& a, const auto& b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
    s.index_of.clear();
    for (std::size_t i = 0; i < 256; ++i) {
        const std::uint32_t c = i < kept ? by_use[i].first : 0;
        palette[i] = {static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8), static_cast<GifByteType>(c)};
        if (i < kept) s.index_of[c] = static_cast<GifByteType>(i);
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
        s.index_of[c] = best_index;
    }
    s.indices.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rows.Row(y);
        GifByteType* out = s.indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width;) {
            const std::uint32_t c = Rgb(row + step * x);
            const GifByteType i = s.index_of[c];
            for (; x < width && Rgb(row + step * x) == c; ++x) out[x] = i;
        }
    }
}

class GifEncoder : public MovieEncoder {
public:
    ~GifEncoder() override {
        if (gif) EGifCloseFile(gif, nullptr);
        if (file.fd >= 0) close(file.fd);
    }

    bool Open(const std::string& path, int w, int h, int fps, std::string& error) {
        width = w;
        height = h;
        delay = static_cast<std::uint16_t>(fps > 0 ? (100 + fps / 2) / fps : 10);
        // Opened here, not by the library, which would make the file readable by its
        // owner only: a movie gets the permissions any other output gets.
        file.fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (file.fd < 0) {
            error = std::strerror(errno);
            return false;
        }
        int code = 0;
        errno = 0;
        gif = EGifOpen(&file, ToFile, &code);
        if (!gif) return Fail(code, error);
        EGifSetGifVersion(gif, true);
        if (EGifPutScreenDesc(gif, width, height, 8, 0, nullptr) == GIF_ERROR) return Fail(gif->Error, error);
        // Loop for ever (the application extension every viewer honours).
        const GifByteType loop[3] = {1, 0, 0};
        if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
            EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_ERROR ||
            EGifPutExtensionBlock(gif, 3, loop) == GIF_ERROR || EGifPutExtensionTrailer(gif) == GIF_ERROR)
            return Fail(gif->Error, error);
        return true;
    }

    unsigned Concurrency() const override { return WorkerThreads(8); }

    bool Prepare(const PixelRows& rows, std::vector<std::uint8_t>& prepared, std::string& error) override {
        if (rows.Empty() || rows.width < width || rows.height < height) {
            error = "a frame is smaller than the movie";
            return false;
        }
        std::unique_ptr<Scratch> scratch = TakeScratch();
        GifColorType palette[256];
        MakePalette(rows, width, height, *scratch, palette);
        const bool ok = Compress(scratch->indices, palette, prepared, error);
        GiveBack(std::move(scratch));
        return ok;
    }

    bool Add(std::vector<std::uint8_t>& prepared, std::string& error) override {
        if (WriteAll(file.fd, prepared.data(), prepared.size())) return true;
        error = std::strerror(errno);
        return false;
    }

    bool Close(std::string& error) override {
        int code = 0;
        errno = 0;
        const int rc = EGifCloseFile(gif, &code);  // writes the trailer
        gif = nullptr;
        if (rc == GIF_ERROR) return Fail(code, error);
        const int closed = close(file.fd);
        const int closing_error = errno;
        file.fd = -1;
        if (file.failure || closed != 0) {
            error = std::strerror(file.failure ? file.failure : closing_error);
            return false;
        }
        return true;
    }

private:
    // The frame's bytes as they stand in the file: its graphic control (the delay), its
    // descriptor with its palette, and its pixels compressed. A stream of its own writes
    // them into memory; what that stream puts before them (its header) and after (its
    // trailer) is left out.
    bool Compress(const std::vector<GifByteType>& indices, GifColorType palette[256], std::vector<std::uint8_t>& out,
                  std::string& error) const {
        out.clear();
        MemorySink sink;
        int code = 0;
        GifFileType* stream = EGifOpen(&sink, ToMemory, &code);
        if (!stream) return Fail(code, error);
        EGifSetGifVersion(stream, true);
        bool ok = EGifPutScreenDesc(stream, width, height, 8, 0, nullptr) != GIF_ERROR;
        sink.bytes = &out;
        ColorMapObject* map = nullptr;
        if (ok && !(map = GifMakeMapObject(256, palette))) {
            ok = false;
            code = E_GIF_ERR_NOT_ENOUGH_MEM;
        }
        GraphicsControlBlock control;
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.UserInputFlag = false;
        control.DelayTime = delay;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        ok = ok && EGifPutExtension(stream, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_ERROR &&
             EGifPutImageDesc(stream, 0, 0, width, height, false, map) != GIF_ERROR;
        for (int y = 0; ok && y < height; ++y)
            ok = EGifPutLine(stream, const_cast<GifByteType*>(indices.data()) + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                             width) != GIF_ERROR;
        if (!ok && code == 0) code = stream->Error;
        sink.bytes = nullptr;
        if (map) GifFreeMapObject(map);
        EGifCloseFile(stream, nullptr);
        if (!ok) return Fail(code, error);
        return true;
    }

    std::unique_ptr<Scratch> TakeScratch() {
        std::lock_guard<std::mutex> lock(mutex);
        if (spare.empty()) return std::make_unique<Scratch>();
        std::unique_ptr<Scratch> s = std::move(spare.back());
        spare.pop_back();
        return s;
    }
    void GiveBack(std::unique_ptr<Scratch> s) {
        std::lock_guard<std::mutex> lock(mutex);
        spare.push_back(std::move(s));
    }

    static bool Fail(int code, std::string& error) {
        error = GifFailure(code);
        return false;
    }

    FileSink file;
    GifFileType* gif = nullptr;
    int width = 0, height = 0;
    std::uint16_t delay = 10;
    std::mutex mutex;
    std::vector<std::unique_ptr<Scratch>> spare;
};
}  // namespace

std::unique_ptr<MovieEncoder> OpenGif(const std::string& path, int width, int height, int fps, std::string& error) {
    auto encoder = std::make_unique<GifEncoder>();
    if (!encoder->Open(path, width, height, fps, error)) return nullptr;
    return encoder;
}
