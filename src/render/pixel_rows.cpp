/*
 * Wraps a bottom-up RGBA frame or a top-down RGB picture in one view, which RgbRow turns into
 * packed RGB a row at a time and ToScreenshot copies out whole. The views borrow their pixels, so
 * the source must outlive them.
 */
#include "pixel_rows.h"

#include <cstring>

PixelRows ReadFrame::Rows() const {
    PixelRows rows;
    if (width <= 0 || height <= 0 || !rgba) return rows;
    const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(width) * 4;
    // The top row is stored last: at 2 x 3 pixels a row is 8 bytes, top is rgba + 16, and stride
    // -8 brings Row(2) back to rgba.
    rows.top = rgba + row * (height - 1);
    rows.stride = -row;
    rows.width = width;
    rows.height = height;
    rows.channels = 4;
    return rows;
}

PixelRows RowsOf(const Screenshot& shot) {
    PixelRows rows;
    // Too few bytes give an empty view, so no row reads past the buffer.
    if (shot.width <= 0 || shot.height <= 0 ||
        shot.rgb.size() < static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height) * 3)
        return rows;
    rows.top = shot.rgb.data();
    rows.stride = static_cast<std::ptrdiff_t>(shot.width) * 3;
    rows.width = shot.width;
    rows.height = shot.height;
    rows.channels = 3;
    return rows;
}

void RgbRow(const PixelRows& rows, int y, std::uint8_t* out) {
    const std::uint8_t* in = rows.Row(y);
    const int w = rows.width;
    if (rows.channels == 3) {
        std::memcpy(out, in, static_cast<std::size_t>(w) * 3);
        return;
    }
    int x = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Four pixels at a time as three words: some twice as fast as byte by byte.
    for (; x + 4 <= w; x += 4) {
        std::uint32_t p[4];
        std::memcpy(p, in + 4 * x, 16);
        // Little-endian words drop each alpha: R0 G0 B0 R1, G1 B1 R2 G2, B2 R3 G3 B3.
        const std::uint32_t words[3] = {(p[0] & 0xFFFFFFu) | (p[1] << 24), ((p[1] >> 8) & 0xFFFFu) | (p[2] << 16),
                                        ((p[2] >> 16) & 0xFFu) | (p[3] << 8)};
        std::memcpy(out + 3 * x, words, 12);
    }
#endif
    // Pixels left over, 8 and 9 of a width of 10, or the whole row on other byte orders.
    for (; x < w; ++x) std::memcpy(out + 3 * x, in + 4 * x, 3);
}

Screenshot ToScreenshot(const PixelRows& rows) {
    Screenshot shot;
    if (rows.Empty()) return shot;
    shot.width = rows.width;
    shot.height = rows.height;
    const std::size_t row = static_cast<std::size_t>(rows.width) * 3;
    shot.rgb.resize(row * static_cast<std::size_t>(rows.height));
    for (int y = 0; y < rows.height; ++y) RgbRow(rows, y, shot.rgb.data() + row * static_cast<std::size_t>(y));
    return shot;
}
