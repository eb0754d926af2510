/*
 * Turns a CSV file or a workbook sheet of rock analyses into a SampleTable and answers queries on
 * it by the names of a run's melt columns. Both kinds of file are first reduced to rows of text,
 * so everything after that is shared: the first row that is not blank is matched to oxides, and
 * each later row becomes one sample. Names, groups, values and sigmas are parallel arrays indexed
 * by sample, and NaN stands for whatever was not given. The column queries at the end read a
 * filled table and never change it.
 */
#include "samples.h"

#include <csv.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "run_columns.h"
#include "workbook.h"

namespace {
// The mark for "no value" throughout. Zero cannot serve, since a measured 0 is kept as a value;
// test with isnan or isfinite, because NaN never compares equal, even to itself.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The header without units and separators: "SiO2 (wt%)" -> "sio2", "FeO(T)" -> "feot".
std::string HeaderKey(const std::string& header) {
    // Lower case first: the bracket marks, the units and the keys that callers compare with are
    // all written in lower case.
    std::string text = LowerCase(header);
    // Units in brackets go, but a bracketed T or * (total iron) stays.
    std::string kept;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '[') {
            const std::size_t close = text.find(c == '(' ? ')' : ']', i);
            // An unclosed bracket ends the header there: "MgO (wt" gives "mgo".
            if (close == std::string::npos) break;
            const std::string inside = text.substr(i + 1, close - i - 1);
            // All spellings of the total become one "t", so "FeO(T)", "FeO (*)" and "FeO [total]"
            // share the key "feot".
            if (inside == "t" || inside == "*" || inside == "tot" || inside == "total") kept += "t";
            i = close;
            continue;
        }
        kept += c;
    }
    // Longer units stand before their parts. Were "%" removed first, "wt.%" would leave a "wt."
    // behind for a later pass to find.
    for (const char* unit : {"wt.%", "wt%", "wt.", "%", "ppm"}) {
        for (std::size_t at = kept.find(unit); at != std::string::npos; at = kept.find(unit)) kept.erase(at, std::string(unit).size());
    }
    std::string key;
    // '*' stays because "feo*" means total iron, and '+' stays so that "H2O+" is not taken for
    // "H2O".
    for (char c : kept)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '*' || c == '+') key += c;
    // A bare "wt" is only removed at the end, once the separators are gone: "SiO2 wt" becomes
    // "sio2wt", then "sio2".
    if (key.size() > 2 && key.compare(key.size() - 2, 2, "wt") == 0) key.erase(key.size() - 2);
    return key;
}

// True only when the whole trimmed text is one finite number. "<0.01" and "n.d." fail, and so do
// "nan" and "inf", which strtod itself accepts. `value` may be overwritten even when the result is
// false.
bool ParseNumber(const std::string& text, double& value) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    if (begin == end) return false;
    const std::string field = text.substr(begin, end - begin);
    char* stop = nullptr;
    value = std::strtod(field.c_str(), &stop);
    return stop == field.c_str() + field.size() && std::isfinite(value);
}
}  // namespace

// One sample's values in the order of the compared oxides. An index past a column's end gives NaN,
// not a read out of range; the anhydrous form is computed on each call and not stored.
Comparable SampleTable::Composition(std::size_t i, bool anhydrous) const {
    Comparable c;
    for (int o = 0; o < kCompared; ++o)
        c[static_cast<std::size_t>(o)] = i < values[static_cast<std::size_t>(o)].size() ? values[static_cast<std::size_t>(o)][i] : kNaN;
    return anhydrous ? Anhydrous(c) : c;
}

