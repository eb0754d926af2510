/*
 * Checks UTF-8 one sequence at a time and copies text with the malformed bytes replaced.
 */
#include "utf8_text.h"

#include <cstdint>

namespace {
// Needs n from 2 to 4 and n bytes present at i. E2 82 AC gives 2, then 0x82, then 0x20AC.
std::uint32_t CodePoint(const std::string& s, std::size_t i, std::size_t n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::uint32_t cp = n == 2 ? (c & 0x1Fu) : n == 3 ? (c & 0x0Fu) : (c & 0x07u);
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
    return cp;
}
}  // namespace

std::size_t Utf8Length(const std::string& s, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    // C0 and C1 could start only overlong forms, and 80 to BF are continuation bytes.
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) n = 3;
    else if (c >= 0xF0 && c <= 0xF4) n = 4;
    else return 0;
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0u) != 0x80u) return 0;
    const std::uint32_t cp = CodePoint(s, i, n);
    // Rejects, for example, E0 80 80 (overlong), ED A0 80 (U+D800) and F4 90 80 80 (U+110000).
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

std::string ValidUtf8(const std::string& s, bool drop_noncharacters) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = Utf8Length(s, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Advancing one byte lets a good sequence right after a bad byte survive.
            ++i;
            continue;
        }
        if (drop_noncharacters && n > 1) {
            const std::uint32_t cp = CodePoint(s, i, n);
            // Masking the low bit matches both FFFE and FFFF in any plane.
            if ((cp & 0xFFFEu) == 0xFFFEu || (cp >= 0xFDD0 && cp <= 0xFDEF)) {
                i += n;
                continue;
            }
        }
        out.append(s, i, n);
        i += n;
    }
    return out;
}
