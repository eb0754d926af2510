// Worksheet part: a streaming scanner over the sheet XML that keeps only the cells.
// A DOM of a long run's sheet would take several times the XML's size; the scanner
// needs the XML once and about 16 bytes per cell.

#include <algorithm>
#include <charconv>
#include <cstring>
#include <initializer_list>

#include "sheet_builder.h"

namespace workbook {

namespace {

// Walks worksheet XML in one pass, keeping a stack of open elements and handing finished cells to
// the SheetBuilder, which checks row and column order and counts memory. Text before a '<' goes to
// whichever Capture is set; closing a cell turns its captured text into a typed value. Plain cells
// take a shortcut that bypasses the stack. Two Parse functions drive the scan: one over a whole
// part, one over a growing part in stretches that end at a row end, with the scanner resuming from
// its kept state. Finish comes last, to confirm that the root has closed.
enum class Tag : std::uint8_t { Other, Worksheet, SheetData, Row, C, V, Is, T, R, RPh };
enum class CellType : std::uint8_t { Number, Shared, Inline, FormulaString, Boolean, Error, Date, Unknown };

// An absent t attribute arrives as an empty view and means a number. Unknown is no failure here: a
// cell of that type that has a value becomes an Error cell holding its raw text.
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

// Takes the name without its prefix and compares case exactly. Elements that come out as Other are
// still stacked, so their end tags are matched, but they trigger nothing.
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
    // The cast maps bytes from 0x80 up to indexes 128 to 255; where char is signed they would
    // otherwise index before the table.
    bool operator()(char c) const { return stop[static_cast<unsigned char>(c)]; }
};
const Stops kTextStops{'<', '&', '\r'};
const Stops kValueStops{'"', '<', '&'};
const Stops kAttrNameStops{'=', ' ', '>', '/'};

struct Frame {
    // The full name, prefix included, as a view into the XML: <x:row> can only be closed by
    // </x:row>, and the bytes must stay in place while the element is open.
    std::string_view qname;
    // The tag after the place check. A misplaced row is stored as Other, so the cells inside it
    // find no Row parent and are ignored too.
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
    // `raw` marks CDATA, whose '&' and CR are literal. A single "12" stays a view; "12", a
    // comment, then "3" becomes an owned "123"; "a&amp;b" is owned and decoded from the start.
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
        // The earlier run must be copied before the new one is appended, or its text would be lost
        // once Get switches to the owned string.
        if (!is_owned) {
            owned.assign(view.data(), view.size());
            is_owned = true;
        }
        if (raw) owned.append(run.data(), run.size());
        else xml::AppendDecoded(owned, run);
    }
    // The result may point into `owned`, so it holds only until the next Reset or Append.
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
        RunUntil(end);
        Finish();
    }

    // Scans up to `stop` (the end of a whole element, or of the part); the scan may go on
    // from there once more bytes are there.
    void RunUntil(const char* stop) {
        // Moving `end` is all that resuming takes: p, the stack and the capture keep their values
        // from the previous stretch. This relies on the bytes staying at the same address as the
        // text grows.
        end = stop;
        while (p < end) {
            TextUpTo('<');
            if (p == end) break;
            ++p;
            if (p >= end) Fail("unexpected end of part");
            if (*p == '/') {
                if (EndTag()) {
                    // The root closed: what follows may only be space and markup.
                    closed = true;
                    break;
                }
            } else if (*p == '?') {
                Skip("?>", 2);
            } else if (*p == '!') {
                Markup();
            } else {
                if (seen_root && stack.empty()) Fail("content after the root element");
                seen_root = true;
                OpenTag();
            }
        }
    }

    void Finish() {
        // A non-empty stack means the part was cut off inside an element; no root seen means it
        // held no element at all, as with empty input.
        if (!stack.empty() || !seen_root) Fail("unexpected end of part");
    }

