#pragma once
// Which step of which run has the melt nearest each analysed sample: the misfit is the
// root mean square, over the oxides both give, of (model - sample) / sigma, sigma the
// sample's 1 sigma where given, else a default per oxide.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "composition.h"
#include "samples.h"

struct Run;

// The 1 sigma (wt%) an oxide is given when a sample states none: typical of major-element
// analyses (electron microprobe, XRF) of volcanic rocks and glasses.
extern const double kDefaultSigma[kCompared];

struct FitOptions {
    std::vector<int> oxides;  // compared oxides to use; empty: the major oxides (IsMajor)
    bool anhydrous = true;    // both sides normalised to 100 % without H2O and CO2
};

// A sample's best step in one run (or over all runs).
struct StepFit {
    int run = -1;   // index into the runs given; -1: no step could be compared
    int step = 0;
    double misfit = __builtin_nan("");
    int oxides = 0; // how many oxides were compared
};

struct SampleRef {
    const SampleTable* table = nullptr;
    std::size_t index = 0;
};

struct FitResult {
    std::shared_ptr<const std::vector<SampleTable>> tables;  // what `samples` point into, when copied
    std::vector<SampleRef> samples;
    std::vector<std::vector<StepFit>> by_run;  // [sample][run]
    std::vector<StepFit> best;                 // [sample]: its best run
    struct RunSummary {
        double median = __builtin_nan("");  // of its samples' best misfits in it
        int within_one = 0;                 // samples it fits within misfit 1
        int fitted = 0;                     // samples it could be compared with
    };
    std::vector<RunSummary> runs;
};

// The oxides a fit uses: those chosen, else the major oxides.
std::vector<int> FitOxides(const FitOptions& options);
// Parses "SiO2,MgO,FeOt" (names as kComparedNames, case ignored; FeO and FeO* also mean
// FeOt); false with `error` naming what is not an oxide.
bool ParseFitOxides(const std::string& text, std::vector<int>& oxides, std::string& error);

// A run's melt per compared oxide, step by step, on the fit's basis.
struct PreparedRun {
    std::vector<int> steps;                          // step numbers
    std::array<std::vector<float>, kCompared> melt;  // [oxide][k]
    std::array<bool, kCompared> has{};               // some step gives it
};
// What a fit needs, copied out of the runs and tables: a worker may fit it while they change.
struct FitInput {
    std::shared_ptr<const std::vector<SampleTable>> tables;
    std::vector<PreparedRun> runs;
    std::vector<int> oxides;
    bool anhydrous = true;
};
FitInput PrepareFit(const std::vector<const Run*>& runs, const std::vector<const SampleTable*>& tables,
                    const FitOptions& options);
FitResult RunFit(const FitInput& input, unsigned threads = 0);

// Every sample of `tables` against every run, on `threads` threads (0: the machine's).
FitResult FitSamples(const std::vector<const Run*>& runs, const std::vector<const SampleTable*>& tables,
                     const FitOptions& options, unsigned threads = 0);

// A number with `digits` decimals as the fit's tables write it; "" when it is not one.
std::string FitNumber(double v, int digits);

// The fit as CSV: a line per sample (its best run and step, with the magma temperature,
// melt mass and fraction there), then a line per run summing it up.
std::string FitCsv(const std::vector<const Run*>& runs, const FitResult& fit);
