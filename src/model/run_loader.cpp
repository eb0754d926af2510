// Loading a simulator workbook: file, sheet and header stages, then the row events
// that build the steps, then the finishing of the model.

#include "run_loader.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>

#include "event_log.h"
#include "phase_colors.h"
#include "run_columns.h"
#include "workbook.h"

using workbook::Cell;
using workbook::CellKind;
using workbook::Sheet;

namespace {

// A row or finishing problem that the rules cannot read past; its text is logged.
struct LoadFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

constexpr double kNaN = kVarnokNaN;

// The cells of one row, addressed by column in constant time: the loader looks up
// nearly every column of every data row.
struct RowIndex {
    const Sheet* sheet = nullptr;
    unsigned row = 0;
    std::vector<const Cell*> index;

    void Build(const Sheet& s, unsigned r) {
        sheet = &s;
        row = r;
        index.clear();
        auto [first, last] = s.RowCells(r);
        if (first == last) return;
        index.resize((last - 1)->column + 1, nullptr);
        for (const Cell* c = first; c != last; ++c) index[c->column] = c;
    }
    const Cell* At(std::int32_t column) const {
        return column >= 0 && static_cast<std::size_t>(column) < index.size() ? index[static_cast<std::size_t>(column)]
                                                                              : nullptr;
    }
};

using RowCells = RowIndex;

// Cell rules. N: a number (integer cells through a signed 64-bit integer); N0 and NZ:
// the same with an exact 0 as NaN; D: decimal cells only.
double RuleN(const RowCells& row, std::int32_t column) {
    const Cell* cell = row.At(column);
    if (!cell || (cell->kind != CellKind::Integer && cell->kind != CellKind::Decimal)) return kNaN;
    return cell->number;
}

double ZeroAsNaN(double v) { return v == 0 ? kNaN : v; }

double RuleN0(const RowCells& row, std::int32_t column) { return ZeroAsNaN(RuleN(row, column)); }

double RuleD(const RowCells& row, std::int32_t column) {
    const Cell* cell = row.At(column);
    if (!cell || cell->kind != CellKind::Decimal) return kNaN;
    return cell->number;
}

const char* const kKeywords[] = {"FC", "AFC", "RFC", "WR THERMO", "M LIQUIDUS T"};

int EventOf(const Sheet& sheet, const RowCells& row) {
    const Cell* cell = row.At(3);
    if (!cell || cell->kind != CellKind::Text) return -1;
    std::string_view text = sheet.Text(*cell);
    for (int e = 0; e < 5; ++e)
        if (text == kKeywords[e]) return e;
    return -1;
}

std::string RowText(unsigned row) { return "row " + std::to_string(row) + ": "; }

// Copies the wallrock members that steps without their own wallrock reading inherit.
void CarryWallrock(VarnokState& to, const VarnokState& from) {
    to.m_wallrock = from.m_wallrock;
    to.m_wallrock_melt = from.m_wallrock_melt;
    to.m_wallrock_solid = from.m_wallrock_solid;
    to.m_wallrock_fluid = from.m_wallrock_fluid;
    to.m_added_step = from.m_added_step;
    to.m_added_total = from.m_added_total;
    to.f_h2o_wallrock = from.f_h2o_wallrock;
    to.wallrock_phases = from.wallrock_phases;
    to.wallrock_melt_composition = from.wallrock_melt_composition;
}


// One load: the header tables, then the rows into a new Run. Thrown LoadFailures carry
// the text that is logged.
class RunLoader {
public:
    explicit RunLoader(LoadOptions o) : options(o) {}
    bool Load(const std::string& path);
    Run run;
    std::vector<LogMessage> messages;  // what the load has to say, in order

private:
    const RowIndex& Cells(const Sheet& sheet, unsigned row) {
        if (row_index.sheet != &sheet || row_index.row != row) row_index.Build(sheet, row);
        return row_index;
    }
    void ReadRows(const Sheet& sheet);
    void KeepColumns(const Sheet& sheet);
    void InputMagmaState(const Sheet& sheet, VarnokState& state, unsigned row);
    void ReadRecharge(const Sheet& sheet, VarnokState& state, unsigned row);
    void ReadWallrock(const Sheet& sheet, VarnokState& state, unsigned row);
    // Phase columns [first, end) of a row, the first column of each name only.
    void ReadPhases(const RowCells& sheet, unsigned row, std::int32_t first, std::int32_t end,
                    PhaseList<double>& phases) const;
    const std::string& PhaseName(std::int32_t column, unsigned row) const;
    bool Finish(const std::string& path);

