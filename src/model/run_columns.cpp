/*
 * Turns the cells of a sheet into named per-step columns and looks values up in them by name,
 * column and step. ReadRunColumns goes over the step rows twice: the first pass finds which
 * columns hold something and whether it is numbers or text, the second fills the columns allocated
 * in between. Find gives the index that Number and Text take, and both accept its negative
 * results, answering with NaN or an empty string. Steps count from 1 while the value vectors start
 * at 0, so both subtract one.
 */
#include "run_columns.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <string_view>

#include "workbook.h"

std::string LowerCase(std::string s) {
    // std::tolower is undefined for negative arguments, which a plain char above 0x7F can be,
    // hence the cast to unsigned char first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string ColumnLetters(std::uint32_t column) {
    std::string letters;
    // Base 26 without a zero digit, so one is subtracted before both the remainder and the
    // division. For 28: 27 % 26 = 1 gives 'B', 27 / 26 = 1 gives 'A' in front, so "AB".
    for (; column > 0; column = (column - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (column - 1) % 26));
    return letters;
}

std::string ColumnDisplayName(const std::string& header, std::uint32_t column, bool repeated) {
    if (header.empty()) return "column " + ColumnLetters(column);
    return repeated ? header + " (column " + ColumnLetters(column) + ")" : header;
}

int RunColumns::Find(const std::string& what, std::vector<std::string>* candidates) const {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == what) return static_cast<int>(i);
    const std::string wanted = LowerCase(what);
    std::vector<int> same, starting, holding;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string name = LowerCase(columns[i].name);
        // An empty text would be found at position 0 of every name, so it is made to match nothing
        // here.
        const std::size_t at = wanted.empty() ? std::string::npos : name.find(wanted);
        if (name == wanted) same.push_back(static_cast<int>(i));
        else if (at == 0) starting.push_back(static_cast<int>(i));
        // Names that start with the text are entered here too. When two or more start with it, the
        // choice falls to this list and the candidates show all names that contain it.
        if (at != std::string::npos && name != wanted) holding.push_back(static_cast<int>(i));
    }
    // "Fluid Mass" is "Fluid Mass (g)" though "WR Fluid Mass (g)" holds it too.
    const std::vector<int>& found = !same.empty() ? same : starting.size() == 1 ? starting : holding;
    if (found.size() == 1) return found[0];
    if (candidates) {
        candidates->clear();
        if (found.empty())
            for (const RunColumn& c : columns) candidates->push_back(c.name);
        else
            for (int i : found) candidates->push_back(columns[static_cast<std::size_t>(i)].name);
    }
    return found.empty() ? -1 : -2;
}

double RunColumns::Number(int column, int step) const {
    if (column < 0 || static_cast<std::size_t>(column) >= columns.size() || step < 1)
        return std::numeric_limits<double>::quiet_NaN();
    const RunColumn& c = columns[static_cast<std::size_t>(column)];
    const std::size_t i = static_cast<std::size_t>(step - 1);
    // A text column has an empty `numbers`, so this bound check also gives NaN for it.
    return i < c.numbers.size() ? c.numbers[i] : std::numeric_limits<double>::quiet_NaN();
}

std::string RunColumns::Text(int column, int step) const {
    if (column < 0 || static_cast<std::size_t>(column) >= columns.size() || step < 1) return "";
    const RunColumn& c = columns[static_cast<std::size_t>(column)];
    const std::size_t i = static_cast<std::size_t>(step - 1);
    if (c.text) return i < c.texts.size() ? c.texts[i] : "";
    if (i >= c.numbers.size() || std::isnan(c.numbers[i])) return "";
    char buffer[32];
    // The shortest form that reads back as the same double takes at most 24 characters, so the
    // buffer suffices. to_chars writes no terminator; the end comes from r.ptr.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, c.numbers[i]);
    return std::string(buffer, r.ptr);
}

