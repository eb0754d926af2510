// Text of the XML parts: the prolog check, entity decoding and stored numbers.

#include <charconv>
#include <cstring>

#include "workbook.h"
#include "xml_text.h"

namespace workbook {

namespace {

// Turns raw XML bytes and cell text into usable values, in three steps that share no state.
// Prepare vets the start of a part and hands back a view into the caller's own buffer, so that
// buffer must outlive the view. AppendDecoded adds character data to a string, resolving entities
// and line ends, and passes numeric references to AppendUtf8 once it has checked their range.
// ParseNumber classifies a stored number as integer or decimal, trying FastDecimal first and a
// stricter grammar walk after it. Bad XML throws SheetError, while text that is no number just
// returns false.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: U+20AC gives 0x2, 0x02 and 0x2C, hence E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

namespace xml {

// Only the start of the part is examined, and the walk's index never trims the result: apart from
// a byte order mark, the returned view still holds the whole prolog.
std::string_view Prepare(std::string_view bytes) {
    if (bytes.size() >= 2 && ((static_cast<unsigned char>(bytes[0]) == 0xFF &&
                               static_cast<unsigned char>(bytes[1]) == 0xFE) ||
                              (static_cast<unsigned char>(bytes[0]) == 0xFE &&
                               static_cast<unsigned char>(bytes[1]) == 0xFF)))
        throw SheetError("UTF-16 encoded parts are not supported");
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    // A DOCTYPE can only stand in the prolog: walk it and refuse one.
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (IsSpace(bytes[i])) {
            ++i;
        } else if (bytes.compare(i, 2, "<?") == 0) {
            // The whole instruction is skipped in one go, so a "<!" inside it is not mistaken for
            // a declaration. Without a closing "?>" the walk ends and the bytes are returned as
            // they are.
            auto e = bytes.find("?>", i + 2);
            if (e == std::string_view::npos) break;
            i = e + 2;
        } else if (bytes.compare(i, 4, "<!--") == 0) {
            auto e = bytes.find("-->", i + 4);
            if (e == std::string_view::npos) break;
            i = e + 3;
        } else if (bytes.compare(i, 2, "<!") == 0) {
            throw SheetError("XML part carries a DOCTYPE");
        } else {
            break;
        }
    }
    return bytes;
}

// Appends to out without clearing it. On a throw, out keeps whatever was decoded before the bad
// reference.
void AppendDecoded(std::string& out, std::string_view text) {
    // Most text has nothing to decode: append it whole.
    bool plain = true;
    for (char c : text)
        if (c == '&' || c == '\r') {
            plain = false;
            break;
        }
    if (plain) {
        out.append(text.data(), text.size());
        return;
    }
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t amp = text.find('&', i);
        std::size_t stop = amp == std::string_view::npos ? text.size() : amp;
        // XML folds CR LF and lone CR into LF.
        for (std::size_t k = i; k < stop; ++k) {
            char c = text[k];
            if (c == '\r') {
                out += '\n';
                // The LF of a CR LF pair is skipped because the CR already produced one: "a\r\nb"
                // becomes "a\nb". Only literal characters are folded; a CR written as "&#13;" is
                // added further down and stays a CR.
                if (k + 1 < stop && text[k + 1] == '\n') ++k;
            } else {
                out += c;
            }
        }
        if (amp == std::string_view::npos) break;
        std::size_t semi = text.find(';', amp);
        // The distance limit leaves at most 11 characters between '&' and ';', enough for
        // "#x10FFFF", and stops a stray '&' from pairing with a distant semicolon.
        if (semi == std::string_view::npos || semi - amp > 12)
            throw SheetError("malformed XML: bad entity reference");
        std::string_view ent = text.substr(amp + 1, semi - amp - 1);
        if (ent == "lt") out += '<';
        else if (ent == "gt") out += '>';
        else if (ent == "amp") out += '&';
        else if (ent == "quot") out += '"';
        else if (ent == "apos") out += '\'';
        else if (ent.size() >= 2 && ent[0] == '#') {
            bool hex = ent[1] == 'x';
            std::string_view digits = ent.substr(hex ? 2 : 1);
            std::uint32_t cp = 0;
            auto r = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
            // The end pointer check rejects trailing junk such as "&#12a;", where from_chars would
            // stop at 12 and report success. Surrogates, zero and values past 0x10FFFF are refused
            // before they reach AppendUtf8.
            if (digits.empty() || r.ec != std::errc() || r.ptr != digits.data() + digits.size() ||
                cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                throw SheetError("malformed XML: bad character reference");
            AppendUtf8(out, cp);
        } else {
            throw SheetError("malformed XML: unknown entity &" + std::string(ent) + ";");
        }
        i = semi + 1;
    }
}

}  // namespace xml

namespace {
// Powers of ten that a double holds exactly.
constexpr double kExactPowers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Plain numbers such as "1234.5678" or "0": when the digits fit in 53 bits and the
// scale is an exact power of ten, one division is correctly rounded (the classic fast
// path). Anything else goes the general way.
bool FastDecimal(std::string_view text, CellKind& kind, double& value) {
    // Writes kind and value only on success, so the caller can go on to the general path after a
    // false. For "-12.50" the mantissa is 1250 and the scale 2, giving -12.5 as a Decimal.
    const char* p = text.data();
    const char* end = p + text.size();
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    const char* digits_begin = p;
    // May wrap on a long run of digits; unsigned wrapping is well defined, and the digit count
    // tested below discards such a result.
    std::uint64_t mantissa = 0;
    while (p < end && static_cast<unsigned>(*p - '0') <= 9) mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
    const std::ptrdiff_t int_digits = p - digits_begin;
    std::ptrdiff_t scale = 0;
    bool point = false;
    if (p < end && *p == '.') {
        point = true;
        const char* frac = ++p;
        while (p < end && static_cast<unsigned>(*p - '0') <= 9)
            mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
        scale = p - frac;
    }
    // 19 digits cannot overflow 64 bits; 2^53 keeps the mantissa exact.
    if (p != end || int_digits == 0 || (point && scale == 0) || int_digits + scale > 19 || scale > 22 ||
        mantissa > (1ull << 53))
        return false;
    double v = static_cast<double>(mantissa);
    if (point) v /= kExactPowers[scale];
    // The sign is applied last, so "-0" yields negative zero.
    value = negative ? -v : v;
    kind = point ? CellKind::Decimal : CellKind::Integer;
    return true;
}
}  // namespace

// On false, kind and value are left untouched.
bool ParseNumber(std::string_view text, CellKind& kind, double& value) {
    if (FastDecimal(text, kind, value)) return true;
    text = Trim(text);
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    bool decimal = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') { ++i; ++digits; }
    if (i < text.size() && text[i] == '.') {
        decimal = true;
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') { ++i; ++digits; }
    }
    // Rejects "", "-" and ".", and guarantees that text[0] exists further down.
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // An exponent makes a decimal even without a point: "1E-05" is not the integer 1.
        decimal = true;
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exp_digits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') { ++i; ++exp_digits; }
        if (exp_digits == 0) return false;
    }
    if (i != text.size()) return false;

    // from_chars accepts a leading minus but not a plus.
    std::string_view body = text[0] == '+' ? text.substr(1) : text;
    const char* first = body.data();
    const char* last = body.data() + body.size();
    if (!decimal) {
        std::int64_t integer = 0;
        auto r = std::from_chars(first, last, integer);
        if (r.ec == std::errc() && r.ptr == last) {
            kind = CellKind::Integer;
            // Integers beyond 2^53 may round here: 9007199254740993 becomes 9007199254740992.
            value = static_cast<double>(integer);
            return true;
        }
        // Too long for 64 bits: keep its magnitude rather than a wrapped value.
    }
    // from_chars is locale-independent and correctly rounded.
    double d = 0;
    auto r = std::from_chars(first, last, d);
    // An exponent out of range, as in "1e999", fails here instead of becoming infinity.
    if (r.ec != std::errc() || r.ptr != last) return false;
    kind = decimal ? CellKind::Decimal : CellKind::Integer;
    value = d;
    return true;
}

}  // namespace workbook