    void Report(std::string text, Severity severity) { messages.push_back({std::move(text), severity}); }

    std::uint32_t row_count = 0;
    std::uint32_t header_cell_count = 0;
    std::uint32_t cumulate_column_count = 0;
    std::uint32_t recharge_column_count = 0;
    std::map<std::int32_t, std::string> column_names;
    std::map<std::int32_t, std::string> phase_names;  // of the phase columns
    std::vector<const std::string*> phase_name_index; // phase_names by column
    std::vector<bool> repeated_phase;                 // by column: the name came earlier in its group
    RowIndex row_index;
    std::shared_ptr<VarnokState> initial_wallrock;
    LoadOptions options;
    std::vector<unsigned> step_rows;  // the sheet row of each step, in step order
    std::uint64_t run_bytes = 0;      // what the steps take, against kRunMemoryLimit
};

// What a run may take in memory once loaded. Every step holds every phase column, so
// a hostile header of thousands of phases over many rows would otherwise take all there
// is; a 20,000-step run takes about 40 MiB.
constexpr std::uint64_t kRunMemoryLimit = 512ull << 20;

std::uint64_t StringBytes(const std::string& s) {
    return sizeof(std::string) + (s.capacity() >= sizeof(std::string) / 2 ? s.capacity() + 1 : 0);
}

// Bytes a state holds, its map node included.
std::uint64_t StateBytes(const VarnokState& s) {
    std::uint64_t bytes = sizeof(VarnokState) + 64 + StringBytes(s.run_mode) + StringBytes(s.event_name);
    bytes += (s.melt_composition.capacity() + s.wallrock_melt_composition.capacity() +
              s.recharge_melt_composition.capacity()) * sizeof(double);
    auto phases = [&](const auto& list) {
        for (const auto& phase : list) bytes += sizeof(phase) + StringBytes(phase.first) - sizeof(std::string);
    };
    phases(s.cumulate_phases);
    phases(s.recharge_phases);
    phases(s.wallrock_phases);
    return bytes;
}

// The first mass or temperature of a state that single precision cannot hold with room
// to spare, or 0 when all can.
double TooLargeToDraw(const VarnokState& s) {
    auto big = [](double v) { return std::fabs(v) > 1e30 ? v : 0.0; };  // NaN compares false
    for (double v : {s.t_magma, s.t_wallrock, s.m_magma, s.m_melt, s.m_cumulate_step, s.m_cumulate_total, s.m_fluid,
                     s.m_recharge_step, s.m_wallrock, s.m_wallrock_melt, s.m_wallrock_fluid, s.m_added_step})
        if (big(v) != 0) return v;
    for (const auto& phase : s.cumulate_phases)
        if (big(phase.second.first) != 0 || big(phase.second.second) != 0)
            return big(phase.second.first) != 0 ? phase.second.first : phase.second.second;
    for (const auto& phase : s.wallrock_phases)
        if (big(phase.second) != 0) return phase.second;
    return 0;
}

}  // namespace

bool ParsePhaseName(const std::string& h, std::string& name) {
    std::size_t p = h.find('}');
    if (p == std::string::npos) return false;
    int recorded = 0;
    std::size_t s = 0;
    for (std::size_t i = p;; --i) {
        if (h[i] == ' ') {
            ++recorded;
            if (recorded == 2) s = i;
        }
        // The scan must not reach position 0 (a '}' at 0 or 1 fails at once).
        if (i <= 1) return false;
        if (recorded == 2) break;
    }
    name = h.substr(s + 1, p - s);
    return true;
}

