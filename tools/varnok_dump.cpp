// varnok-dump [--json|--csv] FILE.xlsx: loads a workbook exactly as the viewer does and
// prints the model as JSON, or every column of every step as CSV. Exit status 0 when
// loaded, 1 when the load failed, 2 on bad usage.

#include "command_line.h"

#include <cstdio>
#include <string>

#include "event_log.h"
#include "phase_colors.h"
#include "run_csv.h"
#include "run_json.h"
#include "run_loader.h"

int main(int argc, char** argv) {
    CLI::App cli{"varnok-dump: loads a Varnok simulator workbook exactly as the viewer does and prints the model "
                 "(every step's state, the phases, the log of the load) as JSON on standard output.",
                 "varnok-dump"};
    std::string workbook;
    cli.add_option("workbook", workbook, "The workbook (.xlsx)")->required();
    bool csv = false, json = false;
    cli.add_flag("--csv", csv,
                 "Print the whole run as CSV instead: a row per step, the step and event first, then every column "
                 "of the sheet under its header text");
    cli.add_flag("--json", json, "Print the model as JSON (the default)");
    cli.set_version_flag("--version", "varnok-dump (Varnok Visualizer) " VARNOK_VERSION);
    cli.footer("Exit status: 0 when the workbook loaded, 1 when the load failed (the JSON then holds the log "
               "that says why; with --csv the reason goes to standard error), 2 on bad usage.");
    if (const int status = ParseCommandLine(cli, argc, argv); status >= 0) return status;
    if (csv && json) return UsageError(cli, "--csv and --json exclude each other");
    Run run;
    PhaseColors colors;
    std::vector<LogMessage> messages;
    const bool loaded = LoadRun(workbook, run, colors, messages, LoadOptions{csv});
    if (csv && !loaded) {
        for (const LogMessage& m : messages) std::fprintf(stderr, "varnok-dump:%s\n", m.text.c_str());
        return 1;
    }
    const std::string out = csv ? RunCsv(run) : ModelToJson(run, messages);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return loaded ? 0 : 1;
}
