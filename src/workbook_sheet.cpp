// Worksheet part: a streaming scanner over the sheet XML that keeps only the cells.
// A DOM of a long run's sheet would take several times the XML's size; the scanner
// needs the XML once and about 16 bytes per cell.

#include <algorithm>
#include <charconv>
#include <cstring>

#include "workbook.h"

namespace workbook {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view LocalName(std::string_view qname) {
    auto colon = qname.find(':');
    return colon == std::string_view::npos ? qname : qname.substr(colon + 1);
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

bool ParseNumber(std::string_view text, CellKind& kind, double& value) {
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

const Cell* Sheet::Find(std::uint32_t row, std::uint32_t column) const {
    auto it = std::lower_bound(row_numbers.begin(), row_numbers.end(), row);
    if (it == row_numbers.end() || *it != row) return nullptr;
    std::size_t i = static_cast<std::size_t>(it - row_numbers.begin());
    auto first = cells.begin() + row_begin[i];
    auto last = cells.begin() + row_begin[i + 1];
    auto c = std::lower_bound(first, last, column,
                              [](const Cell& cell, std::uint32_t col) { return cell.column < col; });
    if (c == last || c->column != column) return nullptr;
    return &*c;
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
        if (number == 0 || number > kMaxRow) throw SheetError("row number out of range");
        if (have_row && number <= current_row)
            throw SheetError("rows out of order at row " + std::to_string(number));
        have_row = true;
        current_row = number;
        last_column = 0;
        sheet.row_numbers.push_back(number);
        sheet.row_begin.push_back(static_cast<std::uint32_t>(sheet.cells.size()));
    }

    std::uint32_t NextColumn(const std::string_view* r_attr) {
        std::uint32_t column = last_column + 1;
        if (r_attr) {
            std::uint32_t row = 0;
            column = ParseReference(*r_attr, row);
            if (row != current_row)
                throw SheetError("cell " + std::string(*r_attr) + " stands in row " +
                                 std::to_string(current_row));
        }
        if (column == 0 || column > kMaxColumn)
            throw SheetError("cell column out of range in row " + std::to_string(current_row));
        if (column <= last_column)
            throw SheetError("duplicate or out-of-order cell in row " + std::to_string(current_row));
        last_column = column;
        return column;
    }

    void Add(const Cell& cell) {
        if (sheet.cells.size() >= 0xFFFFFFF0u) throw SheetError("too many cells");
        sheet.cells.push_back(cell);
    }

    std::uint32_t AddString(std::string s) {
        if (sheet.strings.size() >= 0xFFFFFFF0u) throw SheetError("too many strings");
        sheet.strings.push_back(std::move(s));
        return static_cast<std::uint32_t>(sheet.strings.size() - 1);
    }

    void Finish() { sheet.row_begin.push_back(static_cast<std::uint32_t>(sheet.cells.size())); }

    static std::uint32_t ParseRowNumber(std::string_view s) {
        s = Trim(s);
        if (s.empty() || s.size() > 8) throw SheetError("bad row number");
        std::uint32_t n = 0;
        for (char c : s) {
            if (c < '0' || c > '9') throw SheetError("bad row number");
            n = n * 10 + static_cast<std::uint32_t>(c - '0');
        }
        return n;
    }

    static std::uint32_t ParseReference(std::string_view s, std::uint32_t& row) {
        s = Trim(s);
        std::size_t i = 0;
        std::uint32_t column = 0;
        while (i < s.size() && i < 4) {
            char c = s[i];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c < 'A' || c > 'Z') break;
            column = column * 26 + static_cast<std::uint32_t>(c - 'A' + 1);
            ++i;
        }
        if (i == 0 || column > kMaxColumn) throw SheetError("bad cell reference " + std::string(s));
        row = ParseRowNumber(s.substr(i));
        if (row == 0 || row > kMaxRow) throw SheetError("bad cell reference " + std::string(s));
        return column;
    }

private:
    Sheet& sheet;
    bool have_row = false;
    std::uint32_t current_row = 0;
    std::uint32_t last_column = 0;
};

namespace {

enum class Tag : std::uint8_t { Other, Worksheet, SheetData, Row, C, V, Is, T, R, RPh };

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

struct Frame {
    std::string_view qname;
    Tag tag;
};

class Scanner {
public:
    Scanner(std::string_view xml, SheetBuilder& b, std::uint32_t shared_count)
        : p(xml.data()), end(xml.data() + xml.size()), builder(b), shared_strings(shared_count) {}