const std::string& RunLoader::PhaseName(std::int32_t column, unsigned row) const {
    if (column >= 0 && static_cast<std::size_t>(column) < phase_name_index.size() &&
        phase_name_index[static_cast<std::size_t>(column)])
        return *phase_name_index[static_cast<std::size_t>(column)];
    throw LoadFailure(RowText(row) + "column " + std::to_string(column) +
                      " should hold a phase but its header names none.\nPhase columns must start at "
                      "column 26 in the order cumulate, recharge, wallrock.");
}

bool RunLoader::Load(const std::string& path) {
    run.path = path;
    workbook::Document document;
    try {
        document.Open(path);
    } catch (const std::exception& e) {
        std::error_code ec;
        const bool exists = std::filesystem::exists(path, ec);
        if (ec && ec != std::errc::no_such_file_or_directory) {
            // Not absent but unreachable (a symbolic link loop, a folder without access).
            Report("\nFile not opened: " + path + "\n(" + ec.message() + ")", CriticalError);
        } else if (!exists) {
            Report("\nFile not found: " + path, CriticalError);
        } else {
            const std::string cause = std::filesystem::is_directory(path, ec) ? "it is a folder" : e.what();
            Report("\nFile not opened: " + path + "\n(" + cause + ")", CriticalError);
        }
        return false;
    }

    // A file, sheet or header failure: its message, the document closed, no model.
    auto refuse = [&](const std::string& reason) {
        Report("File: " + path + reason, CriticalError);
        document.Close();
        return false;
    };

    std::shared_ptr<Sheet> sheet;
    try {
        sheet = document.Worksheet("RunSummary");
    } catch (const workbook::MissingSheetError&) {
        return refuse("\ndoes not contain a Worksheet called RunSummary.\nDid you provide an Varnok output file?");
    } catch (const std::bad_alloc&) {
        return refuse("\ncould not read the Worksheet RunSummary: the memory available is not enough.");
    } catch (const std::exception& e) {
        return refuse("\ncould not read the Worksheet RunSummary: " + std::string(e.what()) + ".");
    }

    row_count = sheet->RowCount();
    header_cell_count = sheet->CellCount(1);

    try {
        if (header_cell_count > 1) {
            column_names[1] = "ID";
            for (std::uint32_t c = 2; c < header_cell_count; ++c) {
                const Cell* cell = sheet->Find(1, c);
                if (!cell || cell->kind == CellKind::Empty) continue;
                column_names[static_cast<std::int32_t>(c)] = sheet->AsString(*cell);
            }
        }
        auto it = column_names.find(2);
        if (it == column_names.end() || it->second != "Melts Run Mode")
            throw std::runtime_error("Not an Varnok output file");
    } catch (const std::exception&) {
        return refuse("\ndoes not contain a column called 'Melts Run Mode'.\nDid you provide an Varnok output file?");
    }

    std::uint32_t phase_columns = 0;
    for (const auto& [column, text] : column_names) {
        if (text.find('}') == std::string::npos) continue;
        ++phase_columns;
        if (text.find("Temperature Step") != std::string::npos) ++cumulate_column_count;
        else if (text.find("Recharge") != std::string::npos) ++recharge_column_count;
    }
    run.phase_column_count = phase_columns;

    try {
        for (const auto& [column, text] : column_names) {
            if (text.find('}') == std::string::npos) continue;
            std::string name;
            if (!ParsePhaseName(text, name)) throw std::runtime_error("ERROR! Faulty input file!");
            phase_names[column] = name;
        }
    } catch (const std::exception&) {
        return refuse("\nis not an Varnok output file or mineral names\nare not standard type 'X Mineral X {1}'");
    }
    run.composition_column = run.phase_column_count + 26;
    phase_name_index.assign(phase_names.empty() ? 0 : static_cast<std::size_t>(phase_names.rbegin()->first) + 1, nullptr);
    for (const auto& [column, name] : phase_names) phase_name_index[static_cast<std::size_t>(column)] = &name;
    // A phase named twice within its group keeps the first column's masses.
    repeated_phase.assign(phase_name_index.size(), false);
    auto mark_repeats = [&](std::int32_t first, std::int32_t end, std::int32_t stride) {
        std::set<std::string_view> seen;
        for (std::int32_t i = first; i < end && static_cast<std::size_t>(i) < phase_name_index.size(); i += stride)
            if (phase_name_index[static_cast<std::size_t>(i)] && !seen.insert(*phase_name_index[static_cast<std::size_t>(i)]).second)
                repeated_phase[static_cast<std::size_t>(i)] = true;
    };
    const std::int32_t recharge_first = 26 + static_cast<std::int32_t>(cumulate_column_count);
    const std::int32_t wallrock_first = recharge_first + static_cast<std::int32_t>(recharge_column_count);
    mark_repeats(26, recharge_first, 2);
    mark_repeats(recharge_first, wallrock_first, 1);
    mark_repeats(wallrock_first, 26 + static_cast<std::int32_t>(run.phase_column_count), 1);

    try {
        ReadRows(*sheet);
        if (options.keep_columns) KeepColumns(*sheet);
    } catch (const LoadFailure& failure) {
        Report("File: " + path + "\nfailed to load: " + failure.what(), CriticalError);
        return false;
    } catch (const std::bad_alloc&) {
        Report("File: " + path + "\nfailed to load: the run is too large for the memory available.",
                            CriticalError);
        return false;
    }
    document.Close();
    sheet.reset();
    return Finish(path);
}

