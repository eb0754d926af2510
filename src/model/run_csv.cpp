#include "run_csv.h"

#include "csv_text.h"

std::string RunCsv(const Run& run) {
    const RunColumns& columns = run.columns;
    std::string out = "step,event";
    for (const RunColumn& column : columns.columns) out += "," + CsvField(column.name);
    out += '\n';
    for (const auto& [step, state] : run.steps) {
        out += std::to_string(step);
        out += ',';
        out += CsvField(state.event_name);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            out += ',';
            out += CsvField(columns.Text(static_cast<int>(c), step));
        }
        out += '\n';
    }
    return out;
}
