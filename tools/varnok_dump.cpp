// varnok-dump FILE.xlsx: loads a workbook exactly as the viewer does and prints the
// model as JSON. Exit status 0 when loaded, 1 when the load failed, 2 on bad usage.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "event_log.h"
#include "phase_colors.h"
#include "run_json.h"
#include "run_loader.h"

int main(int argc, char** argv) {
    CLI::App cli{"varnok-dump: loads a Varnok simulator workbook exactly as the viewer does and prints the model "
                 "(every step's state, the phases, the log of the load) as JSON on standard output.",
                 "varnok-dump"};
    std::string workbook;
    cli.add_option("workbook", workbook, "The workbook (.xlsx)")->required();
    cli.set_version_flag("--version", "varnok-dump (Varnok Visualizer) " VARNOK_VERSION);
    cli.footer("Exit status: 0 when the workbook loaded, 1 when the load failed (the JSON then holds the log "
               "that says why), 2 on bad usage.");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return cli.exit(e);
        std::fprintf(stderr, "varnok-dump: %s\n\n%s", e.what(), cli.help().c_str());
        return 2;
    }
    Run run;
    PhaseColors colors;
    std::vector<LogMessage> messages;
    const bool loaded = LoadRun(workbook, run, colors, messages);
    const std::string json = ModelToJson(run, messages);
    std::fwrite(json.data(), 1, json.size(), stdout);
    return loaded ? 0 : 1;
}