void RunLoader::ReadRows(const Sheet& sheet) {
    std::int32_t next_step = 1;
    unsigned r = 4;
    while (r <= row_count) {
        const RowCells& cells = Cells(sheet, r);
        int event = EventOf(sheet, cells);
        if (event < 0) {
            ++r;
            continue;
        }
        if (event == EventWRThermo || event == EventAFC) run.has_wallrock = true;

        VarnokState state;
        const Cell* mode = cells.At(2);
        if (!mode || mode->kind != CellKind::Text)
            throw LoadFailure(RowText(r) + "column 2 (Melts Run Mode) is not a text cell.");
        state.run_mode = std::string(sheet.Text(*mode));
        if (state.run_mode == "WallrockEquilibrate") {
            ++r;
            continue;
        }
        const Cell* id = cells.At(1);
        // Any whole number a 64-bit integer holds is kept as it is; a larger one is no ID.
        if (!id || id->kind != CellKind::Integer || !(id->number >= -9223372036854775808.0 && id->number < 9223372036854775808.0))
            throw LoadFailure(RowText(r) + "column 1 (ID) is not an integer cell.");
        state.id = static_cast<std::int64_t>(id->number);
        state.event_type = event;
        state.event_name = kKeywords[event];

        switch (event) {
        case EventFC:
        case EventLiquidus:
            InputMagmaState(sheet, state, r);
            break;
        case EventRFC:
            ReadRecharge(sheet, state, r);
            InputMagmaState(sheet, state, r);
            break;
        default:  // AFC, WR THERMO
            ReadWallrock(sheet, state, r);
            InputMagmaState(sheet, state, r);
            break;
        }

        if (run.has_wallrock) {
            if (event == EventLiquidus) {
                if (!initial_wallrock)
                    throw LoadFailure(RowText(r) +
                                      "an M LIQUIDUS T step follows AFC steps but the sheet has no WR THERMO "
                                      "row to take the initial wallrock from.");
                CarryWallrock(state, *initial_wallrock);
            } else if (event == EventFC || event == EventRFC) {
                auto previous = run.steps.find(next_step - 1);
                if (previous == run.steps.end())
                    throw LoadFailure(RowText(r) + "the first step is an " + state.event_name +
                                      " step after the initial wallrock; there is no earlier step to take "
                                      "the wallrock from.");
                CarryWallrock(state, previous->second);
            }
        }

        state.row = static_cast<std::int32_t>(r);
        state.step = next_step;

        if (event == EventWRThermo) {
            initial_wallrock = std::make_shared<VarnokState>(state);
        } else {
            run_bytes += StateBytes(state);
            if (run_bytes > kRunMemoryLimit)
                throw LoadFailure(RowText(r) + "the run would take more than " + std::to_string(kRunMemoryLimit >> 20) +
                                  " MiB of memory (" + std::to_string(next_step) + " steps of " +
                                  std::to_string(run.phase_column_count) + " phase columns so far).");
            run.steps.emplace(next_step, std::move(state));
            step_rows.push_back(r);
            if (event == EventAFC || (event == EventLiquidus && run.has_wallrock)) run.wallrock_steps.push_back(next_step);
            if (event == EventRFC) run.recharge_steps.push_back(next_step);
            ++next_step;
        }
        r += (event == EventAFC || event == EventRFC) ? 2 : 1;
    }
}

