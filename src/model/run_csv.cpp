#include "run_csv.h"

#include "csv_text.h"

std::string RunCsv(const Run& run) {
    const RunColumns& columns = run.columns;
    // The sheet's own Event column names each step's event: not repeated beside the step.
    std::string out = "step";
    for (const RunColumn& column : columns.columns) out += "," + CsvField(column.name);
    out += '\n';
    for (const auto& step_state : run.steps) {
        const int step = step_state.first;
        out += std::to_string(step);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            out += ',';
            out += CsvField(columns.Text(static_cast<int>(c), step));
        }
        out += '\n';
    }
    return out;
}
