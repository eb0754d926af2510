#pragma once
// The names runs are shown and saved by. A simulator writes the same file name in every
// run folder, so runs of one name are told apart by as much of their folders as differs.

#include <string>
#include <vector>

// For each workbook path, its file name; where two or more share a file name, each is
// preceded by the fewest of its last folders that tell it from the others
// ("r1/out.xlsx", "r2/out.xlsx"). Paths are taken as given (make them absolute first).
std::vector<std::string> NamesApart(const std::vector<std::string>& paths);

// The name without the workbook's extension (".xlsx", ".xlsm"): a legend's or a column's.
std::string NameWithoutExtension(const std::string& name);

// A shown name made into a file-name stem: the extension ".xlsx"/".xlsm" dropped and each
// character a file name may not hold ('/' included) made '_' ("r1/out.xlsx" -> "r1_out").
std::string OutputStem(const std::string& name);