void RunLoader::KeepColumns(const Sheet& sheet) {
    // Which columns are there (a header or a step's cell) and what their step cells hold.
    struct Seen {
        bool present = false;
        std::uint32_t numbers = 0, texts = 0;
    };
    std::vector<Seen> seen;
    auto see = [&](std::uint32_t column) -> Seen& {
        if (column >= seen.size()) seen.resize(column + 1);
        seen[column].present = true;
        return seen[column];
    };
    std::vector<std::string> headers;
    for (auto [c, end] = sheet.RowCells(1); c != end; ++c) {
        if (c->kind == CellKind::Empty) continue;
        see(c->column);
        if (c->column >= headers.size()) headers.resize(c->column + 1);
        headers[c->column] = sheet.AsString(*c);
    }
    for (unsigned row : step_rows)
        for (auto [c, end] = sheet.RowCells(row); c != end; ++c) {
            if (c->kind == CellKind::Empty) continue;
            Seen& s = see(c->column);
            if (c->kind == CellKind::Text || c->kind == CellKind::Error) ++s.texts;
            else ++s.numbers;
        }
    headers.resize(seen.size());

    // A header text that several columns carry names each by its column as well.
    std::map<std::string_view, int> uses;
    for (std::uint32_t column = 1; column < seen.size(); ++column)
        if (seen[column].present && !headers[column].empty()) ++uses[headers[column]];

    const std::size_t steps = step_rows.size();
    std::vector<int> slot(seen.size(), -1);
    std::uint32_t dropped = 0;
    for (std::uint32_t column = 1; column < seen.size(); ++column) {
        if (!seen[column].present) continue;
        RunColumn kept;
        kept.header = headers[column];
        kept.name = ColumnDisplayName(kept.header, column, !kept.header.empty() && uses[kept.header] > 1);
        kept.sheet_column = column;
        kept.text = seen[column].texts > 0 && seen[column].numbers == 0;
        const std::uint64_t bytes = steps * (kept.text ? sizeof(std::string) : sizeof(double)) + sizeof(RunColumn);
        // A sheet of scattered cells could name thousands of columns: beyond what a run
        // may take, the rest are left out (and the log says so), the chamber unharmed.
        if (run_bytes + bytes > kRunMemoryLimit) {
            ++dropped;
            continue;
        }
        run_bytes += bytes;
        if (kept.text) kept.texts.resize(steps);
        else {
            kept.numbers.assign(steps, kNaN);
            kept.text_cells = seen[column].texts;
        }
        slot[column] = static_cast<int>(run.columns.columns.size());
        run.columns.columns.push_back(std::move(kept));
    }
    for (std::size_t i = 0; i < steps; ++i)
        for (auto [c, end] = sheet.RowCells(step_rows[i]); c != end; ++c) {
            if (c->column >= slot.size() || slot[c->column] < 0) continue;
            RunColumn& kept = run.columns.columns[static_cast<std::size_t>(slot[c->column])];
            if (kept.text) kept.texts[i] = sheet.Text(*c);
            else if (c->kind != CellKind::Text && c->kind != CellKind::Error && c->kind != CellKind::Empty)
                kept.numbers[i] = c->number;
        }
    if (dropped > 0)
        Report("File: " + run.path + "\n" + std::to_string(dropped) +
                   " columns were not kept for exploring: they would take more memory than a run may.",
               Caution);
}