// Tells which oxide a header names, and whether the column holds its value or its uncertainty. A
// negative `oxide` means none, and a `sigma` above 0 marks an uncertainty given as that many
// standard deviations.
OxideHeader MatchOxideHeader(const std::string& header) {
    OxideHeader match;
    std::string key = HeaderKey(header);
    // The uncertainty's mark at the end: "sd", "1s", "2s", "err", ...
    const struct {
        const char* suffix;
        int sigma;
    } marks[] = {{"2sigma", 2}, {"2sd", 2}, {"2s", 2}, {"1sigma", 1}, {"sigma", 1}, {"1sd", 1}, {"1s", 1},
                 {"sd", 1},     {"stdev", 1}, {"error", 1}, {"err", 1}, {"unc", 1}};
    // A mark counts only if what precedes it is an oxide; otherwise the next one is tried. This
    // matters when the oxide ends in a digit: "CO2 sd" gives "co2sd", where "2sd" leaves the
    // unknown "co", and the later "sd" leaves "co2", so sigma is 1, not 2.
    for (const auto& m : marks) {
        const std::string s = m.suffix;
        if (key.size() > s.size() && key.compare(key.size() - s.size(), s.size(), s) == 0) {
            const std::string rest = key.substr(0, key.size() - s.size());
            // "feo" + "t" + "sd" is the total's uncertainty; "mgo" + "s" is none of these.
            OxideHeader inner = MatchOxideHeader(rest);
            if (inner.oxide >= 0) {
                inner.sigma = m.sigma;
                return inner;
            }
        }
    }
    const struct {
        const char* key;
        int oxide;
    } names[] = {{"sio2", cSiO2}, {"tio2", cTiO2}, {"al2o3", cAl2O3}, {"cr2o3", cCr2O3}, {"mno", cMnO},
                 {"mgo", cMgO},   {"nio", cNiO},   {"coo", cCoO},     {"cao", cCaO},     {"na2o", cNa2O},
                 {"k2o", cK2O},   {"p2o5", cP2O5}, {"h2o", cH2O},     {"h2ot", cH2O},    {"co2", cCO2}};
    for (const auto& n : names)
        if (key == n.key) {
            match.oxide = n.oxide;
            return match;
        }
    // All iron columns map to cFeOt, and the flags say how the number must be treated. A total as
    // FeO needs no flag; a total as Fe2O3 must be converted; plain FeO and Fe2O3 are parts that
    // the reader has to sum.
    if (key == "feot" || key == "feo*" || key == "feotot" || key == "feototal" || key == "fetot") {
        match.oxide = cFeOt;
    } else if (key == "fe2o3t" || key == "fe2o3*" || key == "fe2o3tot" || key == "fe2o3total") {
        match.oxide = cFeOt;
        match.fe2o3_total = true;
    } else if (key == "feo") {
        match.oxide = cFeOt;
        match.feo = true;
    } else if (key == "fe2o3") {
        match.oxide = cFeOt;
        match.fe2o3 = true;
    }
    return match;
}

namespace {
// What the parser's callbacks share: the row being built, and the caller's list that takes it when
// its line ends.
struct CsvState {
    std::vector<std::vector<std::string>>* rows;
    std::vector<std::string> row;
};
// Called once for each field. The text is copied because the parser reuses its buffer, and a null
// pointer becomes an empty string so that later columns keep their places.
void OnField(void* text, std::size_t length, void* data) {
    auto* state = static_cast<CsvState*>(data);
    state->row.emplace_back(text ? static_cast<const char*>(text) : "", text ? length : 0);
}
void OnRow(int, void* data) {
    auto* state = static_cast<CsvState*>(data);
    state->rows->push_back(std::move(state->row));
    // A moved-from vector is valid but its content is unspecified, so it is emptied before the
    // next row's fields arrive.
    state->row.clear();
}

// The delimiter the header line uses most, outside quotes.
unsigned char FindDelimiter(const std::string& text) {
    std::size_t counts[3] = {0, 0, 0};
    const char delimiters[3] = {',', ';', '\t'};
    bool quoted = false;
    for (char c : text) {
        // A doubled quote inside a quoted field flips this twice and so changes nothing. Line
        // breaks within quotes do not end the header.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n' || c == '\r') break;
        for (int i = 0; i < 3; ++i)
            if (c == delimiters[i]) ++counts[i];
    }
    int best = 0;
    // Only a strictly larger count wins, so ties and a header of a single column fall to the
    // comma. "SiO2;TiO2;MgO, dry" has two semicolons to one comma and is split at ';'.
    for (int i = 1; i < 3; ++i)
        if (counts[i] > counts[best]) best = i;
    return static_cast<unsigned char>(delimiters[best]);
}
}  // namespace

