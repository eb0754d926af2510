// Movies written from frames as they are read back (RGBA, bottom row first, the alpha
// not part of the picture), their frames prepared on several workers at once: every frame
// in the file, in the order given, and a GIF's exact; a write that fails says why and
// leaves nothing behind.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gif_lib.h>

#include "fixture.h"
#include "movie_writer.h"

namespace {

// A picture, top row first, 8-bit RGB.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    const std::uint8_t* At(int x, int y) const { return rgb.data() + 3 * (static_cast<std::size_t>(y) * width + x); }
};

// The picture as a frame read back: RGBA rows bottom first, the alpha anything.
SharedFrame AsReadBack(const Picture& p, std::uint8_t alpha_seed) {
    struct Held {
        std::vector<std::uint8_t> rgba;
        ReadFrame frame;
    };
    auto held = std::make_shared<Held>();
    held->rgba.resize(static_cast<std::size_t>(p.width) * p.height * 4);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            std::uint8_t* out = held->rgba.data() + 4 * (static_cast<std::size_t>(p.height - 1 - y) * p.width + x);
            std::memcpy(out, p.At(x, y), 3);
            out[3] = static_cast<std::uint8_t>(alpha_seed + 31 * x + 7 * y);
        }
    held->frame = {p.width, p.height, held->rgba.data()};
    return SharedFrame(held, &held->frame);
}

// Frame `i` of a movie: colours that change with the frame, fewer than 256 in each.
Picture Numbered(int i, int width, int height) {
    Picture p{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* px = p.rgb.data() + 3 * (static_cast<std::size_t>(y) * width + x);
            px[0] = static_cast<std::uint8_t>((x / 2) * 16 + i);
            px[1] = static_cast<std::uint8_t>((y / 2) * 16 + 3 * i);
            px[2] = static_cast<std::uint8_t>(5 * i);
        }
    return p;
}

// The frames of a GIF file as pictures, top row first, with each frame's delay.
std::vector<Picture> DecodeGif(const std::string& file, std::vector<int>* delays = nullptr) {
    std::vector<Picture> frames;
    int code = 0;
    GifFileType* gif = DGifOpenFileName(file.c_str(), &code);
    if (!gif) return frames;
    if (DGifSlurp(gif) == GIF_OK) {
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& image = gif->SavedImages[i];
            const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
            Picture p{image.ImageDesc.Width, image.ImageDesc.Height, {}};
            for (int k = 0; k < p.width * p.height && map; ++k) {
                const GifColorType c = map->Colors[image.RasterBits[k]];
                p.rgb.insert(p.rgb.end(), {c.Red, c.Green, c.Blue});
            }
            frames.push_back(std::move(p));
            GraphicsControlBlock control;
            if (delays && DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) delays->push_back(control.DelayTime);
        }
    }
    DGifCloseFile(gif, &code);
    return frames;
}

// The files in a folder.
std::vector<std::string> Files(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    return names;
}

}  // namespace

TEST(MovieWriter, GifFramesPreparedAtOnceGoInInOrderAndExact) {
    fixture::TempDir dir;
    const int width = 29, height = 17, count = 40;  // odd sizes: no row or word boundary to lean on
    for (unsigned workers : {1u, 4u}) {
        SCOPED_TRACE(workers);
        const std::string file = dir.File("film" + std::to_string(workers) + ".gif");
        MovieWriter movie;
        ASSERT_TRUE(movie.Open(file, MovieFormat::Gif, width, height, 20, workers)) << movie.Error();
        for (int i = 0; i < count; ++i) ASSERT_TRUE(movie.Push(AsReadBack(Numbered(i, width, height), static_cast<std::uint8_t>(i))));
        ASSERT_TRUE(movie.Finish()) << movie.Error();
        EXPECT_EQ(movie.Written(), count);
        std::vector<int> delays;
        const std::vector<Picture> frames = DecodeGif(file, &delays);
        ASSERT_EQ(frames.size(), static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            const Picture expected = Numbered(i, width, height);
            EXPECT_EQ(frames[static_cast<std::size_t>(i)].width, width);
            EXPECT_EQ(frames[static_cast<std::size_t>(i)].height, height);
            EXPECT_EQ(frames[static_cast<std::size_t>(i)].rgb, expected.rgb);
        }
        EXPECT_EQ(delays, std::vector<int>(count, 5));  // 20 frames a second: 5 hundredths each
    }
}

// The MP4's frames, flat greys that grow with the frame, decoded in the order given.
TEST(MovieWriter, Mp4FramesPreparedAtOnceGoInInOrder) {
    fixture::TempDir dir;
    const int width = 64, height = 48, count = 12;
    const std::string file = dir.File("film.mp4");
    MovieWriter movie;
    ASSERT_TRUE(movie.Open(file, MovieFormat::Mp4, width, height, 10, 3)) << movie.Error();
    for (int i = 0; i < count; ++i) {
        Picture grey{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3,
                                                              static_cast<std::uint8_t>(20 * i + 10))};
        ASSERT_TRUE(movie.Push(AsReadBack(grey, static_cast<std::uint8_t>(i))));
    }
    ASSERT_TRUE(movie.Finish()) << movie.Error();
    std::FILE* decoded = popen(("ffmpeg -v error -i '" + file + "' -f rawvideo -pix_fmt gray -").c_str(), "r");
    ASSERT_NE(decoded, nullptr);
    std::vector<double> means;
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(width) * height);
    while (std::fread(frame.data(), 1, frame.size(), decoded) == frame.size()) {
        double sum = 0;
        for (std::uint8_t v : frame) sum += v;
        means.push_back(sum / static_cast<double>(frame.size()));
    }
    pclose(decoded);
    ASSERT_EQ(means.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) EXPECT_NEAR(means[static_cast<std::size_t>(i)], 20 * i + 10, 3.0) << "frame " << i;
}

// The disk fills while the frames are written (a file-size limit, in a process of its own):
// the movie says the system's reason and leaves no file, neither its own nor a temporary.
TEST(MovieWriter, AWriteThatFailsMidwaySaysWhyAndLeavesNothing) {
    for (MovieFormat format : {MovieFormat::Gif, MovieFormat::Mp4}) {
        SCOPED_TRACE(MovieExtension(format));
        fixture::TempDir dir;
        const std::string file = dir.File(std::string("full.") + MovieExtension(format));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{30000, 30000};
            setrlimit(RLIMIT_FSIZE, &limit);
            std::mt19937 noise(7);
            MovieWriter movie;
            std::string said = "opened";
            if (movie.Open(file, format, 96, 96, 10, 4)) {
                bool pushed = true;
                for (int i = 0; i < 60 && pushed; ++i) {
                    Picture p{96, 96, std::vector<std::uint8_t>(96 * 96 * 3)};
                    // A few hundred colours of noise: nothing compresses it much.
                    for (std::uint8_t& v : p.rgb) v = static_cast<std::uint8_t>((noise() % 8) * 32);
                    pushed = movie.Push(AsReadBack(p, 0));
                }
                said = movie.Finish() ? "finished" : "failed: " + movie.Error();
            } else {
                said = "not opened: " + movie.Error();
            }
            (void)!write(fds[1], said.data(), said.size());
            _exit(0);
        }
        close(fds[1]);
        std::string said;
        char buffer[256];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(said, std::string("failed: ") + std::strerror(EFBIG));
        EXPECT_EQ(Files(dir.path()), std::vector<std::string>{});
    }
}
