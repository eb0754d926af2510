// Worksheet part: a streaming scanner over the sheet XML that keeps only the cells.
// A DOM of a long run's sheet would take several times the XML's size; the scanner
// needs the XML once and about 16 bytes per cell.

#include <algorithm>
#include <charconv>
#include <cstring>
#include <initializer_list>

#include "workbook.h"

namespace workbook {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}


void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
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
                if (k + 1 < stop && text[k + 1] == '\n') ++k;
            } else {
                out += c;
            }
        }
        if (amp == std::string_view::npos) break;
        std::size_t semi = text.find(';', amp);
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
    const char* p = text.data();
    const char* end = p + text.size();
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    const char* digits_begin = p;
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
    value = negative ? -v : v;
    kind = point ? CellKind::Decimal : CellKind::Integer;
    return true;
}
}  // namespace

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

    std::string_view body = text[0] == '+' ? text.substr(1) : text;
    const char* first = body.data();
    const char* last = body.data() + body.size();
    if (!decimal) {
        std::int64_t integer = 0;
        auto r = std::from_chars(first, last, integer);
        if (r.ec == std::errc() && r.ptr == last) {
            kind = CellKind::Integer;
            value = static_cast<double>(integer);
            return true;
        }
        // Too long for 64 bits: keep its magnitude rather than a wrapped value.
    }
    // from_chars is locale-independent and correctly rounded.
    double d = 0;
    auto r = std::from_chars(first, last, d);
    if (r.ec != std::errc() || r.ptr != last) return false;
    kind = decimal ? CellKind::Decimal : CellKind::Integer;
    value = d;
    return true;
}

std::uint32_t Sheet::RowCount() const { return row_numbers.empty() ? 0 : row_numbers.back(); }

std::uint32_t Sheet::CellCount(std::uint32_t row) const {
    auto it = std::lower_bound(row_numbers.begin(), row_numbers.end(), row);
    if (it == row_numbers.end() || *it != row) return 0;
    std::size_t i = static_cast<std::size_t>(it - row_numbers.begin());
    return row_begin[i + 1] - row_begin[i];
}

std::pair<const Cell*, const Cell*> Sheet::RowCells(std::uint32_t row) const {
    auto it = std::lower_bound(row_numbers.begin(), row_numbers.end(), row);
    if (it == row_numbers.end() || *it != row) return {nullptr, nullptr};
    std::size_t i = static_cast<std::size_t>(it - row_numbers.begin());
    return {cells.data() + row_begin[i], cells.data() + row_begin[i + 1]};
}

const Cell* Sheet::Find(std::uint32_t row, std::uint32_t column) const {
    auto [first, last] = RowCells(row);
    auto c = std::lower_bound(first, last, column,
                              [](const Cell& cell, std::uint32_t col) { return cell.column < col; });
    if (c == last || c->column != column) return nullptr;
    return c;
}

std::string_view Sheet::Text(const Cell& cell) const {
    if (cell.kind != CellKind::Text && cell.kind != CellKind::Error) return {};
    return strings[cell.text];
}

std::string Sheet::AsString(const Cell& cell) const {
    char buffer[64];
    switch (cell.kind) {
    case CellKind::Text:
    case CellKind::Error:
        return std::string(Text(cell));
    case CellKind::Boolean:
        return cell.number != 0 ? "TRUE" : "FALSE";
    case CellKind::Integer:
    case CellKind::Decimal: {
        auto r = std::to_chars(buffer, buffer + sizeof buffer, cell.number);
        return std::string(buffer, r.ptr);
    }
    default:
        return {};
    }
}

// Collects rows and cells while the scanner walks the XML, enforcing the order rules.
class SheetBuilder {
public:
    explicit SheetBuilder(Sheet& s) : sheet(s) {}

    void BeginRow(const std::string_view* r_attr) {
        std::uint32_t number = have_row ? current_row + 1 : 1;
        if (r_attr) number = ParseRowNumber(*r_attr);
        if (number == 0 || number > kMaxRow) Fail("row number out of range");
        if (have_row && number <= current_row) Fail("rows out of order at row " + std::to_string(number));
        have_row = true;
        current_row = number;
        last_column = 0;
        auto r = std::to_chars(row_digits, row_digits + sizeof row_digits, number);
        row_digits_size = static_cast<std::size_t>(r.ptr - row_digits);
        sheet.row_numbers.push_back(number);
        sheet.row_begin.push_back(static_cast<std::uint32_t>(sheet.cells.size()));
    }