// Appends the rows of `input` to `rows`. On failure `error` is set, and rows completed before it
// may already have been added.
bool ParseCsvRows(const std::string& input, std::vector<std::vector<std::string>>& rows, std::string& error) {
    std::string text = input;
    // A UTF-8 byte-order mark would otherwise be part of the first header, and a quote right after
    // it would not open a quoted field.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    // Besides real binary files this refuses UTF-16 text, in which plain letters carry zero bytes.
    if (text.find('\0') != std::string::npos) {
        error = "it holds binary data, not text";
        return false;
    }
    csv_parser parser;
    if (csv_init(&parser, CSV_APPEND_NULL) != 0) {
        error = "not enough memory";
        return false;
    }
    csv_set_delim(&parser, FindDelimiter(text));
    CsvState state{&rows, {}};
    const std::size_t parsed = csv_parse(&parser, text.data(), text.size(), OnField, OnRow, &state);
    // csv_fini delivers the last field and row when the text does not end in a line break. It is
    // called only if csv_parse took every byte, so the error reported is that of the first call to
    // fail.
    const bool ok = parsed == text.size() && csv_fini(&parser, OnField, OnRow, &state) == 0;
    if (!ok) error = std::string("it is not readable as CSV (") + csv_strerror(csv_error(&parser)) + ")";
    csv_free(&parser);
    return ok;
}

namespace {
// The workbook counterpart of ParseCsvRows: exceptions from the workbook become `error` and false.
// An empty `sheet_name` takes the first sheet.
bool ReadSheetRows(const std::string& path, const std::string& sheet_name, std::vector<std::vector<std::string>>& rows,
                   std::string& error) {
    try {
        workbook::Document document;
        document.Open(path);
        std::string name = sheet_name;
        if (name.empty()) {
            const std::vector<std::string> names = document.SheetNames();
            if (names.empty()) {
                error = "the workbook has no sheet";
                return false;
            }
            name = names.front();
        }
        const std::shared_ptr<workbook::Sheet> sheet = document.Worksheet(name);
        for (std::uint32_t r = 1; r <= sheet->RowCount(); ++r) {
            std::vector<std::string> row;
            const auto [begin, end] = sheet->RowCells(r);
            for (const workbook::Cell* cell = begin; cell != end; ++cell) {
                // Limits how wide one stray cell can make a row. Stopping here, and the resize
                // below, rely on the cells coming in rising column order.
                if (cell->column > 4096) break;
                // Fills gaps with empty strings so that an index is still a column: cells in
                // columns 1 and 4 give four entries, the middle two empty.
                row.resize(cell->column);
                row[cell->column - 1] = sheet->AsString(*cell);
            }
            rows.push_back(std::move(row));
        }
        return true;
    } catch (const workbook::OpenError& e) {
        error = std::string("it is not a readable workbook (") + e.what() + ")";
    } catch (const workbook::MissingSheetError& e) {
        std::string found;
        for (const std::string& name : e.sheets) found += (found.empty() ? "" : ", ") + name;
        error = "it has no sheet called " + sheet_name + " (its sheets: " + found + ")";
    } catch (const workbook::SheetError& e) {
        error = e.what();
    }
    return false;
}

// A row without cells is blank too, as all_of is true for an empty range.
bool Blank(const std::vector<std::string>& row) {
    return std::all_of(row.begin(), row.end(), [](const std::string& s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    });
}
}  // namespace

