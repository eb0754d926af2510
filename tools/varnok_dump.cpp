// varnok-dump FILE.xlsx: loads a workbook exactly as the viewer does and prints the
// model as JSON. Exit status 0 when loaded, 1 when the load failed, 2 on bad usage.

#include <cstdio>
#include <string>

#include "event_log.h"
#include "phase_colors.h"
#include "run_json.h"
#include "run_loader.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: varnok-dump FILE.xlsx\n");
        return 2;
    }
    Run run;
    PhaseColors colors;
    const bool loaded = LoadRun(argv[1], run, colors);
    const std::string json = ModelToJson(run, Elog::Log()->GetLog());
    std::fwrite(json.data(), 1, json.size(), stdout);
    return loaded ? 0 : 1;
}