    std::uint32_t NextColumn(const std::string_view* r_attr) {
        std::uint32_t column = last_column + 1;
        if (r_attr && !QuickReference(*r_attr, column)) {
            std::uint32_t row = 0;
            column = ParseReference(*r_attr, row);
            if (row != current_row)
                Fail("cell " + std::string(*r_attr) + " stands in row " + std::to_string(current_row));
        }
        if (column > kMaxColumn) Fail("cell column out of range in row " + std::to_string(current_row));
        if (column <= last_column) Fail("duplicate or out-of-order cell in row " + std::to_string(current_row));
        last_column = column;
        return column;
    }

    void Add(const Cell& cell) {
        if (sheet.cells.size() >= 0xFFFFFFF0u) Fail("too many cells");
        sheet.cells.push_back(cell);
    }

    std::uint32_t AddString(std::string_view s) {
        if (sheet.strings.size() >= 0xFFFFFFF0u) Fail("too many strings");
        sheet.strings.emplace_back(s);
        return static_cast<std::uint32_t>(sheet.strings.size() - 1);
    }

    void Reserve(std::size_t cells) { sheet.cells.reserve(cells); }
    void Finish() { sheet.row_begin.push_back(static_cast<std::uint32_t>(sheet.cells.size())); }

    [[noreturn]] static void Fail(const std::string& what) { throw SheetError(what); }

    // Nearly every reference names the current row: then only its letters need reading.
    bool QuickReference(std::string_view s, std::uint32_t& column) const {
        std::size_t letters = 0;
        std::uint32_t c = 0;
        while (letters < s.size() && letters < 3 && s[letters] >= 'A' && s[letters] <= 'Z') {
            c = c * 26 + static_cast<std::uint32_t>(s[letters] - 'A' + 1);
            ++letters;
        }
        if (letters == 0 || s.size() - letters != row_digits_size) return false;
        for (std::size_t i = 0; i < row_digits_size; ++i)
            if (s[letters + i] != row_digits[i]) return false;
        column = c;
        return true;
    }

    static std::uint32_t ParseRowNumber(std::string_view s) {
        s = Trim(s);
        if (s.empty() || s.size() > 8) Fail("bad row number");
        std::uint32_t n = 0;
        for (char c : s) {
            if (c < '0' || c > '9') Fail("bad row number");
            n = n * 10 + static_cast<std::uint32_t>(c - '0');
        }
        return n;
    }

    // "AB12" -> column 28, row 12. Letters up to XFD, digits up to the last row.
    static std::uint32_t ParseReference(std::string_view s, std::uint32_t& row) {
        const char* p = s.data();
        const char* end = p + s.size();
        std::uint32_t column = 0;
        int letters = 0;
        for (; p < end && letters < 4; ++p, ++letters) {
            unsigned c = static_cast<unsigned char>(*p) | 0x20u;  // fold to lower case
            if (c < 'a' || c > 'z') break;
            column = column * 26 + (c - 'a' + 1);
        }
        std::uint32_t r = 0;
        int digits = 0;
        for (; p < end && digits < 8; ++p, ++digits) {
            unsigned d = static_cast<unsigned>(*p) - '0';
            if (d > 9) break;
            r = r * 10 + d;
        }
        if (p != end || letters == 0 || digits == 0 || column > kMaxColumn || r == 0 || r > kMaxRow)
            Fail("bad cell reference " + std::string(s));
        row = r;
        return column;
    }

private:
    Sheet& sheet;
    bool have_row = false;
    std::uint32_t current_row = 0;
    std::uint32_t last_column = 0;
    char row_digits[16] = {};
    std::size_t row_digits_size = 0;
};