    void Run() {
        bool seen_root = false;
        while (p < end) {
            const char* lt = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)));
            const char* stop = lt ? lt : end;
            if (capture) xml::AppendDecoded(*capture, std::string_view(p, static_cast<std::size_t>(stop - p)));
            if (!lt) break;
            p = lt + 1;
            if (p >= end) Fail("unexpected end of part");
            if (*p == '?') {
                Skip("?>");
            } else if (*p == '!') {
                if (StartsWith("!--")) {
                    Skip("-->");
                } else if (StartsWith("![CDATA[")) {
                    const char* body = p + 8;
                    Skip("]]>");
                    if (capture) capture->append(body, static_cast<std::size_t>(p - 3 - body));
                } else {
                    Fail("DOCTYPE or unknown markup");
                }
            } else if (*p == '/') {
                ++p;
                std::string_view name = ReadName();
                SkipSpace();
                Expect('>');
                if (stack.empty() || stack.back().qname != name) Fail("mismatched end tag");
                Close();
                stack.pop_back();
                if (stack.empty()) break;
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

    bool StartsWith(const char* s) const {
        std::size_t n = std::strlen(s);
        return static_cast<std::size_t>(end - p) >= n && std::memcmp(p, s, n) == 0;
    }

    void Skip(const char* terminator) {
        std::string_view rest(p, static_cast<std::size_t>(end - p));
        auto e = rest.find(terminator);
        if (e == std::string_view::npos) Fail("unterminated markup");
        p += e + std::strlen(terminator);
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
        while (p < end && !IsSpace(*p) && *p != '>' && *p != '/' && *p != '=' && *p != '<') ++p;
        if (p == b || p >= end) Fail("bad name");
        return std::string_view(b, static_cast<std::size_t>(p - b));
    }

    Tag Parent() const { return stack.empty() ? Tag::Other : stack.back().tag; }
    Tag Grandparent() const { return stack.size() < 2 ? Tag::Other : stack[stack.size() - 2].tag; }

    void OpenTag() {
        std::string_view qname = ReadName();
        Tag tag = Classify(LocalName(qname));
        // Only elements in their expected place mean anything.
        Tag parent = Parent();
        if (stack.empty() && tag != Tag::Worksheet) Fail("root element is not a worksheet");
        if (tag == Tag::SheetData && parent != Tag::Worksheet) tag = Tag::Other;
        if (tag == Tag::Row && parent != Tag::SheetData) tag = Tag::Other;
        if (tag == Tag::C && parent != Tag::Row) tag = Tag::Other;
        if ((tag == Tag::V || tag == Tag::Is) && parent != Tag::C) tag = Tag::Other;
        if (tag == Tag::R && parent != Tag::Is) tag = Tag::Other;
        if (tag == Tag::RPh && parent != Tag::Is) tag = Tag::Other;
        if (tag == Tag::T && !(parent == Tag::Is || (parent == Tag::R && Grandparent() == Tag::Is)))
            tag = Tag::Other;

        std::string_view r_attr, t_attr;
        bool has_r = false;
        bool self_closing = false;
        for (;;) {
            SkipSpace();
            if (p >= end) Fail("unterminated tag");
            if (*p == '/') {
                ++p;
                Expect('>');
                self_closing = true;
                break;
            }
            if (*p == '>') {
                ++p;
                break;
            }
            std::string_view an = ReadName();
            SkipSpace();
            Expect('=');
            SkipSpace();
            if (p >= end || (*p != '"' && *p != '\'')) Fail("unquoted attribute");
            char q = *p++;
            const char* vb = p;
            const char* ve = static_cast<const char*>(std::memchr(p, q, static_cast<std::size_t>(end - p)));
            if (!ve) Fail("unterminated attribute");
            p = ve + 1;
            std::string_view value(vb, static_cast<std::size_t>(ve - vb));
            if (value.find('<') != std::string_view::npos) Fail("'<' in attribute");
            if (an == "r") {
                r_attr = value;
                has_r = true;
            } else if (an == "t") {
                t_attr = value;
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
            type.assign(t_attr);
            value.clear();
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
            capture = &inline_text;
            break;
        default:
            break;
        }
    }

    void Close() {
        switch (stack.back().tag) {
        case Tag::V:
        case Tag::T:
            capture = nullptr;
            break;
        case Tag::C:
            FinishCell();
            break;
        default:
            break;
        }
    }

    void FinishCell() {
        if (type == "inlineStr") {
            if (have_inline) {
                cell.kind = CellKind::Text;
                cell.text = builder.AddString(inline_text);
            }
        } else if (have_value && !value.empty()) {
            if (type == "s") {
                std::string_view v = Trim(value);
                std::uint32_t index = 0;
                auto r = std::from_chars(v.data(), v.data() + v.size(), index);
                if (v.empty() || r.ec != std::errc() || r.ptr != v.data() + v.size() || index >= shared_strings)
                    throw SheetError("shared string index out of range: " + value);
                cell.kind = CellKind::Text;
                cell.text = index;
            } else if (type == "str" || type == "d") {
                cell.kind = CellKind::Text;
                cell.text = builder.AddString(value);
            } else if (type == "b") {
                std::string_view v = Trim(value);
                if (v == "1" || v == "true") {
                    cell.kind = CellKind::Boolean;
                    cell.number = 1;
                } else if (v == "0" || v == "false") {
                    cell.kind = CellKind::Boolean;
                    cell.number = 0;
                } else {
                    cell.kind = CellKind::Error;
                    cell.text = builder.AddString(value);
                }
            } else if (type.empty() || type == "n") {
                double number = 0;
                CellKind kind = CellKind::Empty;
                if (ParseNumber(value, kind, number)) {
                    cell.kind = kind;
                    cell.number = number;
                } else {
                    cell.kind = CellKind::Error;
                    cell.text = builder.AddString(value);
                }
            } else {
                cell.kind = CellKind::Error;
                cell.text = builder.AddString(value);
            }
        }
        builder.Add(cell);
    }

    const char* p;
    const char* end;
    SheetBuilder& builder;
    std::uint32_t shared_strings;
    std::vector<Frame> stack;
    std::string* capture = nullptr;
    Cell cell;
    std::string type, value, inline_text;
    bool have_value = false, have_inline = false;
};

}  // namespace

std::shared_ptr<Sheet> Sheet::Parse(std::string_view xml, std::vector<std::string> shared) {
    auto sheet = std::make_shared<Sheet>();
    std::uint32_t shared_count = static_cast<std::uint32_t>(std::min<std::size_t>(shared.size(), 0xFFFFFFF0u));
    sheet->strings = std::move(shared);
    SheetBuilder builder(*sheet);
    Scanner scanner(xml::Prepare(xml), builder, shared_count);
    scanner.Run();
    builder.Finish();
    sheet->cells.shrink_to_fit();
    return sheet;
}

}  // namespace workbook
