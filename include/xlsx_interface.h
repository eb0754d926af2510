#pragma once
// The loaded model: one VarnokState per model step, read from the "RunSummary" sheet
// of a simulator workbook, plus the phase colour table. Absent values are quiet NaN.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

namespace workbook {
class Sheet;
}

// The model's mark for an absent value.
inline constexpr double kVarnokNaN = __builtin_nan("");

// State of the chamber at one model step.
struct VarnokState {
    std::int32_t row = 0;
    std::int32_t id = 0;
    std::int32_t step = 0;
    std::string run_mode;
    std::int32_t event_type = 0;
    std::string event_name;

    double t_magma = kVarnokNaN;
    double t_wallrock = kVarnokNaN;
    double t_recharge = kVarnokNaN;
    double m_magma = kVarnokNaN;
    double m_melt = kVarnokNaN;
    double m_cumulate_step = kVarnokNaN;
    double m_cumulate_total = kVarnokNaN;
    double m_fluid_step = kVarnokNaN;
    double m_fluid = kVarnokNaN;
    double f_h2o_fluid = kVarnokNaN;
    double m_recharge_step = kVarnokNaN;
    double m_recharge_melt = kVarnokNaN;
    double m_recharge_crystals = kVarnokNaN;
    double m_recharge_fluid = kVarnokNaN;
    double f_h2o_recharge = kVarnokNaN;
    double m_wallrock = kVarnokNaN;
    double m_wallrock_melt = kVarnokNaN;
    double m_wallrock_solid = kVarnokNaN;
    double m_wallrock_fluid = kVarnokNaN;
    double m_added_step = kVarnokNaN;
    double m_added_total = kVarnokNaN;
    double f_h2o_wallrock = kVarnokNaN;

    // Scratch table of a row's raw cells by column. The reader takes the cells straight
    // into the fields, so it stays empty.
    std::map<std::int32_t, double> raw_cells;
    std::vector<double> melt_composition;
    std::vector<double> wallrock_melt_composition;
    std::vector<double> recharge_melt_composition;
    std::unordered_map<std::string, std::pair<double, double>> cumulate_phases;
    std::unordered_map<std::string, double> recharge_phases;
    std::unordered_map<std::string, double> wallrock_phases;
};

// Event codes of column 3.
enum VarnokEvent : std::int32_t { EventFC = 0, EventAFC = 1, EventRFC = 2, EventWRThermo = 3, EventLiquidus = 4 };

// The model container and its reader. Consumers test Initialized() before reading steps.
class XLSXReader {
public:
    XLSXReader();
    ~XLSXReader();
    XLSXReader(const XLSXReader&) = delete;
    XLSXReader& operator=(const XLSXReader&) = delete;

    bool Initialized() const { return initialized; }
    void Clear();

    // Loads a workbook; true when the model is ready. Every problem goes to the event log.
    bool ReadColumnNames(std::string path);

    void InputMagmaState(std::shared_ptr<workbook::Sheet> sheet, VarnokState& state, unsigned row);

    void PopulateColors();
    glm::vec4 GetColor(std::string name) const;

    std::uint32_t row_count = 0;
    std::uint32_t header_cell_count = 0;
    std::uint32_t phase_column_count = 0;
    std::uint32_t cumulate_column_count = 0;
    std::uint32_t recharge_column_count = 0;
    std::uint32_t composition_column = 0;
    std::map<std::int32_t, std::string> column_names;
    std::map<std::int32_t, std::string> phase_columns;
    std::map<std::int32_t, std::string> phase_names;
    std::map<std::int32_t, std::string> cumulate_columns;
    std::map<std::int32_t, std::string> recharge_columns;
    std::map<std::int32_t, std::string> wallrock_columns;
    std::map<std::int32_t, VarnokState> steps;
    std::vector<std::int32_t> recharge_steps;
    std::vector<std::int32_t> wallrock_steps;
    std::unique_ptr<VarnokState> initial_wallrock;
    bool initialized = false;
    bool has_wallrock = false;
    std::int32_t current_step = 1;
    std::int32_t last_wallrock_step = 0;
    std::int32_t last_recharge_step = 0;
    std::unordered_map<std::string, glm::vec4> colors;
    double negative_phase_total = 0;
    float max_mass = 0;
    bool wallrock_mass_from_afc = false;
    bool wallrock_hidden = false;

    // Fallback colour for names the table lacks.
    static constexpr float kFallback[4] = {0.2f, 0.55f, 0.95f, 1.0f};
    // A random colour as the load gives it to a new phase (C library rand, never seeded).
    static glm::vec4 RandomColor();

    // Column index of one row of the sheet being read (internal to the load).
    struct RowIndex;

private:
    // The cells of the row being read, by column: built once per row.
    const RowIndex& Cells(const workbook::Sheet& sheet, unsigned row);
    std::unique_ptr<RowIndex> row_index;
    // phase_names by column, for the lookups of every row.
    std::vector<const std::string*> phase_name_index;

    void ReadRows(const std::shared_ptr<workbook::Sheet>& sheet);
    void ReadRecharge(const workbook::Sheet& sheet, VarnokState& state, unsigned row);
    void ReadWallrock(const workbook::Sheet& sheet, VarnokState& state, unsigned row);
    const std::string& PhaseName(std::int32_t column, unsigned row) const;
    bool Finish(const std::string& path);
};

// Names of the phase colour table's built-in entries, in table order (for tests and panels).
const std::vector<std::pair<const char*, glm::vec4>>& BuiltInColors();

// Phase name of a phase-column header: the last two space-separated words ending with
// the first '}'. Returns false when the header does not have that form.
bool ParsePhaseName(const std::string& header, std::string& name);
