// bench-fit: fitting analysed samples with runs. 10,000 samples (melts of the runs at
// random steps, with noise) against 8 generated runs of 2000 steps, on the 10 major
// oxides, anhydrous: the time of the whole fit, the median of three.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_common.h"
#include "fit.h"
#include "phase_colors.h"
#include "run_generator.h"
#include "run_loader.h"

// Generated workbooks are loaded into memory, synthetic samples are drawn from their melts, and
// the same table is then fitted three times, with only the fitting call inside the timed span. The
// exit status also checks the result: it is 0 only if the last fit gave every sample a run.
int main() {
    const int kRuns = 8, kSteps = 2000, kSamples = 10000;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("bench-fit-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::vector<Run> runs(kRuns);
    PhaseColors colors;
    for (int r = 0; r < kRuns; ++r) {
        gen::RunOptions options;
        options.steps = kSteps;
        // Seeds 1 to 8, so each run is generated from its own seed.
        options.seed = static_cast<unsigned long long>(r + 1);
        const std::string path = (dir / ("run" + std::to_string(r) + ".xlsx")).string();
        std::vector<LogMessage> messages;
        if (!gen::WriteRun(path, options) || !LoadRun(path, runs[static_cast<std::size_t>(r)], colors, messages, LoadOptions{false})) {
            std::fprintf(stderr, "bench-fit: the runs could not be made\n");
            return 1;
        }
    }
    std::filesystem::remove_all(dir);
    SampleTable samples;
    samples.name = "bench";
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 0.05);
    for (int s = 0; s < kSamples; ++s) {
        const Run& run = runs[random() % kRuns];
        // The remainder is 0 to 1999, so the step asked for is 1 to 2000.
        const VarnokState* state = run.State(1 + static_cast<int>(random() % kSteps));
        const Comparable c = FromRunOxides(state->melt_composition.data());
        samples.names.push_back("s" + std::to_string(s));
        samples.groups.push_back("");
        for (int o = 0; o < kCompared; ++o) {
            // The noise is relative, with a standard deviation of 5 %: a draw of 0.02 turns 50
            // into 51, and a zero stays zero.
            samples.values[static_cast<std::size_t>(o)].push_back(c[static_cast<std::size_t>(o)] * (1 + noise(random)));
            // NaN still takes a place, so index s means the same sample in every column.
            samples.sigmas[static_cast<std::size_t>(o)].push_back(__builtin_nan(""));
        }
    }
    std::vector<const Run*> plain;
    // These point into `runs`, which must not be resized from here on.
    for (const Run& run : runs) plain.push_back(&run);
    std::vector<double> times;
    std::size_t fitted = 0;
    for (int i = 0; i < 3; ++i) {
        const double start = Now();
        const FitResult fit = FitSamples(plain, {&samples}, FitOptions());
        times.push_back(Now() - start);
        fitted = static_cast<std::size_t>(std::count_if(fit.best.begin(), fit.best.end(), [](const StepFit& f) { return f.run >= 0; }));
    }
    // Sorted, the middle of three is times[1]: 210, 190, 200 gives 200.
    std::sort(times.begin(), times.end());
    std::printf("bench-fit samples=%d runs=%d steps=%d oxides=10 fitted=%zu fit_ms=%.1f\n", kSamples, kRuns, kSteps,
                fitted, times[1]);
    return fitted == static_cast<std::size_t>(kSamples) ? 0 : 1;
}