namespace {

enum class Tag : std::uint8_t { Other, Worksheet, SheetData, Row, C, V, Is, T, R, RPh };
enum class CellType : std::uint8_t { Number, Shared, Inline, FormulaString, Boolean, Error, Date, Unknown };

CellType TypeOf(std::string_view t) {
    if (t.empty()) return CellType::Number;
    if (t.size() == 1) {
        switch (t[0]) {
        case 'n': return CellType::Number;
        case 's': return CellType::Shared;
        case 'b': return CellType::Boolean;
        case 'e': return CellType::Error;
        case 'd': return CellType::Date;
        default: return CellType::Unknown;
        }
    }
    if (t == "s") return CellType::Shared;
    if (t == "inlineStr") return CellType::Inline;
    if (t == "str") return CellType::FormulaString;
    if (t == "b") return CellType::Boolean;
    if (t == "e") return CellType::Error;
    if (t == "d") return CellType::Date;
    return CellType::Unknown;
}

Tag Classify(std::string_view local) {
    switch (local.size()) {
    case 1:
        if (local[0] == 'c') return Tag::C;
        if (local[0] == 'v') return Tag::V;
        if (local[0] == 't') return Tag::T;
        if (local[0] == 'r') return Tag::R;
        break;
    case 2:
        if (local == "is") return Tag::Is;
        break;
    case 3:
        if (local == "row") return Tag::Row;
        if (local == "rPh") return Tag::RPh;
        break;
    case 9:
        if (local == "sheetData") return Tag::SheetData;
        if (local == "worksheet") return Tag::Worksheet;
        break;
    }
    return Tag::Other;
}

// Characters that end a name: white space, '>', '/', '=', '<'.
struct NameStops {
    bool stop[256] = {};
    NameStops() {
        for (unsigned char c : {' ', '\t', '\n', '\r', '>', '/', '=', '<'}) stop[c] = true;
    }
};
const NameStops kNameStops;

// Characters that end a plain run of cell text ('<', '&', CR), a plain attribute value
// ('"', '<', '&') and an attribute name ('=', ' ', '>', '/').
struct Stops {
    bool stop[256] = {};
    Stops(std::initializer_list<unsigned char> chars) {
        for (unsigned char c : chars) stop[c] = true;
    }
    bool operator()(char c) const { return stop[static_cast<unsigned char>(c)]; }
};
const Stops kTextStops{'<', '&', '\r'};
const Stops kValueStops{'"', '<', '&'};
const Stops kAttrNameStops{'=', ' ', '>', '/'};

struct Frame {
    std::string_view qname;
    Tag tag;
};

// Text of a <v> or <t> element: a view into the XML while it is one plain run, a
// decoded copy once entities, CDATA or several runs make that impossible.
class Capture {
public:
    void Reset() {
        view = {};
        owned.clear();
        is_owned = false;
    }
    void Append(std::string_view run, bool raw) {
        if (run.empty()) return;
        bool plain = raw;
        if (!plain) {
            plain = true;
            for (char c : run)
                if (c == '&' || c == '\r') {
                    plain = false;
                    break;
                }
        }
        if (!is_owned && view.empty() && plain) {
            view = run;
            return;
        }
        if (!is_owned) {
            owned.assign(view.data(), view.size());
            is_owned = true;
        }
        if (raw) owned.append(run.data(), run.size());
        else xml::AppendDecoded(owned, run);
    }
    std::string_view Get() const { return is_owned ? std::string_view(owned) : view; }

private:
    std::string_view view;
    std::string owned;
    bool is_owned = false;
};

class Scanner {
public:
    Scanner(std::string_view xml, SheetBuilder& b, std::uint32_t shared_count)
        : p(xml.data()), end(xml.data() + xml.size()), builder(b), shared_strings(shared_count) {}

    void Run() {
        bool seen_root = false;
        while (p < end) {
            const char* stop = p;
            while (stop < end && *stop != '<') ++stop;
            if (capture) capture->Append(std::string_view(p, static_cast<std::size_t>(stop - p)), false);
            if (stop == end) break;
            p = stop + 1;
            if (p >= end) Fail("unexpected end of part");
            if (*p == '/') {
                ++p;
                std::string_view name = ReadName();
                SkipSpace();
                Expect('>');
                if (stack.empty() || stack.back().qname != name) Fail("mismatched end tag");
                Close();
                stack.pop_back();
                if (stack.empty()) break;
            } else if (*p == '?') {
                Skip("?>", 2);
            } else if (*p == '!') {
                if (StartsWith("!--", 3)) {
                    Skip("-->", 3);
                } else if (StartsWith("![CDATA[", 8)) {
                    const char* body = p + 8;
                    Skip("]]>", 3);
                    if (capture) capture->Append(std::string_view(body, static_cast<std::size_t>(p - 3 - body)), true);
                } else {
                    Fail("DOCTYPE or unknown markup");
                }
            } else {
                if (seen_root && stack.empty()) Fail("content after the root element");
                seen_root = true;
                OpenTag();
            }
        }
        if (!stack.empty() || !seen_root) Fail("unexpected end of part");
    }

private:
    [[noreturn]] void Fail(const char* what) { throw SheetError(std::string("malformed sheet XML: ") + what); }

    bool StartsWith(const char* s, std::size_t n) const {
        return static_cast<std::size_t>(end - p) >= n && std::memcmp(p, s, n) == 0;
    }

    void Skip(const char* terminator, std::size_t n) {
        std::string_view rest(p, static_cast<std::size_t>(end - p));
        auto e = rest.find(std::string_view(terminator, n));
        if (e == std::string_view::npos) Fail("unterminated markup");
        p += e + n;
    }

