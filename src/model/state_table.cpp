#include "state_table.h"

#include <cmath>
#include <cstdio>

#include "csv_text.h"

namespace {

class Table {
public:
    explicit Table(char separator) : sep(separator) {}
    void Row(const std::string& quantity, const std::string& value, const std::string& unit) {
        out += Field(quantity) + sep + Field(value) + sep + Field(unit) + '\n';
    }
    void Number(const std::string& quantity, double value, const char* unit) {
        char text[48] = "";
        if (std::isfinite(value)) std::snprintf(text, sizeof text, "%.6g", value);
        Row(quantity, text, unit);
    }
    std::string out;

private:
    // A CSV field with a separator, quote or line break is quoted; tabs and line breaks
    // in a tab-separated field become spaces.
    std::string Field(const std::string& s) const {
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

std::string StateTable(const Run& run, const VarnokState& s, char separator) {
    Table t(separator);
    t.Row("Quantity", "Value", "Unit");
    t.Row("Workbook", run.path, "");
    t.Number("Step", s.step, "");
    t.Row("Process", s.event_name, "");
    t.Number("T magma", s.t_magma, "C");
    t.Number("T wallrock", s.t_wallrock, "C");
    t.Number("m magma", s.m_magma, "g");
    t.Number("m melt", s.m_melt, "g");
    t.Number("m fluid", s.m_fluid, "g");
    t.Number("m fluid step", s.m_fluid_step, "g");
    t.Number("f H2O fluid", s.f_h2o_fluid, "");
    t.Number("m cumulate step", s.m_cumulate_step, "g");
    t.Number("m cumulate total", s.m_cumulate_total, "g");
    for (const auto& [name, masses] : s.cumulate_phases) {
        t.Number("cumulate " + name + " step", masses.first, "g");
        t.Number("cumulate " + name + " total", masses.second, "g");
    }
    for (std::size_t k = 0; k < 16 && k < s.melt_composition.size(); ++k)
        t.Number(std::string("melt ") + kOxideNames[k], s.melt_composition[k], "wt%");
    if (run.initial_wallrock) {
        t.Number("m wallrock", s.m_wallrock, "g");
        t.Number("m wallrock melt", s.m_wallrock_melt, "g");
        t.Number("m wallrock solid", s.m_wallrock_solid, "g");
        t.Number("m wallrock fluid", s.m_wallrock_fluid, "g");
        t.Number("m added step", s.m_added_step, "g");
        t.Number("m added total", s.m_added_total, "g");
        for (const auto& [name, mass] : s.wallrock_phases) t.Number("wallrock " + name, mass, "g");
    }
    return t.out;
}