std::uint32_t ReadRunColumns(const workbook::Sheet& sheet, const std::vector<unsigned>& step_rows, std::uint64_t& run_bytes,
                             std::uint64_t limit, RunColumns& store) {
    using workbook::CellKind;
    // Which columns are there (a header or a step's cell) and what their step cells hold.
    struct Seen {
        bool present = false;
        std::uint32_t numbers = 0, texts = 0;
    };
    std::vector<Seen> seen;
    // The reference holds only until the next call, since a column further right may resize the
    // vector.
    auto see = [&](std::uint32_t column) -> Seen& {
        if (column >= seen.size()) seen.resize(column + 1);
        seen[column].present = true;
        return seen[column];
    };
    std::vector<std::string> headers;
    for (auto [c, end] = sheet.RowCells(1); c != end; ++c) {
        if (c->kind == CellKind::Empty) continue;
        see(c->column);
        if (c->column >= headers.size()) headers.resize(c->column + 1);
        headers[c->column] = sheet.AsString(*c);
    }
    for (unsigned row : step_rows)
        for (auto [c, end] = sheet.RowCells(row); c != end; ++c) {
            if (c->kind == CellKind::Empty) continue;
            Seen& s = see(c->column);
            if (c->kind == CellKind::Text || c->kind == CellKind::Error) ++s.texts;
            else ++s.numbers;
        }
    // Step cells may lie to the right of the last header; with equal lengths one column number
    // indexes both vectors.
    headers.resize(seen.size());

    // A header text that several columns carry names each by its column as well.
    std::map<std::string_view, int> uses;
    // The keys are views into `headers`, which must not change while `uses` is in use.
    for (std::uint32_t column = 1; column < seen.size(); ++column)
        if (seen[column].present && !headers[column].empty()) ++uses[headers[column]];

    const std::size_t steps = step_rows.size();
    std::vector<int> slot(seen.size(), -1);
    std::uint32_t dropped = 0;
    for (std::uint32_t column = 1; column < seen.size(); ++column) {
        if (!seen[column].present) continue;
        RunColumn kept;
        kept.header = headers[column];
        kept.name = ColumnDisplayName(kept.header, column, !kept.header.empty() && uses[kept.header] > 1);
        kept.sheet_column = column;
        // One number among the step cells makes the column numeric: three numbers and one text
        // give numbers with text_cells 1. A column with a header alone is numeric too, all NaN.
        kept.text = seen[column].texts > 0 && seen[column].numbers == 0;
        const std::uint64_t bytes = steps * (kept.text ? sizeof(std::string) : sizeof(double)) + sizeof(RunColumn);
        // A sheet of scattered cells could name thousands of columns: beyond what a run
        // may take, the rest are left out (and the log says so), the chamber unharmed.
        if (run_bytes + bytes > limit) {
            // The loop goes on, as a later column that takes fewer bytes may still fit.
            ++dropped;
            continue;
        }
        run_bytes += bytes;
        if (kept.text) kept.texts.resize(steps);
        else {
            kept.numbers.assign(steps, std::numeric_limits<double>::quiet_NaN());
            kept.text_cells = seen[column].texts;
        }
        slot[column] = static_cast<int>(store.columns.size());
        store.columns.push_back(std::move(kept));
    }
    for (std::size_t i = 0; i < steps; ++i)
        for (auto [c, end] = sheet.RowCells(step_rows[i]); c != end; ++c) {
            // Empty cells were not recorded in the first pass and may lie beyond `slot`; a
            // left-out column keeps -1.
            if (c->column >= slot.size() || slot[c->column] < 0) continue;
            RunColumn& kept = store.columns[static_cast<std::size_t>(slot[c->column])];
            if (kept.text) kept.texts[i] = sheet.Text(*c);
            else if (c->kind != CellKind::Text && c->kind != CellKind::Error && c->kind != CellKind::Empty)
                kept.numbers[i] = c->number;
        }
    return dropped;
}
