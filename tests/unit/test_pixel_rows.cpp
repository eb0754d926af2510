// Pictures as rows: a frame as GL reads it back (RGBA, bottom row first) is the same
// picture as its RGB rows top first, row by row and as a PNG file.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fixture.h"
#include "png_writer.h"

namespace {

Screenshot Noise(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    Screenshot shot;
    shot.width = width;
    shot.height = height;
    shot.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (std::uint8_t& v : shot.rgb) v = static_cast<std::uint8_t>(random());
    return shot;
}

// The shot as GL leaves it: RGBA rows bottom first, the alpha noise.
std::vector<std::uint8_t> AsRead(const Screenshot& shot) {
    std::vector<std::uint8_t> rgba;
    for (int y = shot.height - 1; y >= 0; --y)
        for (int x = 0; x < shot.width; ++x) {
            const std::uint8_t* p = shot.rgb.data() + 3 * (static_cast<std::size_t>(y) * shot.width + x);
            rgba.insert(rgba.end(), {p[0], p[1], p[2], static_cast<std::uint8_t>(x * 37 + y)});
        }
    return rgba;
}

std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Widths around the four pixels converted at a time, and a single row.
TEST(PixelRows, AFrameReadBackIsThePictureTopRowFirst) {
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{1, 1}, {3, 2}, {4, 3}, {5, 1}, {7, 4}, {8, 2}, {9, 5}, {1366, 3}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const Screenshot shot = Noise(width, height, static_cast<unsigned>(width * 100 + height));
        const std::vector<std::uint8_t> rgba = AsRead(shot);
        const Screenshot turned = ToScreenshot(ReadFrame{width, height, rgba.data()}.Rows());
        EXPECT_EQ(turned.width, width);
        EXPECT_EQ(turned.height, height);
        EXPECT_EQ(turned.rgb, shot.rgb);
        EXPECT_EQ(ToScreenshot(RowsOf(shot)).rgb, shot.rgb);
    }
    EXPECT_TRUE(ToScreenshot(ReadFrame{0, 4, nullptr}.Rows()).rgb.empty());
}

TEST(PixelRows, APngOfAFrameReadBackIsThePngOfThePicture) {
    fixture::TempDir dir;
    Screenshot shot = Noise(37, 11, 5);
    shot.dpi = 300;
    shot.title = "run.xlsx \xe2\x80\x94 step 7";  // international text
    ASSERT_TRUE(WritePng(dir.File("shot.png"), shot));
    const std::vector<std::uint8_t> rgba = AsRead(shot);
    std::string why;
    ASSERT_TRUE(WritePng(dir.File("read.png"), ReadFrame{37, 11, rgba.data()}.Rows(), shot.dpi, shot.title, &why)) << why;
    EXPECT_EQ(Bytes(dir.File("read.png")), Bytes(dir.File("shot.png")));
    EXPECT_FALSE(WritePng(dir.File("empty.png"), ReadFrame{}.Rows(), 0, "", &why));
    EXPECT_EQ(why, "the image is empty");
}