// Replaces `table` with the samples in `path`. It is reset before anything is checked, so after a
// failure its earlier content is gone; `error` then says why. `sheet` matters only for workbooks.
bool ReadSamples(const std::string& path, SampleTable& table, std::string& error, const std::string& sheet) {
    table = SampleTable();
    table.path = path;
    table.name = std::filesystem::path(path).filename().string();
    std::vector<std::vector<std::string>> rows;
    const std::string extension = LowerCase(std::filesystem::path(path).extension().string());
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = std::filesystem::exists(path, ec) ? "it is not a file" : "File not found";
        return false;
    }
    if (extension == ".xlsx" || extension == ".xlsm") {
        if (!ReadSheetRows(path, sheet, rows, error)) return false;
    } else {
        // A table of analyses is small; a file of more than 256 MiB is not one.
        if (std::filesystem::file_size(path, ec) > (256u << 20)) {
            error = "it is larger than 256 MiB";
            return false;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = "it cannot be opened";
            return false;
        }
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (!ParseCsvRows(bytes.str(), rows, error)) return false;
    }
    // Must come before the header is taken, so that empty lines above the table do no harm.
    rows.erase(std::remove_if(rows.begin(), rows.end(), Blank), rows.end());
    if (rows.empty()) {
        error = "it is empty";
        return false;
    }
    const std::vector<std::string>& header = rows.front();
    // Which column holds what.
    std::vector<OxideHeader> roles(header.size());
    int name_column = -1, group_column = -1;
    bool any_oxide = false;
    // The first column that fits is kept as the name or the group; later ones that fit are
    // ignored. If an oxide has two value columns, the later usable cell wins.
    for (std::size_t c = 0; c < header.size(); ++c) {
        roles[c] = MatchOxideHeader(header[c]);
        if (roles[c].oxide >= 0) any_oxide = true;
        const std::string key = HeaderKey(header[c]);
        if (name_column < 0 && (key == "sample" || key == "name" || key == "id" || key == "samplename" ||
                                key == "sampleid" || key == "samplenumber"))
            name_column = static_cast<int>(c);
        if (group_column < 0 && (key == "group" || key == "suite" || key == "unit" || key == "type"))
            group_column = static_cast<int>(c);
    }
    if (!any_oxide) {
        std::string found;
        // Lists at most 40 headers, to keep the message readable for a very wide table.
        for (std::size_t c = 0; c < header.size() && c < 40; ++c) found += (c ? ", " : "") + ("\"" + header[c] + "\"");
        if (header.size() > 40) found += ", ...";
        error = "no column holds an oxide the runs know (SiO2 ... CO2); its columns: " + found;
        return false;
    }
    if (name_column < 0) {
        // Else the first column whose cells are mostly text.
        for (std::size_t c = 0; c < header.size() && name_column < 0; ++c) {
            if (roles[c].oxide >= 0 || static_cast<int>(c) == group_column) continue;
            std::size_t text = 0, filled = 0;
            for (std::size_t r = 1; r < rows.size(); ++r) {
                if (c >= rows[r].size() || rows[r][c].empty()) continue;
                ++filled;
                double v = 0;
                if (!ParseNumber(rows[r][c], v)) ++text;
            }
            // More than half of the filled cells must not be numbers: 6 of 10 will do, 5 of 10
            // will not. If no column qualifies, name_column stays -1 and every sample is named by
            // its row.
            if (filled > 0 && text * 2 > filled) name_column = static_cast<int>(c);
        }
    }
    table.has_groups = group_column >= 0;
    std::size_t left_out = 0;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const std::vector<std::string>& row = rows[r];
        // Gives an empty string both for a column that was not found (-1) and for a row shorter
        // than the header.
        auto cell = [&](int c) { return c >= 0 && static_cast<std::size_t>(c) < row.size() ? row[static_cast<std::size_t>(c)] : std::string(); };
        std::string name = cell(name_column);
        if (name.empty()) name = "row " + std::to_string(r + 1);
        table.names.push_back(name);
        table.groups.push_back(cell(group_column));
        Comparable value, sigma;
        value.fill(kNaN);
        sigma.fill(kNaN);
        double feo = kNaN, fe2o3 = kNaN;
        for (std::size_t c = 0; c < roles.size(); ++c) {
            const OxideHeader& role = roles[c];
            if (role.oxide < 0) continue;
            double v = 0;
            // Negative numbers are treated like text. Zero is usable as a value, but not as an
            // uncertainty below.
            const bool usable = ParseNumber(cell(static_cast<int>(c)), v) && v >= 0;
            if (role.sigma > 0) {
                // Stored as one standard deviation: 0.4 in a "2s" column becomes 0.2. Unusable
                // uncertainties stay NaN and are not counted in `left_out`.
                if (usable && v > 0) sigma[static_cast<std::size_t>(role.oxide)] = v / role.sigma;
                continue;
            }
            if (!usable) {
                ++left_out;
                continue;
            }
            // Iron given apart waits in locals, since the two columns may come in either order and
            // a total may still follow.
            if (role.feo) feo = v;
            else if (role.fe2o3) fe2o3 = v;
            else value[static_cast<std::size_t>(role.oxide)] = role.fe2o3_total ? v * FeOPerFe2O3() : v;
        }
        // A total given wins; else iron given apart is summed (an absent part counting 0).
        if (std::isnan(value[cFeOt])) value[cFeOt] = TotalIronAsFeO(feo, fe2o3);
        // Every row adds one entry to every column, NaN included. Skipping any would shift later
        // samples against their names.
        for (int o = 0; o < kCompared; ++o) {
            table.values[static_cast<std::size_t>(o)].push_back(value[static_cast<std::size_t>(o)]);
            table.sigmas[static_cast<std::size_t>(o)].push_back(sigma[static_cast<std::size_t>(o)]);
        }
    }
    if (table.names.empty()) {
        error = "it has a header but no sample";
        return false;
    }
    // Headers alone do not make a usable table: at least one finite value must exist in some
    // sample.
    bool any_value = false;
    for (const std::vector<double>& column : table.values)
        any_value = any_value || std::any_of(column.begin(), column.end(), [](double v) { return std::isfinite(v); });
    if (!any_value) {
        error = "no sample has a number in its oxide columns (all " + std::to_string(left_out) +
                " cells are empty, text or below detection)";
        return false;
    }
    if (left_out > 0)
        table.notes.push_back(std::to_string(left_out) + (left_out == 1 ? " cell" : " cells") +
                              " below detection or empty left out");
    return true;
}