    void SkipSpace() {
        while (p < end && IsSpace(*p)) ++p;
    }

    void Expect(char c) {
        if (p >= end || *p != c) Fail("unexpected character");
        ++p;
    }

    std::string_view ReadName() {
        const char* b = p;
        while (p < end && !kNameStops.stop[static_cast<unsigned char>(*p)]) ++p;
        if (p == b || p >= end) Fail("bad name");
        return std::string_view(b, static_cast<std::size_t>(p - b));
    }

    Tag Parent() const { return stack.empty() ? Tag::Other : stack.back().tag; }
    Tag Grandparent() const { return stack.size() < 2 ? Tag::Other : stack[stack.size() - 2].tag; }

    // The common shape <c r="B7" t="s"><v>text</v></c>, without prefixes, entities or
    // white space: read in one go. Returns false, with nothing consumed, for any other.
    bool FastCell(std::string_view qname) {
        if (qname.size() != 1 || qname[0] != 'c' || stack.empty() || stack.back().tag != Tag::Row) return false;
        const char* q = p;
        std::string_view r_attr, t_attr;
        bool has_r = false;
        for (;;) {
            while (q < end && *q == ' ') ++q;
            if (q >= end) return false;
            if (*q == '>') {
                ++q;
                break;
            }
            if (*q == '/') {
                if (q + 1 >= end || q[1] != '>') return false;
                p = q + 2;
                EmitCell(has_r ? &r_attr : nullptr, t_attr, false, {});
                return true;
            }
            const char* name = q;
            while (q < end && !kAttrNameStops(*q)) ++q;
            if (q + 1 >= end || *q != '=' || q[1] != '"') return false;
            std::string_view an(name, static_cast<std::size_t>(q - name));
            const char* vb = q + 2;
            q = vb;
            while (q < end && !kValueStops(*q)) ++q;
            if (q >= end || *q != '"') return false;
            std::string_view value(vb, static_cast<std::size_t>(q - vb));
            ++q;
            if (an == "r") {
                r_attr = value;
                has_r = true;
            } else if (an == "t") {
                t_attr = value;
            }
        }
        if (end - q < 3 || q[0] != '<' || q[1] != 'v' || q[2] != '>') return false;
        const char* vb = q + 3;
        q = vb;
        while (q < end && !kTextStops(*q)) ++q;
        if (end - q < 8 || q[0] != '<' || q[1] != '/' || q[2] != 'v' || q[3] != '>' || q[4] != '<' || q[5] != '/' ||
            q[6] != 'c' || q[7] != '>')
            return false;
        p = q + 8;
        EmitCell(has_r ? &r_attr : nullptr, t_attr, true, std::string_view(vb, static_cast<std::size_t>(q - vb)));
        return true;
    }

    void EmitCell(const std::string_view* r_attr, std::string_view t_attr, bool has_value, std::string_view v) {
        cell = Cell();
        cell.column = builder.NextColumn(r_attr);
        type = TypeOf(t_attr);
        have_value = has_value;
        have_inline = false;
        FinishCell(v);
    }

    void OpenTag() {
        std::string_view qname = ReadName();
        if (FastCell(qname)) return;
        std::string_view local = qname;
        if (auto colon = qname.find(':'); colon != std::string_view::npos) local = qname.substr(colon + 1);
        Tag tag = Classify(local);
        // Only elements in their expected place mean anything.
        const Tag parent = Parent();
        if (stack.empty() && tag != Tag::Worksheet) Fail("root element is not a worksheet");
        switch (tag) {
        case Tag::SheetData: if (parent != Tag::Worksheet) tag = Tag::Other; break;
        case Tag::Row: if (parent != Tag::SheetData) tag = Tag::Other; break;
        case Tag::C: if (parent != Tag::Row) tag = Tag::Other; break;
        case Tag::V:
        case Tag::Is: if (parent != Tag::C) tag = Tag::Other; break;
        case Tag::R:
        case Tag::RPh: if (parent != Tag::Is) tag = Tag::Other; break;
        case Tag::T:
            if (!(parent == Tag::Is || (parent == Tag::R && Grandparent() == Tag::Is))) tag = Tag::Other;
            break;
        default: break;
        }

        std::string_view r_attr, t_attr;
        bool has_r = false;
        bool self_closing = false;
        for (;;) {
            SkipSpace();
            if (p >= end) Fail("unterminated tag");
            if (*p == '>') {
                ++p;
                break;
            }
            if (*p == '/') {
                ++p;
                Expect('>');
                self_closing = true;
                break;
            }
            std::string_view an = ReadName();
            SkipSpace();
            Expect('=');
            SkipSpace();
            if (p >= end || (*p != '"' && *p != '\'')) Fail("unquoted attribute");
            const char q = *p++;
            const char* vb = p;
            while (p < end && *p != q && *p != '<') ++p;
            if (p >= end || *p != q) Fail("unterminated attribute");
            std::string_view value(vb, static_cast<std::size_t>(p - vb));
            ++p;
            if (an.size() == 1) {
                if (an[0] == 'r') {
                    r_attr = value;
                    has_r = true;
                } else if (an[0] == 't') {
                    t_attr = value;
                }
            }
        }
        if (stack.size() >= 256) Fail("elements nested too deeply");
        stack.push_back({qname, tag});
        Open(tag, has_r ? &r_attr : nullptr, t_attr);
        if (self_closing) {
            Close();
            stack.pop_back();
        }
    }

