// varnok-generate OUT.xlsx [STEPS]: writes a realistic simulator run (default 120 steps).

#include <cstdio>
#include <cstdlib>

#include "run_generator.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: varnok-generate OUT.xlsx [STEPS]\n");
        return 2;
    }
    int steps = argc == 3 ? std::atoi(argv[2]) : 120;
    if (steps < 1) {
        std::fprintf(stderr, "STEPS must be at least 1\n");
        return 2;
    }
    if (!gen::WriteRun(argv[1], steps)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