void RunLoader::InputMagmaState(const Sheet& whole, VarnokState& state, unsigned row) {
    const RowCells& sheet = Cells(whole, row);

    double c = 0;
    state.cumulate_phases.reserve(cumulate_column_count / 2 + 1);
    const std::int32_t cumulate_end = 26 + static_cast<std::int32_t>(cumulate_column_count);
    for (std::int32_t i = 26; i < cumulate_end; i += 2) {
        double d = RuleD(sheet, i);
        double e = RuleD(sheet, i + 1);
        std::pair<double, double> pair(d, e);
        if (d < 0) {
            // A negative amount is moved into the phase's total (and the running total).
            c -= d;
            pair = {kNaN, e + c};
        }
        const std::string& name = PhaseName(i, row);
        if (!repeated_phase[static_cast<std::size_t>(i)]) state.cumulate_phases.Append(name, pair);
    }

    const std::int32_t f = static_cast<std::int32_t>(run.composition_column);
    state.melt_composition.resize(16);
    for (std::int32_t k = 0; k < 16; ++k) state.melt_composition[static_cast<std::size_t>(k)] = RuleD(sheet, f + k);

    // Columns 4 to 13 by rule N0 (column 6 is read but never taken here).
    state.t_magma = RuleN0(sheet, 4);
    state.t_wallrock = RuleN0(sheet, 5);
    state.m_magma = RuleN0(sheet, 7);
    state.m_melt = RuleN0(sheet, 8);
    const double column9 = RuleN0(sheet, 9);
    const double column10 = RuleN0(sheet, 10);
    state.m_cumulate_step = column9;
    state.m_cumulate_total = column10;
    state.m_fluid_step = RuleN0(sheet, 11);
    state.m_fluid = RuleN0(sheet, 12);
    state.f_h2o_fluid = RuleN0(sheet, 13);

    run.negative_phase_total += c;
    if (c > 0) {
        state.m_cumulate_total = column10 + run.negative_phase_total;
        double step_mass = column9 + c;
        state.m_cumulate_step = step_mass < 1e-6 ? kNaN : step_mass;
    }
}

void RunLoader::ReadPhases(const RowCells& sheet, unsigned row, std::int32_t first, std::int32_t end,
                           PhaseList<double>& phases) const {
    for (std::int32_t i = first; i < end; ++i) {
        const std::string& name = PhaseName(i, row);
        if (!repeated_phase[static_cast<std::size_t>(i)]) phases.Append(name, RuleD(sheet, i));
    }
}

void RunLoader::ReadRecharge(const Sheet& whole, VarnokState& state, unsigned row) {
    const RowCells& sheet = Cells(whole, row);

    const std::int32_t first = 26 + static_cast<std::int32_t>(cumulate_column_count);
    ReadPhases(sheet, row, first, first + static_cast<std::int32_t>(recharge_column_count), state.recharge_phases);

    const std::int32_t f = static_cast<std::int32_t>(run.composition_column);
    state.recharge_melt_composition.resize(17);
    for (std::int32_t k = 0; k < 17; ++k)
        state.recharge_melt_composition[static_cast<std::size_t>(k)] = RuleD(sheet, f + 16 + k);

    state.t_recharge = RuleN(sheet, 6);
    state.m_recharge_step = RuleN(sheet, 14);
    state.m_recharge_melt = RuleN(sheet, 15);
    state.m_recharge_crystals = RuleN(sheet, 16);
    state.m_recharge_fluid = RuleN(sheet, 17);
    state.f_h2o_recharge = RuleN(sheet, 18);
}