    void Open(Tag tag, const std::string_view* r_attr, std::string_view t_attr) {
        switch (tag) {
        case Tag::Row:
            builder.BeginRow(r_attr);
            break;
        case Tag::C:
            cell = Cell();
            cell.column = builder.NextColumn(r_attr);
            type = TypeOf(t_attr);
            value.Reset();
            inline_text.clear();
            have_value = have_inline = false;
            break;
        case Tag::V:
            have_value = true;
            capture = &value;
            break;
        case Tag::Is:
            have_inline = true;
            break;
        case Tag::T:
            text_run.Reset();
            capture = &text_run;
            break;
        default:
            break;
        }
    }

    void Close() {
        switch (stack.back().tag) {
        case Tag::V:
            capture = nullptr;
            break;
        case Tag::T: {
            capture = nullptr;
            std::string_view run = text_run.Get();
            inline_text.append(run.data(), run.size());
            break;
        }
        case Tag::C:
            FinishCell(value.Get());
            break;
        default:
            break;
        }
    }

    void FinishCell(std::string_view v) {
        if (type == CellType::Inline) {
            if (have_inline) {
                cell.kind = CellKind::Text;
                cell.text = builder.AddString(inline_text);
            }
        } else if (have_value && !v.empty()) {
            switch (type) {
            case CellType::Number: {
                double number = 0;
                CellKind kind = CellKind::Empty;
                if (FastDecimal(v, kind, number) || ParseNumber(v, kind, number)) {
                    cell.kind = kind;
                    cell.number = number;
                } else {
                    cell.kind = CellKind::Error;
                    cell.text = builder.AddString(v);
                }
                break;
            }
            case CellType::Shared: {
                std::string_view t = Trim(v);
                std::uint32_t index = 0;
                auto r = std::from_chars(t.data(), t.data() + t.size(), index);
                if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || index >= shared_strings)
                    throw SheetError("shared string index out of range: " + std::string(v));
                cell.kind = CellKind::Text;
                cell.text = index;
                break;
            }
            case CellType::FormulaString:
            case CellType::Date:
                cell.kind = CellKind::Text;
                cell.text = builder.AddString(v);
                break;
            case CellType::Boolean: {
                std::string_view t = Trim(v);
                if (t == "1" || t == "true" || t == "0" || t == "false") {
                    cell.kind = CellKind::Boolean;
                    cell.number = (t == "1" || t == "true") ? 1 : 0;
                } else {
                    cell.kind = CellKind::Error;
                    cell.text = builder.AddString(v);
                }
                break;
            }
            default:
                cell.kind = CellKind::Error;
                cell.text = builder.AddString(v);
                break;
            }
        }
        builder.Add(cell);
    }

    const char* p;
    const char* end;
    SheetBuilder& builder;
    std::uint32_t shared_strings;
    std::vector<Frame> stack;
    Capture* capture = nullptr;
    Cell cell;
    CellType type = CellType::Number;
    Capture value, text_run;
    std::string inline_text;
    bool have_value = false, have_inline = false;
};

}  // namespace

std::shared_ptr<Sheet> Sheet::Parse(std::string_view xml, std::vector<std::string> shared) {
    auto sheet = std::make_shared<Sheet>();
    std::uint32_t shared_count = static_cast<std::uint32_t>(std::min<std::size_t>(shared.size(), 0xFFFFFFF0u));
    sheet->strings = std::move(shared);
    SheetBuilder builder(*sheet);
    // A stored cell takes at least about 24 bytes of XML in practice; reserving for
    // that avoids regrowing (and copying) the cell table while parsing. Pages never
    // touched cost no memory.
    builder.Reserve(xml.size() / 24);
    Scanner scanner(xml::Prepare(xml), builder, shared_count);
    scanner.Run();
    builder.Finish();
    return sheet;
}

}  // namespace workbook
