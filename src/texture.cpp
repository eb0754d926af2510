#include "texture.h"

#include <glad/gl.h>
#include <png.h>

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

bool TextureUtil::WritePng(const std::string& file_name, const Screenshot& shot) {
    if (shot.width <= 0 || shot.height <= 0) return false;
    std::FILE* file = std::fopen(file_name.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Set only after the last libpng call, so a longjmp leaves it false.
    volatile bool ok = false;
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        // Fast settings: an export writes hundreds of full-window images.
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_IHDR(png, info, static_cast<png_uint_32>(shot.width), static_cast<png_uint_32>(shot.height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < shot.height; ++y)
            png_write_row(png, const_cast<png_bytep>(shot.rgb.data() + static_cast<std::size_t>(y) * shot.width * 3));
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    bool written = ok;
    if (std::fclose(file) != 0) written = false;
    if (!written) std::remove(file_name.c_str());
    return written;
}

bool TextureUtil::SaveImage(std::string file_name, int width, int height) {
    return WritePng(file_name, ReadBackBuffer(width, height));
}
