// varnok-generate OUT.xlsx [STEPS]: writes a realistic simulator run (default 120 steps),
// with assimilated wallrock unless told otherwise; options make other kinds of run (many
// phases that appear and vanish, other seeds and event periods) for tests and figures.

#include <cstdio>
#include <string>

#include "command_line.h"
#include "run_generator.h"

int main(int argc, char** argv) {
    CLI::App cli{"varnok-generate: writes a realistic Varnok simulator run as a workbook, keeping the simulator's "
                 "mass balance. The same options give the same workbook.",
                 "varnok-generate"};
    std::string out;
    // The options write straight into this struct, so one left out keeps the value from
    // RunOptions. The defaults in the help texts are plain words and must be changed along with
    // it.
    gen::RunOptions options;
    bool no_wallrock = false;
    cli.add_option("out", out, "The workbook to write (.xlsx)")->required();
    cli.add_option("steps", options.steps, "Model steps (default 120)")->check(CLI::Range(1, 1000000));
    cli.add_flag("--no-wallrock", no_wallrock, "Fractional crystallisation and recharge alone: no wallrock, no AFC");
    cli.add_option("--seed", options.seed, "Another run of the same kind (default: the usual one)");
    // Eleven is the size of the usual layout.
    cli.add_option("--phases", options.phases, "Cumulate phases, 11 to 120 (default 11)")->check(CLI::Range(11, 120));
    cli.add_flag("--windows", options.windows,
                 "Each phase crystallises over a window of temperatures of its own: phases appear and vanish step "
                 "by step");
    // GenerateRun() raises a period below 2 to 2; the range check reports such a value as bad
    // usage instead of changing it silently.
    cli.add_option("--afc-every", options.afc_every, "An assimilation (AFC) step every K steps (default 7)")
        ->check(CLI::Range(2, 1000000));
    cli.add_option("--rfc-every", options.rfc_every, "A recharge (RFC) step every K steps (default 23)")
        ->check(CLI::Range(2, 1000000));
    cli.set_version_flag("--version", "varnok-generate (Varnok Visualizer) " VARNOK_VERSION);
    cli.footer("Exit status: 0 when written, 1 when the file could not be written, 2 on bad usage.");
    // A status of 0 or more ends the program here with that exit code; a negative one means carry
    // on.
    if (const int status = ParseCommandLine(cli, argc, argv); status >= 0) return status;
    // Must follow the parsing, which is what sets no_wallrock; the flag is the opposite of the
    // option.
    options.wallrock = !no_wallrock;
    if (!gen::WriteRun(out, options)) {
        std::fprintf(stderr, "varnok-generate: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
