/*
 * Builds small workbooks on disk for the tests and collects the texts of log entries. A test takes
 * a path from TempDir, describes its rows as Data (by hand or with Plain), turns each into a sheet
 * row with Row and hands them to Write. Write passes the rows on as given, so the caller puts
 * Header() among them.
 */
#include "fixture.h"

#include <unistd.h>

#include <map>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "event_log.h"
#include "run_json.h"

namespace fixture {

TempDir::TempDir() {
    // mkdtemp replaces the six X in place, so the pattern has to be a writable string of our own;
    // afterwards it holds the folder's real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "varnok-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
}

TempDir::~TempDir() {
    // With an error code remove_all reports a failure instead of throwing, which in a destructor
    // would end the whole test program.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

xlsxw::RowSpec Header() {
    xlsxw::RowSpec h{1, {}};
    const char* names[25] = {"ID", "Melts Run Mode", "Event", "T", "WR T", "Rech T", "Magma", "Melt",
                             "Cum step", "Cum total", "Fl step", "Fluid", "H2O fl", "Rech", "Rech melt",
                             "Rech cryst", "Rech fluid", "Rech H2O", "WR", "WR melt", "WR solid",
                             "WR fluid", "Added", "Added total", "WR H2O"};
    for (std::uint32_t c = 1; c <= 25; ++c) h.cells.push_back(xlsxw::Str(c, names[c - 1]));
    h.cells.push_back(xlsxw::Str(26, "Temperature Step olivine {1}"));
    h.cells.push_back(xlsxw::Str(27, "Temperature Step Total olivine {1}"));
    h.cells.push_back(xlsxw::Str(28, "Temperature Step feldspar {1}"));
    h.cells.push_back(xlsxw::Str(29, "Temperature Step Total feldspar {1}"));
    h.cells.push_back(xlsxw::Str(30, "Recharge Mass clinopyroxene {1}"));
    h.cells.push_back(xlsxw::Str(31, "Wallrock Mass quartz {1}"));
    // Fills columns 32 to 80 (kF + 0 to kF + 48); "End" follows in column 81.
    for (std::uint32_t k = 0; k < 49; ++k) h.cells.push_back(xlsxw::Str(kF + k, "Oxide " + std::to_string(k)));
    h.cells.push_back(xlsxw::Str(kF + 49, "End"));
    return h;
}

xlsxw::RowSpec Row(const Data& d) {
    xlsxw::RowSpec row{d.row, {}};
    // Later cells replace earlier ones of the same column.
    std::map<std::uint32_t, std::string> all = {{1, d.id}, {2, "'" + d.mode}, {3, "'" + d.event}};
    // A cell given for column 1, 2 or 3 wins over id, mode or event: {3, ""} leaves the event cell
    // blank, while an empty event string alone still gives a text cell, since its quote is already
    // there.
    for (const auto& [column, text] : d.cells) all[column] = text;
    // The map hands the columns out in ascending order, whatever order the test listed them in.
    for (const auto& [column, text] : all) {
        if (text.empty()) row.cells.push_back({column, xlsxw::CellSpec::Blank, ""});
        else if (text[0] == '\'') row.cells.push_back(xlsxw::Str(column, text.substr(1)));
        else row.cells.push_back(xlsxw::Num(column, text));
    }
    return row;
}

std::string Write(const std::string& path, const std::vector<xlsxw::RowSpec>& rows, bool shared_strings) {
    xlsxw::BookOptions options;
    options.shared_strings = shared_strings;
    if (!xlsxw::WriteZip(path, xlsxw::BuildParts(rows, options))) throw std::runtime_error("cannot write " + path);
    return path;
}

Data Plain(std::uint32_t row, const std::string& event, double magma_mass) {
    // to_string writes six decimals, so a mass of 100 is stored as "100.000000".
    return {row, event, {{4, "1100.5"}, {7, std::to_string(magma_mass)}, {8, "90.5"}}};
}

std::vector<std::string> Model::Texts() const {
    std::vector<std::string> texts;
    for (const LogMessage& m : messages) texts.push_back(m.text);
    return texts;
}

std::vector<std::string> LogSince(const Elog& from, std::size_t mark) {
    std::vector<std::string> out;
    const auto& log = from.GetLog();
    for (std::size_t i = mark; i < log.size(); ++i) out.push_back(log[i].text);
    return out;
}

}  // namespace fixture
