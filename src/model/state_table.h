#pragma once
// One step's numbers as a table for spreadsheets: a row per quantity with its value and
// unit, fields split by a tab (for the clipboard) or a comma (for a CSV file, quoted
// where needed). Values not set are left empty rather than written as "nan".

#include <string>
#include <vector>

#include "run.h"

std::string StateTable(const Run& run, const VarnokState& state, char separator);

// One quantity of a step: a number (NaN when not set) or, for the workbook and the
// process, a text.
struct Quantity {
    std::string name;
    double value;
    std::string text;
    std::string unit;
};
// A step's quantities in the table's order.
std::vector<Quantity> StateQuantities(const Run& run, const VarnokState& state);

// The shown steps of runs set side by side, as one table: a row per quantity (those of
// the first run, then any only the others have), its unit, each run's value, then each
// other run's difference to the first ("d <file name>"). Fields split as StateTable's.
std::string CompareTable(const std::vector<const Run*>& runs, const std::vector<const VarnokState*>& states,
                         char separator);
// The same table as cells: the header row first.
std::vector<std::vector<std::string>> CompareRows(const std::vector<const Run*>& runs,
                                                 const std::vector<const VarnokState*>& states);
