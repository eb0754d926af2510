/*
 * Finds, for each sample and each run, the step whose melt lies nearest in sigma-weighted oxides,
 * then sums up each run over its samples. PrepareFit copies runs and tables into a FitInput, and
 * RunFit works from that copy alone. RunFit lays the samples out in one list and splits it into
 * contiguous ranges over threads, each range writing only its own samples' rows of by_run and
 * best. The run summaries read across all samples, so they wait until the threads are joined.
 */
#include "fit.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "run.h"

// Indexed like Comparable and kComparedNames, so the order must follow theirs. Entries must be
// above 0, as the weight divides by their square.
const double kDefaultSigma[kCompared] = {
    0.5,   // SiO2
    0.05,  // TiO2
    0.3,   // Al2O3
    0.3,   // FeOt
    0.03,  // Cr2O3
    0.03,  // MnO
    0.2,   // MgO
    0.03,  // NiO
    0.03,  // CoO
    0.2,   // CaO
    0.15,  // Na2O
    0.1,   // K2O
    0.05,  // P2O5
    0.3,   // H2O
    0.1,   // CO2
};

namespace {
// Turns the steps into one float array per oxide, so that the fit's inner loop walks contiguous
// memory. Entry k of each melt array belongs to steps[k].
PreparedRun Prepare(const Run& run, bool anhydrous) {
    PreparedRun p;
    for (const auto& [number, state] : run.steps) {
        // FromRunOxides gets a bare pointer, so the size is checked first. Written as !(m > 0),
        // the test also drops a NaN mass.
        if (state.melt_composition.size() < 16 || !(state.m_melt > 0)) continue;
        Comparable c = FromRunOxides(state.melt_composition.data());
        if (anhydrous) c = Anhydrous(c);
        p.steps.push_back(number);
        for (int o = 0; o < kCompared; ++o) {
            const double v = c[static_cast<std::size_t>(o)];
            // A missing value is stored as NaN, not skipped, which would shift the later steps. In
            // RunFit the NaN spreads into that step's sum and rules the step out.
            p.melt[static_cast<std::size_t>(o)].push_back(std::isfinite(v) ? static_cast<float>(v) : std::nanf(""));
            // An oxide that no step gives is left out of the fit by this flag; otherwise its NaNs
            // would rule out the whole run.
            if (std::isfinite(v)) p.has[static_cast<std::size_t>(o)] = true;
        }
    }
    return p;
}

}  // namespace

std::vector<int> FitOxides(const FitOptions& options) {
    if (!options.oxides.empty()) return options.oxides;
    std::vector<int> majors;
    for (int o = 0; o < kCompared; ++o)
        if (IsMajor(o)) majors.push_back(o);
    return majors;
}

FitInput PrepareFit(const std::vector<const Run*>& runs, const std::vector<const SampleTable*>& tables,
                    const FitOptions& options) {
    FitInput input;
    // Null tables are left out here, whereas each run pointer must be valid. Runs keep their
    // positions, which StepFit::run reports.
    auto copies = std::make_shared<std::vector<SampleTable>>();
    for (const SampleTable* table : tables)
        if (table) copies->push_back(*table);
    input.tables = std::move(copies);
    for (const Run* run : runs) input.runs.push_back(Prepare(*run, options.anhydrous));
    input.oxides = FitOxides(options);
    input.anhydrous = options.anhydrous;
    return input;
}

FitResult FitSamples(const std::vector<const Run*>& runs, const std::vector<const SampleTable*>& tables,
                     const FitOptions& options, unsigned threads) {
    return RunFit(PrepareFit(runs, tables, options), threads);
}

