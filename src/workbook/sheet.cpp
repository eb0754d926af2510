// Worksheet cells: the stored rows and cells of a parsed sheet, and the builder that
// collects them in order while the scanner walks the XML.

#include <algorithm>
#include <charconv>

#include "sheet_builder.h"

namespace workbook {

// Answers lookups on a parsed sheet from flat arrays. A binary search over the ascending row
// numbers gives a row's index i, and row_begin[i] to row_begin[i + 1] bounds its run in the single
// cell table. Find narrows that run with a second binary search, on the column. Text and AsString
// turn a cell into text, reading the string pool or the number according to its kind.
std::uint32_t Sheet::RowCount() const { return row_numbers.empty() ? 0 : row_numbers.back(); }

std::uint32_t Sheet::CellCount(std::uint32_t row) const {
    auto it = std::lower_bound(row_numbers.begin(), row_numbers.end(), row);
    if (it == row_numbers.end() || *it != row) return 0;
    std::size_t i = static_cast<std::size_t>(it - row_numbers.begin());
    // The extra end entry keeps i + 1 valid for the last row: with row_begin {0, 3, 5}, index 1
    // gives 5 - 3 = 2 cells.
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
    // For an absent row both bounds are null, so the search returns last at once and Find gives
    // nullptr.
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

}  // namespace workbook
