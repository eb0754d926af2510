#include "texture.h"

#include <glad/gl.h>
#include <libdeflate.h>

#include <cstdio>
#include <cstring>

Screenshot TextureUtil::ReadBackBuffer(int width, int height) {
    Screenshot shot;
    if (width <= 0 || height <= 0) return shot;
    shot.width = width;
    shot.height = height;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // OpenGL's rows start at the bottom; the image's at the top. The alpha the blending
    // left behind is dropped: the window is opaque, and so is the picture of it.
    shot.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = rgba.data() + static_cast<std::size_t>(height - 1 - y) * width * 4;
        std::uint8_t* dst = shot.rgb.data() + static_cast<std::size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            dst[3 * x] = src[4 * x];
            dst[3 * x + 1] = src[4 * x + 1];
            dst[3 * x + 2] = src[4 * x + 2];
        }
    }
    return shot;
}

namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                               static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
    out.insert(out.end(), b, b + 4);
}

// One PNG chunk: length, type, data, CRC over type and data.
void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data, std::size_t size) {
    Put32(out, static_cast<std::uint32_t>(size));
    const std::size_t crc_from = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    Put32(out, libdeflate_crc32(0, out.data() + crc_from, out.size() - crc_from));
}

}  // namespace

bool TextureUtil::WritePng(const std::string& file_name, const Screenshot& shot) {
    if (shot.width <= 0 || shot.height <= 0) return false;
    const std::size_t row = static_cast<std::size_t>(shot.width) * 3;
    if (shot.rgb.size() != row * static_cast<std::size_t>(shot.height)) return false;
    // Scanlines without filtering (each starts with filter byte 0), compressed in one go
    // at the fastest level: an export writes hundreds of full-window images, and flat
    // GUI areas compress well anyway.
    std::vector<std::uint8_t> raw((row + 1) * static_cast<std::size_t>(shot.height));
    for (int y = 0; y < shot.height; ++y) {
        std::uint8_t* line = raw.data() + static_cast<std::size_t>(y) * (row + 1);
        line[0] = 0;
        std::memcpy(line + 1, shot.rgb.data() + static_cast<std::size_t>(y) * row, row);
    }
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
    if (!compressor) return false;
    std::vector<std::uint8_t> zlib(libdeflate_zlib_compress_bound(compressor, raw.size()));
    const std::size_t packed = libdeflate_zlib_compress(compressor, raw.data(), raw.size(), zlib.data(), zlib.size());
    libdeflate_free_compressor(compressor);
    if (packed == 0) return false;

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    Put32(header, static_cast<std::uint32_t>(shot.width));
    Put32(header, static_cast<std::uint32_t>(shot.height));
    const std::uint8_t rest[5] = {8, 2, 0, 0, 0};  // 8-bit RGB, deflate, adaptive filtering, no interlace
    header.insert(header.end(), rest, rest + 5);
    Chunk(png, "IHDR", header.data(), header.size());
    Chunk(png, "IDAT", zlib.data(), packed);
    Chunk(png, "IEND", nullptr, 0);

    std::FILE* file = std::fopen(file_name.c_str(), "wb");
    if (!file) return false;
    bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    if (std::fclose(file) != 0) written = false;
    if (!written) std::remove(file_name.c_str());
    return written;
}

bool TextureUtil::SaveImage(std::string file_name, int width, int height) {
    return WritePng(file_name, ReadBackBuffer(width, height));
}
