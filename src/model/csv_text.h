#pragma once
// CSV as spreadsheets and Python's csv module read it (RFC 4180): a field holding a
// comma, a quote or a line break is quoted, its quotes doubled. Text that a spreadsheet
// would run as a formula (beginning with '=', '+', '-', '@', a tab or a carriage return)
// is written with a leading "'", as OWASP advises; numbers are written as they are.

#include <string>
#include <string_view>

std::string CsvField(std::string_view text);