private:
    // Hands the text before the next `stop` (or the end) to the element capturing text.
    void TextUpTo(char stop) {
        const char* e = p;
        while (e < end && *e != stop) ++e;
        // Text outside a <v> or <t> finds no capture and is dropped. One element may deliver
        // several runs, since a comment or CDATA section splits its text.
        if (capture) capture->Append(std::string_view(p, static_cast<std::size_t>(e - p)), false);
        p = e;
    }

    // "</name>": closes the open element; true when that was the root.
    bool EndTag() {
        ++p;
        std::string_view name = ReadName();
        SkipSpace();
        Expect('>');
        if (stack.empty() || stack.back().qname != name) Fail("mismatched end tag");
        // Close reads the top of the stack to learn which element ends, so the pop has to follow
        // it.
        Close();
        stack.pop_back();
        return stack.empty();
    }

    // "<!...": a comment or CDATA; anything else (a DOCTYPE above all) is refused.
    void Markup() {
        if (StartsWith("!--", 3)) {
            Skip("-->", 3);
        } else if (StartsWith("![CDATA[", 8)) {
            // The body's start is saved before Skip moves p past the terminator; p - 3 is then
            // where "]]>" began. For "![CDATA[a]]>" the run is just "a".
            const char* body = p + 8;
            Skip("]]>", 3);
            if (capture) capture->Append(std::string_view(body, static_cast<std::size_t>(p - 3 - body)), true);
        } else {
            Fail("DOCTYPE or unknown markup");
        }
    }

    [[noreturn]] void Fail(const char* what) { throw SheetError(std::string("malformed sheet XML: ") + what); }

    bool StartsWith(const char* s, std::size_t n) const {
        // The length is compared first, so memcmp never reads beyond `end`.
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
        // A name that runs into `end` is refused, because the character that should close it is
        // not there.
        if (p == b || p >= end) Fail("bad name");
        return std::string_view(b, static_cast<std::size_t>(p - b));
    }

    Tag Parent() const { return stack.empty() ? Tag::Other : stack.back().tag; }
    Tag Grandparent() const { return stack.size() < 2 ? Tag::Other : stack[stack.size() - 2].tag; }

    // The common shape <c r="B7" t="s"><v>text</v></c>, without prefixes, entities or
    // white space: read in one go. Returns false, with nothing consumed, for any other.
    bool FastCell(std::string_view qname) {
        // The shortcut skips OpenTag's place checks, so it has to test for an open row itself.
        if (qname.size() != 1 || qname[0] != 'c' || stack.empty() || stack.back().tag != Tag::Row) return false;
        // All reading goes through q; p moves only on success. After a false return OpenTag can
        // therefore read the same attributes again from the start.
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
                // <c r="B7"/> still yields a stored cell, of kind Empty, and still advances the
                // column.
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
            // A value stopped by '<' or '&', or by the end of the bytes, is left to the general
            // path.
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
        // Eight bytes are needed for "</v></c>". Text holding '&' or CR stops the loop before any
        // '<', fails the test on q[0], and so reaches the general path, where Capture decodes it.
        if (end - q < 8 || q[0] != '<' || q[1] != '/' || q[2] != 'v' || q[3] != '>' || q[4] != '<' || q[5] != '/' ||
            q[6] != 'c' || q[7] != '>')
            return false;
        p = q + 8;
        EmitCell(has_r ? &r_attr : nullptr, t_attr, true, std::string_view(vb, static_cast<std::size_t>(q - vb)));
        return true;
    }

    void EmitCell(const std::string_view* r_attr, std::string_view t_attr, bool has_value, std::string_view v) {
        // Does what Open and Close do together for a cell, without touching the stack or `value`.
        // The text is passed straight through as a view.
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
        // "x:row" is classified as "row". The prefix is not resolved to a namespace, and qname
        // keeps it for matching the end tag.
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
        // Accepts <is><t> and <is><r><t>. A <t> inside <rPh> has RPh as its parent and becomes
        // Other, so phonetic text stays out of the cell's text.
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
            // Either quote may open a value, but only the same one closes it, so the other may
            // appear inside.
            const char q = *p++;
            const char* vb = p;
            while (p < end && *p != q && *p != '<') ++p;
            if (p >= end || *p != q) Fail("unterminated attribute");
            std::string_view value(vb, static_cast<std::size_t>(p - vb));
            ++p;
            // Only the unprefixed one-letter names count; "x:r" is read and ignored. Values are
            // kept as they stand in the XML, with entities undecoded.
            if (an.size() == 1) {
                if (an[0] == 'r') {
                    r_attr = value;
                    has_r = true;
                } else if (an[0] == 't') {
                    t_attr = value;
                }
            }
        }
        // Tested before the push, so the stack holds at most 256 frames.
        if (stack.size() >= 256) Fail("elements nested too deeply");
        stack.push_back({qname, tag});
        Open(tag, has_r ? &r_attr : nullptr, t_attr);
        if (self_closing) {
            // A self-closing element gets both Open and Close, so an empty cell is stored just as
            // <c></c> would be. Its frame must already be pushed, since Close looks at the top.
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
            // A null r_attr gives the column after the last one in this row. An explicit reference
            // that goes back or repeats a column throws.
            cell.column = builder.NextColumn(r_attr);
            type = TypeOf(t_attr);
            value.Reset();
            // Gathers the runs of the whole cell: <r><t>ab</t></r><r><t>c</t></r> ends as "abc".
            // Without clearing it here, one cell's text would leak into the next.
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
            // Each <t> starts with an empty run, which Close appends to inline_text; text left
            // from the previous run would be appended twice.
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
            // Capturing stops with the element, so white space between </v> and </c> does not join
            // the value.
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

    // Adds exactly one cell per call unless something throws. A cell without a usable value is
    // stored as Empty, and so is an inline one without an <is>, even if it has a <v>.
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
                if (ParseNumber(v, kind, number)) {
                    cell.kind = kind;
                    cell.number = number;
                } else {
                    // Text that is not a number does not stop the scan: it is kept unchanged in an
                    // Error cell.
                    cell.kind = CellKind::Error;
                    cell.text = builder.AddString(v);
                }
                break;
            }
            case CellType::Shared: {
                std::string_view t = Trim(v);
                std::uint32_t index = 0;
                auto r = std::from_chars(t.data(), t.data() + t.size(), index);
                // The pointer test refuses trailing characters such as "3x", and the error code
                // catches overflow. The bound is the shared count, not the pool's size: texts
                // added by cells follow the shared strings in the same pool and must not be
                // reachable as shared indexes.
                if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || index >= shared_strings)
                    throw SheetError("shared string index out of range: " + std::string(v));
                cell.kind = CellKind::Text;
                // No offset is needed, because the shared strings fill the front of the pool.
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

    // The next unread byte. Between stretches it stays where the last one stopped.
    const char* p;
    const char* end;
    bool seen_root = false, closed = false;
    SheetBuilder& builder;
    std::uint32_t shared_strings;
    std::vector<Frame> stack;
    // Null, or one of the two Capture members below. `value` serves <v> and `text_run` serves <t>.
    Capture* capture = nullptr;
    Cell cell;
    CellType type = CellType::Number;
    Capture value, text_run;
    std::string inline_text;
    bool have_value = false, have_inline = false;
};

