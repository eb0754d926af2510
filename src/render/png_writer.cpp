#include "png_writer.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>

#include "pending_file.h"
#include "utf8_text.h"


namespace {

// The most bytes of buffers a writing thread keeps between images: a 2560 x 1440 picture's.
constexpr std::size_t kKeptBytes = 2560 * 1440 * 3 + 1440 + 65536;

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

bool WritePng(const std::string& file_name, const Screenshot& shot, std::string* error) {
    if (shot.width > 0 && shot.height > 0 &&
        shot.rgb.size() != static_cast<std::size_t>(shot.width) * 3 * static_cast<std::size_t>(shot.height)) {
        if (error) *error = "the image is incomplete";
        return false;
    }
    return WritePng(file_name, RowsOf(shot), shot.dpi, shot.title, error);
}

bool WritePng(const std::string& file_name, const PixelRows& rows, int dpi, const std::string& shown_title,
              std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (rows.Empty()) return fail("the image is empty");
    const std::size_t row = static_cast<std::size_t>(rows.width) * 3;
    // Scanlines without filtering (each starts with filter byte 0), compressed in one go
    // at the fastest level: an export writes hundreds of full-window images, and flat
    // GUI areas compress well anyway.
    // Each writing thread keeps its buffers and compressor: an export writes hundreds of
    // images of one size, and making 6 MB anew for each (zeroed, its pages faulted in)
    // cost several times the compression itself.
    thread_local std::vector<std::uint8_t> raw, zlib;
    thread_local std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(
        libdeflate_alloc_compressor(1), libdeflate_free_compressor);
    if (!compressor) return fail("not enough memory");
    raw.resize((row + 1) * static_cast<std::size_t>(rows.height));
    for (int y = 0; y < rows.height; ++y) {
        std::uint8_t* line = raw.data() + static_cast<std::size_t>(y) * (row + 1);
        line[0] = 0;
        RgbRow(rows, y, line + 1);
    }
    zlib.resize(libdeflate_zlib_compress_bound(compressor.get(), raw.size()));
    const std::size_t packed = libdeflate_zlib_compress(compressor.get(), raw.data(), raw.size(), zlib.data(), zlib.size());
    // A poster's buffers are not kept past it (a screen's are).
    struct Release {
        ~Release() {
            if (raw.capacity() > kKeptBytes) std::vector<std::uint8_t>().swap(raw);
            if (zlib.capacity() > kKeptBytes) std::vector<std::uint8_t>().swap(zlib);
        }
    } release;
    if (packed == 0) return fail("the image could not be compressed");

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    Put32(header, static_cast<std::uint32_t>(rows.width));
    Put32(header, static_cast<std::uint32_t>(rows.height));
    const std::uint8_t rest[5] = {8, 2, 0, 0, 0};  // 8-bit RGB, deflate, adaptive filtering, no interlace
    header.insert(header.end(), rest, rest + 5);
    Chunk(png, "IHDR", header.data(), header.size());
    if (dpi > 0) {
        // Pixels per metre each way, unit metre: what a layout program sizes the picture by.
        std::vector<std::uint8_t> physical;
        const auto per_metre = static_cast<std::uint32_t>(dpi / 0.0254 + 0.5);
        Put32(physical, per_metre);
        Put32(physical, per_metre);
        physical.push_back(1);
        Chunk(png, "pHYs", physical.data(), physical.size());
    }
    if (!shown_title.empty()) {
        // Plain text (Latin-1) where the title fits it, which every reader shows; else
        // international text: no compression, no language, then UTF-8.
        const std::string title = ValidUtf8(shown_title, true);
        std::string latin1;
        bool fits = true;
        for (std::size_t i = 0; i < title.size() && fits;) {
            const auto c = static_cast<unsigned char>(title[i]);
            if (c < 0x80) {
                latin1 += static_cast<char>(c);
                ++i;
            } else if ((c == 0xC2 || c == 0xC3) && i + 1 < title.size()) {
                latin1 += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(title[i + 1]) & 0x3F));
                i += 2;
            } else {
                fits = false;
            }
        }
        std::vector<std::uint8_t> text = {'T', 'i', 't', 'l', 'e', 0};
        if (fits) {
            text.insert(text.end(), latin1.begin(), latin1.end());
            Chunk(png, "tEXt", text.data(), text.size());
        } else {
            const std::uint8_t flags[4] = {0, 0, 0, 0};
            text.insert(text.end(), flags, flags + 4);
            text.insert(text.end(), title.begin(), title.end());
            Chunk(png, "iTXt", text.data(), text.size());
        }
    }
    Chunk(png, "IDAT", zlib.data(), packed);
    Chunk(png, "IEND", nullptr, 0);

    // Written beside the destination under a name of its own, then renamed: a picture of
    // that name stays whole until the new one is.
    std::string why, placed;
    if (!WriteWhole(file_name, png.data(), png.size(), false, placed, why)) return fail(why);
    return true;
}