FitResult RunFit(const FitInput& input, unsigned threads) {
    FitResult result;
    result.tables = input.tables;
    // The refs hold addresses inside the shared vector, so the result keeps a share in it and must
    // not outlive that share.
    for (const SampleTable& table : *input.tables)
        for (std::size_t i = 0; i < table.size(); ++i) result.samples.push_back({&table, i});
    const std::vector<PreparedRun>& prepared = input.runs;
    const std::vector<int>& chosen = input.oxides;
    const std::size_t count = result.samples.size();
    // Sized before any thread starts: the workers then write to existing elements and no vector
    // reallocates under them.
    result.by_run.assign(count, std::vector<StepFit>(prepared.size()));
    result.best.assign(count, StepFit());

    auto fit_range = [&](std::size_t from, std::size_t to) {
        std::vector<float> sum;
        for (std::size_t s = from; s < to; ++s) {
            const SampleRef& ref = result.samples[s];
            const Comparable sample = ref.table->Composition(ref.index, input.anhydrous);
            for (std::size_t r = 0; r < prepared.size(); ++r) {
                const PreparedRun& run = prepared[r];
                const std::size_t n = run.steps.size();
                sum.assign(n, 0.0f);
                int used = 0;
                for (int o : chosen) {
                    const std::size_t oi = static_cast<std::size_t>(o);
                    const double value = sample[oi];
                    if (!std::isfinite(value) || !run.has[oi]) continue;
                    const double given = ref.table->sigmas[oi][ref.index];
                    // A sigma that is NaN, zero or negative counts as not given.
                    const double sigma = std::isfinite(given) && given > 0 ? given : kDefaultSigma[oi];
                    // With sigma 0.5 the weight is 4, so a melt 1 wt% off adds 4 to the step's
                    // sum.
                    const float weight = static_cast<float>(1.0 / (sigma * sigma)), v = static_cast<float>(value);
                    const float* melt = run.melt[oi].data();
                    float* acc = sum.data();
                    for (std::size_t k = 0; k < n; ++k) {
                        const float d = melt[k] - v;
                        acc[k] += weight * d * d;
                    }
                    ++used;
                }
                StepFit& fit = result.by_run[s][r];
                if (used == 0 || n == 0) continue;
                std::size_t best = n;
                // sum[k] == sum[k] is false for NaN. The strict < keeps the earliest step on a
                // tie.
                for (std::size_t k = 0; k < n; ++k)
                    if (sum[k] == sum[k] && (best == n || sum[k] < sum[best])) best = k;
                if (best == n) continue;
                // A sum of 5 over 2 oxides gives sqrt(2.5), about 1.58. Dividing by `used` keeps
                // runs with different oxide counts comparable.
                fit = {static_cast<int>(r), run.steps[best], std::sqrt(static_cast<double>(sum[best]) / used), used};
                StepFit& overall = result.best[s];
                // The run < 0 test is needed for the first fit, as nothing compares less than the
                // initial NaN misfit. Ties go to the earlier run.
                if (overall.run < 0 || fit.misfit < overall.misfit) overall = fit;
            }
        }
    };
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    // One thread per 64 full samples, at least one: 200 samples give at most 3 threads with shares
    // of 67, 67 and 66. The minimum of 1 also keeps the division below valid when there are no
    // samples.
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(count / 64, 1)));
    std::vector<std::thread> workers;
    const std::size_t share = (count + threads - 1) / threads;
    // The calling thread takes the first range itself. Shares are rounded up, so both ends are
    // clamped to the count.
    for (unsigned t = 1; t < threads; ++t)
        workers.emplace_back(fit_range, std::min(count, t * share), std::min(count, (t + 1) * share));
    fit_range(0, std::min(count, share));
    for (std::thread& w : workers) w.join();

    result.runs.assign(prepared.size(), FitResult::RunSummary());
    for (std::size_t r = 0; r < prepared.size(); ++r) {
        std::vector<double> misfits;
        for (std::size_t s = 0; s < count; ++s)
            if (result.by_run[s][r].run >= 0) misfits.push_back(result.by_run[s][r].misfit);
        FitResult::RunSummary& summary = result.runs[r];
        summary.fitted = static_cast<int>(misfits.size());
        summary.within_one = static_cast<int>(std::count_if(misfits.begin(), misfits.end(), [](double m) { return m <= 1; }));
        if (!misfits.empty()) {
            std::sort(misfits.begin(), misfits.end());
            const std::size_t half = misfits.size() / 2;
            // An even count averages the middle two: 0.4, 0.8, 1.2, 2.0 gives 1.0. A run without
            // fitted samples keeps its NaN median.
            summary.median = misfits.size() % 2 ? misfits[half] : (misfits[half - 1] + misfits[half]) / 2;
        }
    }
    return result;
}
