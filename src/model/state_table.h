#pragma once
// One step's numbers as a table for spreadsheets: a row per quantity with its value and
// unit, fields split by a tab (for the clipboard) or a comma (for a CSV file, quoted
// where needed). Values not set are left empty rather than written as "nan".

#include <string>

#include "run.h"

std::string StateTable(const Run& run, const VarnokState& state, char separator);
