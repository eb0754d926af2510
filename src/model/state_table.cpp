/*
 * Turns one step's state into named quantities and lays them out as text, for one run alone or for
 * several side by side. StateQuantities decides which rows exist and in what order, and both
 * layouts are built from its list, so a quantity added there shows up in both. CompareRows matches
 * quantities between runs by name and works out the differences; Table joins the cells with the
 * separator and ends the row. A quantity with an empty text is treated as a number, and a number
 * that is not finite becomes an empty cell.
 */
#include "state_table.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "csv_text.h"

namespace {

class Table {
public:
    explicit Table(char separator) : sep(separator) {}
    void Row(const std::string& quantity, const std::string& value, const std::string& unit) {
        Fields({quantity, value, unit});
    }
    void Fields(const std::vector<std::string>& fields) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0) out += sep;
            out += Field(fields[i]);
        }
        out += '\n';
    }
    std::string out;

private:
    // A CSV field with a separator, quote or line break is quoted; tabs and line breaks
    // in a tab-separated field become spaces.
    std::string Field(const std::string& s) const {
        // Tab-separated text gets no quoting here, so a tab inside a name would push the later
        // cells one column right, and a line break would split the row in two.
        if (sep == '\t') {
            std::string t = s;
            for (char& c : t)
                if (c == '\t' || c == '\n' || c == '\r') c = ' ';
            return t;
        }
        return CsvField(s);
    }
    char sep;
};

}  // namespace

std::vector<Quantity> StateQuantities(const Run& run, const VarnokState& s) {
    std::vector<Quantity> q;
    auto number = [&](std::string name, double value, const char* unit) { q.push_back({std::move(name), value, "", unit}); };
    // A text carries NaN as its number, so that an empty text still ends as a blank cell when the
    // tables fall back to the value.
    auto text = [&](std::string name, std::string value) { q.push_back({std::move(name), kVarnokNaN, std::move(value), ""}); };
    text("Workbook", run.path);
    number("Step", s.step, "");
    text("Process", s.event_name);
    number("T magma", s.t_magma, "C");
    number("T wallrock", s.t_wallrock, "C");
    number("m magma", s.m_magma, "g");
    number("m melt", s.m_melt, "g");
    number("m fluid", s.m_fluid, "g");
    number("m fluid step", s.m_fluid_step, "g");
    number("f H2O fluid", s.f_h2o_fluid, "");
    number("m cumulate step", s.m_cumulate_step, "g");
    number("m cumulate total", s.m_cumulate_total, "g");
    for (const auto& [name, masses] : s.cumulate_phases) {
        number("cumulate " + name + " step", masses.first, "g");
        number("cumulate " + name + " total", masses.second, "g");
    }
    // The size check lets a state with a short or empty melt composition give fewer rows instead
    // of reading past its end.
    for (std::size_t k = 0; k < 16 && k < s.melt_composition.size(); ++k)
        number(std::string("melt ") + kOxideNames[k], s.melt_composition[k], "wt%");
    if (run.initial_wallrock) {
        number("m wallrock", s.m_wallrock, "g");
        number("m wallrock melt", s.m_wallrock_melt, "g");
        number("m wallrock solid", s.m_wallrock_solid, "g");
        number("m wallrock fluid", s.m_wallrock_fluid, "g");
        number("m added step", s.m_added_step, "g");
        number("m added total", s.m_added_total, "g");
        for (const auto& [name, mass] : s.wallrock_phases) number("wallrock " + name, mass, "g");
    }
    return q;
}

namespace {
std::string NumberText(double v) {
    char text[48] = "";
    // Six significant digits: 1234.5678 is written 1234.57. NaN and the infinities leave the
    // buffer as the empty string.
    if (std::isfinite(v)) std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}
}  // namespace

std::string StateTable(const Run& run, const VarnokState& s, char separator) {
    Table t(separator);
    t.Row("Quantity", "Value", "Unit");
    for (const Quantity& q : StateQuantities(run, s)) t.Row(q.name, q.text.empty() ? NumberText(q.value) : q.text, q.unit);
    return t.out;
}

std::vector<std::vector<std::string>> CompareRows(const std::vector<const Run*>& runs,
                                                 const std::vector<const VarnokState*>& states) {
    // Runs and states are paired up to the shorter list. A null state is allowed and leaves its
    // run's cells blank; a null run is not, since the header reads its name.
    const std::size_t n = std::min(runs.size(), states.size());
    std::vector<std::vector<Quantity>> quantities(n);
    std::vector<std::string> order;
    std::vector<std::string> units;
    for (std::size_t r = 0; r < n; ++r) {
        if (states[r]) quantities[r] = StateQuantities(*runs[r], *states[r]);
        for (const Quantity& q : quantities[r])
            if (std::find(order.begin(), order.end(), q.name) == order.end()) {
                // Names are kept in the order first met, with the unit from the run that brought
                // them. The two lists must grow together, because the rows below index both with
                // the same i.
                order.push_back(q.name);
                units.push_back(q.unit);
            }
    }
    auto find = [&](std::size_t r, const std::string& name) -> const Quantity* {
        for (const Quantity& q : quantities[r])
            if (q.name == name) return &q;
        return nullptr;
    };
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> header{"Quantity", "Unit"};
    for (std::size_t r = 0; r < n; ++r) header.push_back(runs[r]->name);
    for (std::size_t r = 1; r < n; ++r) header.push_back("d " + runs[r]->name);
    rows.push_back(std::move(header));
    for (std::size_t i = 0; i < order.size(); ++i) {
        std::vector<std::string> row{order[i], units[i]};
        for (std::size_t r = 0; r < n; ++r) {
            const Quantity* q = find(r, order[i]);
            row.push_back(!q ? "" : q->text.empty() ? NumberText(q->value) : q->text);
        }
        const Quantity* first = find(0, order[i]);
        for (std::size_t r = 1; r < n; ++r) {
            const Quantity* q = find(r, order[i]);
            // The difference comes from the full values, not from the rounded texts: 1000.001 and
            // 1000.002 both print as 1000, yet their difference prints as 0.001. NaN on either
            // side carries through to a blank cell. Step is stored as a number too, so it has to
            // be excluded by name.
            const bool numbers = first && q && first->text.empty() && q->text.empty() && order[i] != "Step";
            row.push_back(numbers ? NumberText(q->value - first->value) : "");
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string CompareTable(const std::vector<const Run*>& runs, const std::vector<const VarnokState*>& states,
                         char separator) {
    Table t(separator);
    for (const std::vector<std::string>& row : CompareRows(runs, states)) t.Fields(row);
    return t.out;
}
