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
#include "composition.h"
#include "run_columns.h"
#include "row_cells.h"
#include "sheet_layout.h"
#include "workbook.h"

using workbook::Cell;
using workbook::CellKind;
using workbook::Sheet;

namespace {
using namespace row_cells;

// A row or finishing problem that the rules cannot read past; its text is logged.
struct LoadFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The position of a word is its VarnokEvent code, so the order must follow the enum: "RFC" at
// index 2 is EventRFC. EventOf returns that index, and ReadRows uses it to fill event_name.
const char* const kKeywords[] = {"FC", "AFC", "RFC", "WR THERMO", "M LIQUIDUS T"};

// Gives -1 when the event cell is absent, is not text or holds another text, and ReadRows steps
// over such rows. The match is exact: "afc" is no event.
int EventOf(const Sheet& sheet, const RowCells& row) {
    const Cell* cell = row.At(sheet::kEvent);
    if (!cell || cell->kind != CellKind::Text) return -1;
    std::string_view text = sheet.Text(*cell);
    for (int e = 0; e < 5; ++e)
        if (text == kKeywords[e]) return e;
    return -1;
}

std::string RowText(unsigned row) { return "row " + std::to_string(row) + ": "; }

// Copies the wallrock members that steps without their own wallrock reading inherit.
void CarryWallrock(VarnokState& to, const VarnokState& from) {
    // The wallrock temperature is not among these, because InputMagmaState reads it from the
    // step's own row.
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
        // The index holds one row and is rebuilt in place, so a reference returned earlier shows
        // the new row once another is asked for. ReadRows and the readers it calls ask for the
        // same row, which costs one build and keeps their references good.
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

    // Messages are only collected here; LoadRun hands them to the caller whether or not the load
    // succeeds.
    void Report(std::string text, Severity severity) { messages.push_back({std::move(text), severity}); }

    std::uint32_t row_count = 0;
    std::uint32_t header_cell_count = 0;
    sheet::Layout layout;  // where the groups of columns are
    std::map<std::int32_t, std::string> column_names;
    std::map<std::int32_t, std::string> phase_names;  // of the phase columns
    // The pointers lead into the nodes of phase_names, which a std::map does not move. Erasing
    // names after the index is built would leave them dangling.
    std::vector<const std::string*> phase_name_index; // phase_names by column
    std::vector<bool> repeated_phase;                 // by column: the name came earlier in its group
    RowIndex row_index;
    // State of the latest WR THERMO row, empty without one. It stays changeable until Finish has
    // settled its mass and moves it into the run.
    std::shared_ptr<VarnokState> initial_wallrock;
    LoadOptions options;
    std::vector<unsigned> step_rows;  // the sheet row of each step, in step order
    std::uint64_t run_bytes = 0;      // what the steps take, against options.memory_limit
};


std::uint64_t StringBytes(const std::string& s) {
    // A capacity of at least half the object's size is counted as a separate heap block,
    // terminator included. With a 32-byte std::string, capacity 15 counts 32 bytes and capacity 30
    // counts 32 + 31 = 63. This is an estimate, as the inline buffer differs between libraries.
    return sizeof(std::string) + (s.capacity() >= sizeof(std::string) / 2 ? s.capacity() + 1 : 0);
}

// Bytes a state holds, its map node included.
std::uint64_t StateBytes(const VarnokState& s) {
    std::uint64_t bytes = sizeof(VarnokState) + 64 + StringBytes(s.run_mode) + StringBytes(s.event_name);
    bytes += (s.melt_composition.capacity() + s.wallrock_melt_composition.capacity() +
              s.recharge_melt_composition.capacity()) * sizeof(double);
    auto phases = [&](const auto& list) {
        // sizeof(phase) already includes the name's string object, so it is taken off again and
        // just the heap part is added.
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
    // A float reaches about 3.4e38, so this limit leaves room for adding masses together. Infinity
    // counts as too large. A value passes through unchanged with its sign, and 0 means it fits.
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

// Walks back from the first '}' to the second space and takes what lies between, the brace
// included. In "X Mineral X {1}" the brace is at 14 and the spaces are met at 11 and 9, so the
// name is the 5 characters from 10: "X {1}". Without a brace or a second space from position 2 on
// it returns false and leaves `name` alone.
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

// Looks the name up by column number and throws when the layout expects a phase where the headers
// name none. Callers rely on that throw: once it returns, the column is also a valid index into
// repeated_phase, which has the same length.
const std::string& RunLoader::PhaseName(std::int32_t column, unsigned row) const {
    if (column >= 0 && static_cast<std::size_t>(column) < phase_name_index.size() &&
        phase_name_index[static_cast<std::size_t>(column)])
        return *phase_name_index[static_cast<std::size_t>(column)];
    throw LoadFailure(RowText(row) + "column " + std::to_string(column) +
                      " should hold a phase but its header names none.\nPhase columns must start at "
                      "column " + std::to_string(sheet::kFirstPhase) + " in the order cumulate, recharge, wallrock.");
}

// Returns false after a critical message at whichever stage fails, and the stages depend on the
// ones before: the layout needs the header names, the rows need the layout and the phase index,
// and the kept columns need the step rows. `run` may be partly filled after a failure, so LoadRun
// does not pass it on.
bool RunLoader::Load(const std::string& path) {
    run.path = path;
    run.name = std::filesystem::path(path).filename().string();
    // A pipe or a device is never opened (reading one could wait or run without end).
    std::error_code kind_error;
    const std::filesystem::file_status kind = std::filesystem::status(path, kind_error);
    // A folder is let through on purpose, since the failed open below words its own message for
    // it. When the kind cannot be determined, the open decides as well.
    if (!kind_error && std::filesystem::exists(kind) && !std::filesystem::is_regular_file(kind) &&
        !std::filesystem::is_directory(kind)) {
        Report("\nFile not opened: " + path + "\n(it is not a regular file)", CriticalError);
        return false;
    }
    workbook::Document document;
    try {
        document.Open(path);
    } catch (const std::exception& e) {
        // The path is looked at again only after the open has failed, to tell an unreachable path,
        // a missing file, a folder and an unreadable workbook apart in the message.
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
    } catch (const workbook::MissingSheetError& e) {
        std::string found;
        for (const std::string& name : e.sheets) found += (found.empty() ? "" : ", ") + name;
        return refuse("\ndoes not contain a Worksheet called RunSummary.\n" +
                      (found.empty() ? std::string("It has no sheets.") : "Its sheets: " + found + ".") +
                      "\nDid you provide an Varnok output file?");
    } catch (const std::bad_alloc&) {
        return refuse("\ncould not read the Worksheet RunSummary: the memory available is not enough.");
    } catch (const std::exception& e) {
        return refuse("\ncould not read the Worksheet RunSummary: " + std::string(e.what()) + ".");
    }

    row_count = sheet->RowCount();
    header_cell_count = sheet->CellCount(1);

    try {
        if (header_cell_count > 1) {
            // The ID column gets its name without a look at its header cell; the other names come
            // from the sheet.
            column_names[sheet::kId] = "ID";
            for (std::uint32_t c = 2; c < header_cell_count; ++c) {
                const Cell* cell = sheet->Find(1, c);
                if (!cell || cell->kind == CellKind::Empty) continue;
                column_names[static_cast<std::int32_t>(c)] = sheet->AsString(*cell);
            }
        }
        // This header is the test for the right kind of workbook. With one header cell or none the
        // map is empty and the test fails too. The thrown text is not shown, as the handler below
        // words the message itself.
        auto it = column_names.find(sheet::kRunMode);
        if (it == column_names.end() || it->second != "Melts Run Mode")
            throw std::runtime_error("Not an Varnok output file");
    } catch (const std::exception&) {
        return refuse("\ndoes not contain a column called 'Melts Run Mode'.\nDid you provide an Varnok output file?");
    }

    // A header with a '}' counts as a phase column, and its wording decides the group:
    // "Temperature Step" is tested first, then "Recharge", and what remains is wallrock.
    // Layout::Of gets these counts and not the positions, so the groups are expected one after the
    // other.
    std::int32_t phase_columns = 0, cumulate_columns = 0, recharge_columns = 0;
    for (const auto& [column, text] : column_names) {
        if (text.find('}') == std::string::npos) continue;
        ++phase_columns;
        if (text.find("Temperature Step") != std::string::npos) ++cumulate_columns;
        else if (text.find("Recharge") != std::string::npos) ++recharge_columns;
    }
    run.phase_column_count = static_cast<std::uint32_t>(phase_columns);
    layout = sheet::Layout::Of(cumulate_columns, recharge_columns, phase_columns);

    try {
        for (const auto& [column, text] : column_names) {
            if (text.find('}') == std::string::npos) continue;
            std::string name;
            // A single phase header that cannot be parsed refuses the whole file, so no phase
            // column goes unnamed unnoticed.
            if (!ParsePhaseName(text, name)) throw std::runtime_error("ERROR! Faulty input file!");
            phase_names[column] = name;
        }
    } catch (const std::exception&) {
        return refuse("\nis not an Varnok output file or mineral names\nare not standard type 'X Mineral X {1}'");
    }
    run.composition_column = static_cast<std::uint32_t>(layout.melt_first);
    // Sized by the highest phase column, the last key of the ordered map, so that a column number
    // indexes it directly. Columns that are no phase keep nullptr, which PhaseName reports.
    phase_name_index.assign(phase_names.empty() ? 0 : static_cast<std::size_t>(phase_names.rbegin()->first) + 1, nullptr);
    for (const auto& [column, name] : phase_names) phase_name_index[static_cast<std::size_t>(column)] = &name;
    // A phase named twice within its group keeps the first column's masses.
    repeated_phase.assign(phase_name_index.size(), false);
    // `stride` is 2 for cumulate phases because a phase takes two adjacent columns there and only
    // the first is looked up. `seen` starts empty for each group, so the same phase may occur in
    // the cumulate, recharge and wallrock groups without being a repeat.
    auto mark_repeats = [&](std::int32_t first, std::int32_t end, std::int32_t stride) {
        std::set<std::string_view> seen;
        for (std::int32_t i = first; i < end && static_cast<std::size_t>(i) < phase_name_index.size(); i += stride)
            if (phase_name_index[static_cast<std::size_t>(i)] && !seen.insert(*phase_name_index[static_cast<std::size_t>(i)]).second)
                repeated_phase[static_cast<std::size_t>(i)] = true;
    };
    mark_repeats(layout.cumulate_first, layout.recharge_first, 2);  // (step, total) pairs
    mark_repeats(layout.recharge_first, layout.wallrock_first, 1);
    mark_repeats(layout.wallrock_first, layout.phases_end, 1);

    try {
        // Rows come first: KeepColumns needs the finished step_rows, and run_bytes must already
        // hold what the steps take, so that the columns get what is left of the limit.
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
    // The sheet is no longer needed from here on; Finish works on the run alone.
    document.Close();
    sheet.reset();
    return Finish(path);
}

// Goes down the sheet once and turns event rows into steps numbered 1, 2, 3 without gaps. Rows
// without an event, WallrockEquilibrate rows and WR THERMO rows use up no number. A row that
// cannot be read throws LoadFailure, which ends the load.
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
        // Set before the row is read and kept for the rest of the sheet, so the carrying of
        // wallrock values below starts with the first such row. Steps before it keep NaN for their
        // wallrock masses.
        if (event == EventWRThermo || event == EventAFC) run.has_wallrock = true;

        VarnokState state;
        const Cell* mode = cells.At(sheet::kRunMode);
        if (!mode || mode->kind != CellKind::Text)
            throw LoadFailure(RowText(r) + "column " + std::to_string(sheet::kRunMode) +
                              " (Melts Run Mode) is not a text cell.");
        state.run_mode = std::string(sheet.Text(*mode));
        // Such a row makes no step and moves on by one row, though an AFC or WR THERMO event on it
        // has already set has_wallrock.
        if (state.run_mode == "WallrockEquilibrate") {
            ++r;
            continue;
        }
        const Cell* id = cells.At(sheet::kId);
        // Any whole number a 64-bit integer holds is kept as it is; a larger one is no ID.
        if (!id || id->kind != CellKind::Integer || !(id->number >= -9223372036854775808.0 && id->number < 9223372036854775808.0))
            throw LoadFailure(RowText(r) + "column " + std::to_string(sheet::kId) + " (ID) is not an integer cell.");
        // The check above makes this cast defined. Its upper bound, 2 to the 63rd, is excluded
        // because it is one more than the largest int64 value.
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

        // AFC and WR THERMO rows have read their own wallrock. The others inherit it: M LIQUIDUS T
        // from the initial wallrock, FC and RFC from the step before, which may itself have
        // inherited it.
        if (run.has_wallrock) {
            if (event == EventLiquidus) {
                if (!initial_wallrock)
                    throw LoadFailure(RowText(r) +
                                      "an M LIQUIDUS T step follows AFC steps but the sheet has no WR THERMO "
                                      "row to take the initial wallrock from.");
                CarryWallrock(state, *initial_wallrock);
            } else if (event == EventFC || event == EventRFC) {
                // For the first step this looks for step 0, which does not exist, and so ends in
                // the failure below.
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

        // The row becomes the initial wallrock instead of a step, and next_step stays as it is. A
        // later WR THERMO row replaces it for the M LIQUIDUS T steps that follow.
        if (event == EventWRThermo) {
            initial_wallrock = std::make_shared<VarnokState>(state);
        } else {
            // Counted before the state is stored, so a run over the limit stops here and not when
            // memory runs out. The shift by 20 in the message turns bytes into MiB: 1073741824
            // becomes 1024.
            run_bytes += StateBytes(state);
            if (run_bytes > options.memory_limit)
                throw LoadFailure(RowText(r) + "the run would take more than " + std::to_string(options.memory_limit >> 20) +
                                  " MiB of memory (" + std::to_string(next_step) + " steps of " +
                                  std::to_string(run.phase_column_count) + " phase columns so far).");
            // The state is moved from here and must not be read below; the lines that follow use
            // `event` and `next_step`.
            run.steps.emplace(next_step, std::move(state));
            // Kept in step with run.steps: step k has its row at index k - 1, which is how
            // ReadRunColumns lines its values up with the steps.
            step_rows.push_back(r);
            // next_step only grows, so both lists come out ascending. M LIQUIDUS T counts as a
            // wallrock step only once a wallrock has been met.
            if (event == EventAFC || (event == EventLiquidus && run.has_wallrock)) run.wallrock_steps.push_back(next_step);
            if (event == EventRFC) run.recharge_steps.push_back(next_step);
            ++next_step;
        }
        // AFC and RFC events take two rows, of which the first is read: after an AFC on row 7 the
        // scan goes on at row 9, whatever row 8 holds.
        r += (event == EventAFC || event == EventRFC) ? 2 : 1;
    }
}

void RunLoader::KeepColumns(const Sheet& sheet) {
    // Columns share the memory limit with the steps through run_bytes. Leaving some out is a
    // caution and not a failure, since the steps do not depend on them.
    const std::uint32_t dropped = ReadRunColumns(sheet, step_rows, run_bytes, options.memory_limit, run.columns);
    if (dropped > 0)
        Report("File: " + run.path + "\n" + std::to_string(dropped) +
                   " columns were not kept for exploring: they would take more memory than a run may.",
               Caution);
}

// Reads the cumulate phases, the melt composition and the magma's masses of a row. It runs for WR
// THERMO rows as well, so their negative amounts also enter run.negative_phase_total.
void RunLoader::InputMagmaState(const Sheet& whole, VarnokState& state, unsigned row) {
    const RowCells& sheet = Cells(whole, row);

    double c = 0;
    state.cumulate_phases.reserve(static_cast<std::size_t>(layout.recharge_first - layout.cumulate_first) / 2 + 1);
    // Two columns make one phase, the step mass in the first and the total in the second, hence
    // the stride of 2.
    for (std::int32_t i = layout.cumulate_first; i < layout.recharge_first; i += 2) {
        double d = RuleD(sheet, i);
        double e = RuleD(sheet, i + 1);
        std::pair<double, double> pair(d, e);
        // With d = -2 and e = 10 as the row's first negative phase, c becomes 2 and the pair is
        // {NaN, 12}. An absent d is NaN, compares false and is left as it is.
        if (d < 0) {
            // A negative amount is moved into the phase's total (and the running total).
            c -= d;
            pair = {kNaN, e + c};
        }
        // Must come before repeated_phase is indexed, because PhaseName throws for a column
        // outside the index.
        const std::string& name = PhaseName(i, row);
        if (!repeated_phase[static_cast<std::size_t>(i)]) state.cumulate_phases.Append(name, pair);
    }

    ReadComposition(sheet, layout.melt_first, sheet::kOxides, state.melt_composition);

    // The magma's temperatures and masses by rule N0 (the recharge's temperature is read
    // with the recharge).
    state.t_magma = RuleN0(sheet, sheet::kMagmaT);
    state.t_wallrock = RuleN0(sheet, sheet::kWallrockT);
    state.m_magma = RuleN0(sheet, sheet::kMagmaMass);
    state.m_melt = RuleN0(sheet, sheet::kMeltMass);
    const double cumulate_step = RuleN0(sheet, sheet::kCumulateStepMass);
    const double cumulate_total = RuleN0(sheet, sheet::kCumulateTotalMass);
    state.m_cumulate_step = cumulate_step;
    state.m_cumulate_total = cumulate_total;
    state.m_fluid_step = RuleN0(sheet, sheet::kFluidStepMass);
    state.m_fluid = RuleN0(sheet, sheet::kFluidMass);
    state.f_h2o_fluid = RuleN0(sheet, sheet::kFluidH2O);

    // The run's sum has to include this row before the total below uses it. If earlier rows left 3
    // and this one has c = 2, the sum is 5, and a cumulate total of 40 becomes 45.
    run.negative_phase_total += c;
    if (c > 0) {
        state.m_cumulate_total = cumulate_total + run.negative_phase_total;
        // Only this row's amount goes into the step mass: 1 with c = 2 gives 3. A result under
        // 1e-6, negative ones included, is treated as absent.
        double step_mass = cumulate_step + c;
        state.m_cumulate_step = step_mass < 1e-6 ? kNaN : step_mass;
    }
}

void RunLoader::ReadPhases(const RowCells& sheet, unsigned row, std::int32_t first, std::int32_t end,
                           PhaseList<double>& phases) const {
    // Phases are appended in column order, and the name lookup comes first so that a column
    // without a phase name throws before repeated_phase is indexed.
    for (std::int32_t i = first; i < end; ++i) {
        const std::string& name = PhaseName(i, row);
        if (!repeated_phase[static_cast<std::size_t>(i)]) phases.Append(name, RuleD(sheet, i));
    }
}

// Called for RFC rows only, so the recharge values of other steps stay NaN and their recharge
// lists empty.
void RunLoader::ReadRecharge(const Sheet& whole, VarnokState& state, unsigned row) {
    const RowCells& sheet = Cells(whole, row);

    ReadPhases(sheet, row, layout.recharge_first, layout.wallrock_first, state.recharge_phases);
    ReadComposition(sheet, layout.recharge_melt_first, sheet::kRechargeOxides, state.recharge_melt_composition);

    state.t_recharge = RuleN(sheet, sheet::kRechargeT);
    state.m_recharge_step = RuleN(sheet, sheet::kRechargeMass);
    state.m_recharge_melt = RuleN(sheet, sheet::kRechargeMelt);
    state.m_recharge_crystals = RuleN(sheet, sheet::kRechargeCrystals);
    state.m_recharge_fluid = RuleN(sheet, sheet::kRechargeFluid);
    state.f_h2o_recharge = RuleN(sheet, sheet::kRechargeH2O);
}

// Called for AFC and WR THERMO rows; FC, RFC and M LIQUIDUS T steps get the same members through
// CarryWallrock. A member added here that should be inherited must be added there too.
void RunLoader::ReadWallrock(const Sheet& whole, VarnokState& state, unsigned row) {
    const RowCells& sheet = Cells(whole, row);
    state.m_wallrock = RuleN(sheet, sheet::kWallrockMass);
    // A melt or fluid mass of zero becomes absent. The wallrock mass itself is not converted,
    // because Finish compares the initial one with 0 to see that it was not given.
    state.m_wallrock_melt = ZeroAsNaN(RuleN(sheet, sheet::kWallrockMelt));
    state.m_wallrock_solid = RuleN(sheet, sheet::kWallrockSolid);
    state.m_wallrock_fluid = ZeroAsNaN(RuleN(sheet, sheet::kWallrockFluid));
    state.m_added_step = RuleN(sheet, sheet::kAddedStep);
    state.m_added_total = RuleN(sheet, sheet::kAddedTotal);
    state.f_h2o_wallrock = RuleN(sheet, sheet::kWallrockH2O);

    ReadPhases(sheet, row, layout.wallrock_first, layout.phases_end, state.wallrock_phases);
    ReadComposition(sheet, layout.wallrock_melt_first, sheet::kOxides, state.wallrock_melt_composition);
}

// Checks that the run can be drawn, sets the drawing total, fills in a missing initial wallrock
// mass and hands the initial wallrock to the run. A false return means a critical message was
// reported; a hidden or substituted wallrock mass still counts as loaded.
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
        // One value out of range refuses the whole run, and the message names the first step that
        // holds one.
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
    // The range check above makes this narrowing defined. The last step is the one with the
    // highest number, as the map is ordered.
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
        // An absent last mass is skipped, since adding NaN would spoil the total. The substitution
        // below changes steps before the second wallrock step only, so it cannot alter the last
        // step used here.
        if (!std::isnan(last.m_wallrock)) run.max_mass += static_cast<float>(last.m_wallrock);
        // A NaN mass compares false and passes without substitution or message; only an exact 0 is
        // handled.
        if (initial_wallrock->m_wallrock == 0) {
            if (run.wallrock_steps.size() < 2) {
                Report("\nWallrock initial mass not found in RunSummary\nor WR mass set to 0. WR not drawn.",
                                    Warning);
                run.wallrock_hidden = true;
            } else {
                // With WR THERMO, M LIQUIDUS T, FC, AFC the steps are 1, 2, 3 and wallrock_steps
                // is {1, 3}. The first entry has inherited the zero, so the second, step 3,
                // supplies the mass.
                std::int32_t s = run.wallrock_steps[1];
                double mass = run.steps.at(s).m_wallrock;
                initial_wallrock->m_wallrock = mass;
                // The steps before it carried the zero along, so they all get the same mass; in
                // that example these are steps 2 and 1.
                for (std::int32_t k = s - 1; k >= 1; --k) run.steps.at(k).m_wallrock = mass;
                run.wallrock_mass_from_afc = true;
                Report(
                    "\nWallrock initial mass not found in RunSummary (row 4).\nUsing mass of WR at first AFC step.",
                    Caution);
            }
        }
    }
    // Moved last, because the loader's pointer is empty afterwards and the run's pointer no longer
    // allows changes.
    run.initial_wallrock = std::move(initial_wallrock);
    // Runs on the finished run, after the wallrock masses have been filled in and behind the
    // sheet's own columns.
    if (options.keep_columns) AddDerivedColumns(run);
    return true;
}

// Loads into a separate loader and moves the result out at the end, so on failure `out` and
// `colors` are untouched while `messages` still tells why. On success the previous content of
// `out` is replaced.
bool LoadRun(const std::string& path, Run& out, PhaseColors& colors, std::vector<LogMessage>& messages,
             LoadOptions options) {
    RunLoader loader(options);
    const bool loaded = loader.Load(path);
    // Replaces what the caller had in `messages`. It has to come before AddPhasesOf, which takes
    // the same list; assigning later would discard whatever that call put there.
    messages = std::move(loader.messages);
    if (!loaded) return false;
    // Needs the run still in the loader, so it must stay before the move.
    colors.AddPhasesOf(loader.run, messages);
    out = std::move(loader.run);
    return true;
}
