// varnok-generate OUT.xlsx [STEPS] [--no-wallrock]: writes a realistic simulator run
// (default 120 steps), with assimilated wallrock unless told otherwise.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "run_generator.h"

int main(int argc, char** argv) {
    bool wallrock = true;
    if (argc >= 2 && std::string(argv[argc - 1]) == "--no-wallrock") {
        wallrock = false;
        --argc;
    }
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: varnok-generate OUT.xlsx [STEPS] [--no-wallrock]\n");
        return 2;
    }
    int steps = argc == 3 ? std::atoi(argv[2]) : 120;
    if (steps < 1) {
        std::fprintf(stderr, "STEPS must be at least 1\n");
        return 2;
    }
    if (!gen::WriteRun(argv[1], steps, wallrock)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
