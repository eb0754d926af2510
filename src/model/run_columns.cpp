#include "run_columns.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

std::string LowerCase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string ColumnLetters(std::uint32_t column) {
    std::string letters;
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
        const std::size_t at = wanted.empty() ? std::string::npos : name.find(wanted);
        if (name == wanted) same.push_back(static_cast<int>(i));
        else if (at == 0) starting.push_back(static_cast<int>(i));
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
    return i < c.numbers.size() ? c.numbers[i] : std::numeric_limits<double>::quiet_NaN();
}

std::string RunColumns::Text(int column, int step) const {
    if (column < 0 || static_cast<std::size_t>(column) >= columns.size() || step < 1) return "";
    const RunColumn& c = columns[static_cast<std::size_t>(column)];
    const std::size_t i = static_cast<std::size_t>(step - 1);
    if (c.text) return i < c.texts.size() ? c.texts[i] : "";
    if (i >= c.numbers.size() || std::isnan(c.numbers[i])) return "";
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, c.numbers[i]);
    return std::string(buffer, r.ptr);
}
