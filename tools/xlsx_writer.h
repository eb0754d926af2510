#pragma once
// A small .xlsx writer that stores exactly the cell text it is given, so that tests
// control every byte the reader sees. Not a general spreadsheet writer.

#include <cstdint>
#include <string>
#include <vector>

namespace xlsxw {

struct CellSpec {
    enum Kind { Number, Text, Bool, Error, Blank };
    std::uint32_t column = 0;
    Kind kind = Blank;
    std::string text;  // stored value text: "0", "0.0", "1E-05", a string...
};

struct RowSpec {
    std::uint32_t number = 0;
    std::vector<CellSpec> cells;
};

struct Part {
    std::string name;
    std::string data;
};

struct BookOptions {
    bool shared_strings = true;             // texts as shared strings, else inline strings
    std::string sheet_name = "RunSummary";
    std::vector<std::string> extra_sheets;  // written before the main sheet, empty
};

CellSpec Num(std::uint32_t column, std::string text);
CellSpec Str(std::uint32_t column, std::string text);

std::string ColumnName(std::uint32_t column);  // 1 -> "A", 27 -> "AA"
std::string Escape(const std::string& text);

// The parts of a workbook holding one sheet with these rows.
std::vector<Part> BuildParts(const std::vector<RowSpec>& rows, const BookOptions& options = {});

// Writes a zip archive of these parts (deflated). Returns false on failure.
bool WriteZip(const std::string& path, const std::vector<Part>& parts);

// Finds a part by name; nullptr when absent.
Part* FindPart(std::vector<Part>& parts, const std::string& name);

}  // namespace xlsxw
