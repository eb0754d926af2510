#pragma once
// One sheet row's cells addressed by column in constant time, and the rules by which the
// loader reads a cell as a number: the loader looks up nearly every column of every row.

#include <cstdint>
#include <vector>

#include "run.h"
#include "workbook.h"

namespace row_cells {

using workbook::Cell;
using workbook::CellKind;
using workbook::Sheet;

constexpr double kNaN = kVarnokNaN;

// The cells of one row, addressed by column in constant time: the loader looks up
// nearly every column of every data row.
struct RowIndex {
    const Sheet* sheet = nullptr;
    unsigned row = 0;
    std::vector<const Cell*> index;

    void Build(const Sheet& s, unsigned r) {
        sheet = &s;
        row = r;
        index.clear();
        auto [first, last] = s.RowCells(r);
        if (first == last) return;
        index.resize((last - 1)->column + 1, nullptr);
        for (const Cell* c = first; c != last; ++c) index[c->column] = c;
    }
    const Cell* At(std::int32_t column) const {
        return column >= 0 && static_cast<std::size_t>(column) < index.size() ? index[static_cast<std::size_t>(column)]
                                                                              : nullptr;
    }
};

using RowCells = RowIndex;

// Cell rules. N: a number (integer cells through a signed 64-bit integer); N0 and NZ:
// the same with an exact 0 as NaN; D: decimal cells only.
inline double RuleN(const RowCells& row, std::int32_t column) {
    const Cell* cell = row.At(column);
    if (!cell || (cell->kind != CellKind::Integer && cell->kind != CellKind::Decimal)) return kNaN;
    return cell->number;
}

inline double ZeroAsNaN(double v) { return v == 0 ? kNaN : v; }

inline double RuleN0(const RowCells& row, std::int32_t column) { return ZeroAsNaN(RuleN(row, column)); }

inline double RuleD(const RowCells& row, std::int32_t column) {
    const Cell* cell = row.At(column);
    if (!cell || cell->kind != CellKind::Decimal) return kNaN;
    return cell->number;
}

// A composition block: `count` decimal cells from column `first`.
inline void ReadComposition(const RowCells& row, std::int32_t first, std::int32_t count, std::vector<double>& into) {
    into.resize(static_cast<std::size_t>(count));
    for (std::int32_t k = 0; k < count; ++k) into[static_cast<std::size_t>(k)] = RuleD(row, first + k);
}

}  // namespace row_cells
