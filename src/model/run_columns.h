#pragma once
// Every column of a run's sheet, one value per step, for exploring the numbers beyond
// what the chamber draws: kept with its header text, in workbook order.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace workbook {
class Sheet;
}

struct RunColumn {
    std::string header;             // the header cell's text ("" when it has none)
    std::string name;               // unique in the run: the header, or "<header> (column AB)"
    std::uint32_t sheet_column = 0; // 1 = A; 0: derived from other columns, not in the sheet
    bool text = false;              // its step cells are text: read `texts`, not `numbers`
    std::vector<double> numbers;    // per step (index step - 1); NaN where a cell is absent or not a number
    std::vector<std::string> texts; // per step, text columns only
    std::uint32_t text_cells = 0;   // text or error cells of a numeric column, read as NaN
};

struct RunColumns {
    // The sheet's, by ascending sheet column, then those derived from them (sheet_column 0).
    std::vector<RunColumn> columns;

    bool empty() const { return columns.empty(); }
    std::size_t size() const { return columns.size(); }
    // The column of this name: exact, then ignoring case, then the one name starting
    // with it, then the one name holding it as a part (both ignoring case). Returns -1 when none does, -2 when several do;
    // `candidates` then lists them (or, for none, every name).
    int Find(const std::string& what, std::vector<std::string>* candidates = nullptr) const;
    // A numeric value of a step, NaN when absent (or the column is text).
    double Number(int column, int step) const;
    // A cell as text: a number in its shortest exact form, "" when absent.
    std::string Text(int column, int step) const;
};

// Text in lower case (ASCII): names are matched ignoring case.
std::string LowerCase(std::string text);

// "A", "B", ..., "Z", "AA", ...
std::string ColumnLetters(std::uint32_t column);
// A header's unique name: the header itself, "<header> (column AB)" when another column
// carries the same text, "column AB" when it is empty.
std::string ColumnDisplayName(const std::string& header, std::uint32_t column, bool repeated);

// Reads every column of the sheet (headers in row 1) at the step rows (`step_rows`, in
// step order) into `store`, as long as what they take, added to `bytes`, stays within
// `limit`; returns how many columns were left out for that.
std::uint32_t ReadRunColumns(const workbook::Sheet& sheet, const std::vector<unsigned>& step_rows, std::uint64_t& bytes,
                             std::uint64_t limit, RunColumns& store);
