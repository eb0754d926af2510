#include "csv_text.h"

#include <cstdlib>

namespace {
// Whether the whole text reads as a number ("-1.5", "+3", "1e-5"): such a field is data.
bool IsNumber(std::string_view s) {
    const std::string text(s);
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size();
}
}  // namespace

std::string CsvField(std::string_view s) {
    const bool formula =
        !s.empty() && std::string_view("=+-@\t\r").find(s.front()) != std::string_view::npos && !IsNumber(s);
    const std::string text = (formula ? std::string("'") : std::string()).append(s.data(), s.size());
    if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
    std::string q = "\"";
    for (char c : text) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}