// The end of the last whole row in [from, to), or null when none ends there.
const char* LastRowEnd(const char* from, const char* to) {
    static constexpr std::string_view kRowEnd = "</row>";
    const std::string_view window(from, static_cast<std::size_t>(to - from));
    const std::size_t at = window.rfind(kRowEnd);
    // Points just past the closing '>'. Rows written with a prefix, as </x:row>, are not found;
    // Parse then waits until the part is whole and scans it in one go.
    return at == std::string_view::npos ? nullptr : from + at + kRowEnd.size();
}

}  // namespace

std::shared_ptr<Sheet> Sheet::Parse(GrowingText& xml, std::size_t expected, std::vector<std::string> shared,
                                    std::uint64_t memory_limit) {
    auto sheet = std::make_shared<Sheet>();
    // Taken before the move empties `shared`; the fallback below needs it to tell shared strings
    // from those added by cells.
    const std::size_t shared_size = shared.size();
    // Clamped so that the narrowing cast cannot wrap to a small count.
    std::uint32_t shared_count = static_cast<std::uint32_t>(std::min<std::size_t>(shared_size, 0xFFFFFFF0u));
    sheet->strings = std::move(shared);
    SheetBuilder builder(*sheet, memory_limit);
    builder.Reserve(expected / 24);
    bool whole = false;
    std::string_view bytes = xml.Wait(0, whole);
    // The prolog is checked once a row has ended in what is there (or the part is whole),
    // so that it is all there.
    while (!whole && !LastRowEnd(bytes.data(), bytes.data() + bytes.size())) bytes = xml.Wait(bytes.size(), whole);
    try {
        const std::string_view body = xml::Prepare(bytes);
        Scanner scanner(body, builder, shared_count);
        // Later searches for a row end start here, so a stretch already scanned is not found
        // again.
        const char* scanned = body.data();
        for (;;) {
            const char* available = bytes.data() + bytes.size();
            if (whole) {
                // With everything there, the scan runs to the true end, which also takes in what
                // follows the last row.
                scanner.RunUntil(available);
                break;
            }
            // Whole rows only: a row's end leaves no token or text half read.
            if (const char* stop = LastRowEnd(scanned, available)) {
                scanner.RunUntil(stop);
                scanned = stop;
            }
            bytes = xml.Wait(bytes.size(), whole);
        }
        scanner.Finish();
        // Adds the end entry to row_begin. Without it, looking up the last row would read past
        // that array.
        builder.Finish();
        return sheet;
    } catch (const SheetError&) {
        // A "</row>" inside a comment or CDATA may have cut a token: the whole part is
        // scanned again in one piece, which fails only where the XML is at fault.
        while (!whole) bytes = xml.Wait(bytes.size(), whole);
        std::vector<std::string> strings = std::move(sheet->strings);
        // Drops the texts the failed scan appended: with 700 shared strings and 5 added, the pool
        // goes back to 700 and the second scan's indexes come out right. A SheetError for the
        // memory limit takes this path too.
        strings.resize(shared_size);
        return Parse(bytes, std::move(strings), memory_limit);
    }
}

std::shared_ptr<Sheet> Sheet::Parse(std::string_view xml, std::vector<std::string> shared, std::uint64_t memory_limit) {
    auto sheet = std::make_shared<Sheet>();
    std::uint32_t shared_count = static_cast<std::uint32_t>(std::min<std::size_t>(shared.size(), 0xFFFFFFF0u));
    sheet->strings = std::move(shared);
    SheetBuilder builder(*sheet, memory_limit);
    // A stored cell takes at least about 24 bytes of XML in practice; reserving for
    // that avoids regrowing (and copying) the cell table while parsing. Pages never
    // touched cost no memory.
    builder.Reserve(xml.size() / 24);
    // The scanner starts on the view Prepare returns, so a leading byte-order mark is already
    // behind it.
    Scanner scanner(xml::Prepare(xml), builder, shared_count);
    scanner.Run();
    builder.Finish();
    return sheet;
}

}  // namespace workbook