namespace {
// The compared quantity a run's melt column names: "SiO2", "FeOt", "Mg#", ... and whether
// it is anhydrous; false for a column that is not the melt's.
bool MeltColumn(const std::string& column, std::string& name, bool& dry) {
    // "Melt SiO2 (anhydrous)" gives "SiO2" and dry; "Melt Mg#" gives "Mg#" and not dry.
    const std::string prefix = "Melt ", dry_mark = " (anhydrous)";
    if (column.rfind(prefix, 0) != 0) return false;
    name = column.substr(prefix.size());
    dry = name.size() > dry_mark.size() && name.compare(name.size() - dry_mark.size(), dry_mark.size(), dry_mark) == 0;
    if (dry) name.erase(name.size() - dry_mark.size());
    return true;
}
int ComparedIndex(const std::string& name) {
    for (int o = 0; o < kCompared; ++o)
        if (name == kComparedNames[o]) return o;
    return -1;
}
}  // namespace

// A sample's value for a run's column, so both can be plotted on the same axes. NaN means that the
// index is out of range, the column is not one known here, or the sample lacks the value.
double SampleColumnValue(const SampleTable& table, std::size_t sample, const std::string& column) {
    std::string name;
    bool dry = false;
    if (sample >= table.size() || !MeltColumn(column, name, dry)) return kNaN;
    const Comparable c = table.Composition(sample, dry);
    if (const int o = ComparedIndex(name); o >= 0) return c[static_cast<std::size_t>(o)];
    // Asked before the dry check because this sum depends on the rescaling. The ratios after it do
    // not, and are answered only under their plain names.
    if (name == "Na2O+K2O") return TotalAlkalis(c);
    if (dry) return kNaN;
    if (name == "Mg#") return MgNumber(c);
    if (name == "A/CNK") return ACNK(c);
    if (name == "A/NK") return ANK(c);
    return kNaN;
}

// The one-sigma uncertainty to go with SampleColumnValue. Only single oxides have one; sums and
// ratios give NaN.
double SampleColumnSigma(const SampleTable& table, std::size_t sample, const std::string& column) {
    std::string name;
    bool dry = false;
    if (sample >= table.size() || !MeltColumn(column, name, dry)) return kNaN;
    const int o = ComparedIndex(name);
    if (o < 0) return kNaN;
    const std::size_t oi = static_cast<std::size_t>(o);
    const double sigma = table.sigmas[oi][sample];
    if (!dry) return sigma;
    const double given = table.values[oi][sample], scaled = table.Composition(sample, true)[oi];
    // The uncertainty is scaled by the same factor as its value: 50 ± 0.5 rescaled to 52 gives
    // 0.52. The test keeps out a division by zero and is also false for a NaN value.
    return given > 0 ? sigma * scaled / given : kNaN;
}
