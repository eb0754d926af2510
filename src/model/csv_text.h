#pragma once
// CSV as spreadsheets and Python's csv module read it (RFC 4180): a field holding a
// comma, a quote or a line break is quoted, its quotes doubled.

#include <string>
#include <string_view>

std::string CsvField(std::string_view text);
