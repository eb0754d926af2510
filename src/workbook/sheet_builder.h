#pragma once
// Collects rows and cells while the scanner walks the XML, enforcing the order rules.
// Internal to the workbook layer.

#include <algorithm>
#include <charconv>
#include <string>

#include "workbook.h"
#include "xml_text.h"

namespace workbook {

// Collects rows and cells while the scanner walks the XML, enforcing the order rules.
class SheetBuilder {
public:
    SheetBuilder(Sheet& s, std::uint64_t memory_limit) : sheet(s), limit(memory_limit) {
        for (const std::string& text : sheet.strings) used += StringBytes(text.size());
        if (used > limit) FailMemory();
    }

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
        used += sizeof(Cell);
        if (used > limit) FailMemory();
        // Grown by hand so that the table never reserves past what the limit lets it hold.
        if (sheet.cells.size() == sheet.cells.capacity())
            sheet.cells.reserve(CellsToReserve(std::max<std::size_t>(sheet.cells.capacity() * 2, 1024)));
        sheet.cells.push_back(cell);
    }

    std::uint32_t AddString(std::string_view s) {
        if (sheet.strings.size() >= 0xFFFFFFF0u) Fail("too many strings");
        used += StringBytes(s.size());
        if (used > limit) FailMemory();
        sheet.strings.emplace_back(s);
        return static_cast<std::uint32_t>(sheet.strings.size() - 1);
    }

    void Reserve(std::size_t cells) { sheet.cells.reserve(CellsToReserve(cells)); }
    // Near the limit, the table goes straight to the most it may hold: one more doubling
    // would copy it with both copies alive.
    std::size_t CellsToReserve(std::size_t wanted) const {
        const std::uint64_t most = limit / sizeof(Cell) + 1;
        return static_cast<std::size_t>(wanted > most / 2 ? most : wanted);
    }
    void Finish() { sheet.row_begin.push_back(static_cast<std::uint32_t>(sheet.cells.size())); }

    [[noreturn]] static void Fail(const std::string& what) { throw SheetError(what); }
    [[noreturn]] void FailMemory() const {
        Fail("the sheet holds more cells and text than fit in " + std::to_string(limit >> 20) + " MiB");
    }
    // A string's own size plus its text where that does not fit inside it.
    static std::uint64_t StringBytes(std::size_t length) {
        return sizeof(std::string) + (length >= sizeof(std::string) / 2 ? length + 1 : 0);
    }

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
    std::uint64_t limit;
    std::uint64_t used = 0;
    bool have_row = false;
    std::uint32_t current_row = 0;
    std::uint32_t last_column = 0;
    char row_digits[16] = {};
    std::size_t row_digits_size = 0;
};

}  // namespace workbook