void RunLoader::ReadWallrock(const Sheet& whole, VarnokState& state, unsigned row) {
    const RowCells& sheet = Cells(whole, row);
    state.m_wallrock = RuleN(sheet, 19);
    state.m_wallrock_melt = ZeroAsNaN(RuleN(sheet, 20));
    state.m_wallrock_solid = RuleN(sheet, 21);
    state.m_wallrock_fluid = ZeroAsNaN(RuleN(sheet, 22));
    state.m_added_step = RuleN(sheet, 23);
    state.m_added_total = RuleN(sheet, 24);
    state.f_h2o_wallrock = RuleN(sheet, 25);

    ReadPhases(sheet, row, 26 + static_cast<std::int32_t>(cumulate_column_count + recharge_column_count),
               26 + static_cast<std::int32_t>(run.phase_column_count), state.wallrock_phases);

    const std::int32_t f = static_cast<std::int32_t>(run.composition_column);
    state.wallrock_melt_composition.resize(16);
    for (std::int32_t k = 0; k < 16; ++k)
        state.wallrock_melt_composition[static_cast<std::size_t>(k)] = RuleD(sheet, f + 33 + k);
}

bool RunLoader::Finish(const std::string& path) {
    if (run.steps.empty()) {
        Report("File: " + path +
                                "\nfailed to load: RunSummary holds no model step\n(no FC, AFC, RFC or M LIQUIDUS T "
                                "row from row 4 on).",
                            CriticalError);
        return false;
    }
    // The drawing works in single precision: a value beyond its range cannot be drawn.
    for (const auto& [number, state] : run.steps) {
        const double too_large = TooLargeToDraw(state);
        if (too_large != 0) {
            char text[64];
            std::snprintf(text, sizeof text, "%g", too_large);
            Report("File: " + path + "\nfailed to load: step " + std::to_string(number) + " holds the value " +
                                    text + ", too large to draw.",
                                CriticalError);
            return false;
        }
    }
    VarnokState& last = run.steps.rbegin()->second;
    run.max_mass = static_cast<float>(last.m_magma);
    if (std::isnan(run.max_mass)) {
        Report("File: " + path +
                                "\nfailed to load properly. Mass at final step is 0.\n 1. Did you provide a proper "
                                "Varnok output file?\n 2. Did your Varnok crash during modeling?\n ->Your output file "
                                "may be malformed!\n RunSummary in your Varnok output should never end with\n  -Two "
                                "AFC lines or \n  -One RFC line.",
                            CriticalError);
        return false;
    }
    if (initial_wallrock) {
        if (!std::isnan(last.m_wallrock)) run.max_mass += static_cast<float>(last.m_wallrock);
        if (initial_wallrock->m_wallrock == 0) {
            if (run.wallrock_steps.size() < 2) {
                Report("\nWallrock initial mass not found in RunSummary\nor WR mass set to 0. WR not drawn.",
                                    Warning);
                run.wallrock_hidden = true;
            } else {
                std::int32_t s = run.wallrock_steps[1];
                double mass = run.steps.at(s).m_wallrock;
                initial_wallrock->m_wallrock = mass;
                for (std::int32_t k = s - 1; k >= 1; --k) run.steps.at(k).m_wallrock = mass;
                run.wallrock_mass_from_afc = true;
                Report(
                    "\nWallrock initial mass not found in RunSummary (row 4).\nUsing mass of WR at first AFC step.",
                    Caution);
            }
        }
    }
    run.initial_wallrock = std::move(initial_wallrock);
    return true;
}

bool LoadRun(const std::string& path, Run& out, PhaseColors& colors, std::vector<LogMessage>& messages,
             LoadOptions options) {
    RunLoader loader(options);
    const bool loaded = loader.Load(path);
    messages = std::move(loader.messages);
    if (!loaded) return false;
    colors.AddPhasesOf(loader.run, messages);
    out = std::move(loader.run);
    return true;
}
