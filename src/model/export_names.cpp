/*
 * Builds the file names of exported pictures and parses the short texts that select steps, sizes
 * and temperatures. The parsers check the whole text before they assign the output, so a failed
 * parse leaves the caller's value untouched. StepsIn reads a StepRange as ParseStepRange writes
 * it, and ExportFileName gets its digits from StepDigits and leaves the path to StepPictureName.
 */
#include "export_names.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

const char* const ILLEGAL_CHARS = "\\/\":?*<>|";

// One call replaces one character, so it takes repeated calls to clear a name: "a:b?" becomes "a
// b?", then "a b ", and the third call returns true.
bool CheckString(std::string& text) {
    const std::size_t at = text.find_first_of(ILLEGAL_CHARS);
    if (at == std::string::npos) return true;
    text[at] = ' ';
    return false;
}

std::string ExportFolder(const std::string& working_directory, const std::string& name) {
    return working_directory + "/" + name + "_images/";
}

// Step 3 of "run" is run_03.png when the last step is 7, and run_003.png when it is 120.
std::string ExportFileName(const std::string& folder, const std::string& name, int step, int last_step) {
    return StepPictureName(folder, name, step, std::max(2, StepDigits(last_step)));
}

std::vector<int> StepsIn(const StepRange& range, int count) {
    std::vector<int> steps;
    const int first = std::max(1, range.first), stride = std::max(1, range.stride);
    const int last = range.last <= 0 ? count : std::min(range.last, count);
    // The counter is long long so that adding the stride cannot overflow near the top of int.
    // Range 1:10:4 takes 1, 5 and 9.
    for (long long step = first; step <= last; step += stride) steps.push_back(static_cast<int>(step));
    return steps;
}

bool ParseStepRange(const std::string& text, StepRange& range) {
    // Up to three fields split at ':'; each a whole positive number, B may be empty.
    std::vector<std::string> fields(1);
    for (char c : text) {
        if (c == ':') fields.emplace_back();
        else fields.back() += c;
    }
    if (fields.size() < 2 || fields.size() > 3) return false;
    auto number = [](const std::string& f, int& out) {
        // Nine digits at most keep std::stoi within int, so it cannot throw.
        if (f.empty() || f.size() > 9 || f.find_first_not_of("0123456789") != std::string::npos) return false;
        out = std::stoi(f);
        return true;
    };
    int a = 0, b = 0, k = 1;
    if (!number(fields[0], a) || a < 1) return false;
    // An empty B leaves b at 0, which StepsIn takes as the run's last step.
    if (!fields[1].empty() && (!number(fields[1], b) || b < a)) return false;
    if (fields.size() == 3 && (!number(fields[2], k) || k < 1)) return false;
    range.first = a;
    range.last = b;
    range.stride = k;
    return true;
}

bool ParseNumbers(const std::string& text, char separator, int count, int least, int most, std::vector<int>& out) {
    std::vector<int> numbers;
    std::size_t at = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            if (at >= text.size() || text[at] != separator) return false;
            ++at;
        }
        const std::size_t start = at;
        long long value = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // Past `most` the number is out of range, whatever digits follow.
            if (value <= most) value = value * 10 + (text[at] - '0');
            ++at;
        }
        // at == start means that no digit was found, as in an empty field or before a sign.
        if (at == start || value < least || value > most) return false;
        numbers.push_back(static_cast<int>(value));
    }
    if (at != text.size()) return false;
    out = numbers;
    return true;
}

// 120 is divided to 12 and then 1, giving 3; anything below 10, zero and negatives included, gives
// 1.
int StepDigits(int last_step) {
    int digits = 1;
    for (int v = last_step; v >= 10; v /= 10) ++digits;
    return digits;
}

std::string StepPictureName(const std::string& dir, const std::string& name, int step, int digits) {
    char number[16];
    std::snprintf(number, sizeof number, "%0*d", digits, step);
    return (std::filesystem::path(dir) / (name + "_" + number + ".png")).string();
}


bool ParsePictureSize(const std::string& text, int dpi, PictureSizeAsked& out) {
    // A bare "mm" is too short to count as millimetres and fails in the pixel parser.
    const bool mm = text.size() > 2 && text.compare(text.size() - 2, 2, "mm") == 0;
    if (!mm) {
        std::vector<int> pixels;
        if (!ParseNumbers(text, 'x', 2, 1, 1000000, pixels)) return false;
        out = {pixels[0], pixels[1], 0, 0};
        return true;
    }
    const std::string numbers = text.substr(0, text.size() - 2);
    const std::size_t x = numbers.find('x');
    if (x == std::string::npos || dpi <= 0) return false;
    auto millimetres = [](const std::string& field, double& value) {
        // Digits with at most one point: no sign, exponent or space.
        if (field.empty() || field.size() > 12 || field.find_first_not_of("0123456789.") != std::string::npos ||
            std::count(field.begin(), field.end(), '.') > 1 || field == ".")
            return false;
        value = std::strtod(field.c_str(), nullptr);
        return value > 0 && value <= 10000;
    };
    double w = 0, h = 0;
    if (!millimetres(numbers.substr(0, x), w) || !millimetres(numbers.substr(x + 1), h)) return false;
    // 25.4 mm make an inch: 210x297mm at 300 dpi gives 2480 by 3508 pixels. A tiny size can round
    // to 0.
    out = {static_cast<int>(std::lround(w / 25.4 * dpi)), static_cast<int>(std::lround(h / 25.4 * dpi)),
           static_cast<float>(w), static_cast<float>(h)};
    return true;
}

bool ParseTemperatures(const std::string& text, std::vector<double>& out) {
    double v[3];
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        // The last field runs to the end of the text, so a third colon stays in it and stops
        // strtod early, which rejects the text.
        const std::size_t end = i < 2 ? text.find(':', at) : text.size();
        if (end == std::string::npos) return false;
        const std::string field = text.substr(at, end - at);
        char* stop = nullptr;
        if (field.empty() || field.find_first_of(" \t\n") != std::string::npos) return false;
        v[i] = std::strtod(field.c_str(), &stop);
        if (stop != field.c_str() + field.size() || !std::isfinite(v[i])) return false;
        at = end + 1;
    }
    // Written as a negated comparison so that it reads as the condition required; a quotient of
    // 99999 is the largest allowed, giving 100000 values.
    if (!(v[2] > 0) || std::fabs(v[1] - v[0]) / v[2] > 99999) return false;
    const double direction = v[1] >= v[0] ? 1 : -1;
    std::vector<double> values;
    // The small tolerance keeps the end value when division falls just short: 0:0.3:0.1 divides to
    // slightly under 3 and still gives 4 values.
    const long count = static_cast<long>(std::floor(std::fabs(v[1] - v[0]) / v[2] + 1e-9)) + 1;
    // Each value is computed from the start, so rounding errors do not add up; 1200:1000:50 runs
    // down 1200, 1150, 1100, 1050, 1000.
    for (long i = 0; i < count; ++i) values.push_back(v[0] + direction * v[2] * static_cast<double>(i));
    out = std::move(values);
    return true;
}
