/*
 * Turns the steps of a run into parallel float series for plotting, and supplies their logarithms
 * on demand. BuildPlotSeries skips the first step and then appends one value per step to every
 * series, NaN where a quantity is absent, so that index i means the same step in all of them.
 * LogOf recognises the object's own series by address and keeps their logarithms; those of other
 * vectors live in the caller's scratch.
 */
#include "plot_series.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

#include "run.h"

namespace {
void Log10(const std::vector<float>& values, std::size_t count, std::vector<float>& into) {
    into.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        into[i] = values[i] > 0 ? std::log10(values[i]) : std::numeric_limits<float>::quiet_NaN();
}
}  // namespace

const float* PlotSeries::LogOf(const std::vector<float>& series, int count, std::vector<float>& scratch) const {
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(count, 0)), series.size());
    std::size_t index = 0;
    for (const std::vector<std::vector<float>>* group : {&melt_composition, &phase_masses, &masses}) {
        for (const std::vector<float>& own : *group) {
            // Addresses are compared, so a copy of a series goes to scratch. The index runs on
            // through the groups: after 16 melt and 3 phase series, masses[0] has slot 19.
            if (&own == &series) {
                if (logs.size() <= index) logs.resize(index + 1);
                // The whole series is converted, not just `count` values, so a later call with a
                // larger count can use it too. A differing size marks a slot not yet filled.
                if (logs[index].size() != series.size()) Log10(series, series.size(), logs[index]);
                return logs[index].data();
            }
            ++index;
        }
    }
    Log10(series, n, scratch);
    return scratch.data();
}

PlotSeries BuildPlotSeries(const Run& run) {
    PlotSeries cache;
    if (run.steps.empty()) return cache;
    const VarnokState& last = run.steps.rbegin()->second;
    const std::size_t C = last.cumulate_phases.size();
    std::unordered_map<std::string, std::size_t> series_of;
    // The last step fixes which phases have a series and in what order; phases found only in
    // earlier steps are passed over below.
    for (const auto& phase : last.cumulate_phases) series_of.emplace(phase.first, series_of.size());
    cache.melt_composition.assign(16, {});
    cache.phase_masses.assign(C + 1, {});
    cache.masses.assign(5, {});
    const std::size_t points = run.steps.size() - 1;
    cache.t_magma.reserve(points);
    for (auto& s : cache.melt_composition) s.reserve(points);
    for (auto& s : cache.phase_masses) s.reserve(points);
    for (auto& s : cache.masses) s.reserve(points);
    const float nan = std::nanf("");

    bool first = true;
    for (const auto& [number, T] : run.steps) {
        if (first) {  // step 1 is not plotted
            first = false;
            continue;
        }
        cache.t_magma.push_back(static_cast<float>(T.t_magma));
        for (std::size_t i = 0; i < 16; ++i)
            cache.melt_composition[i].push_back(i < T.melt_composition.size() ? static_cast<float>(T.melt_composition[i]) : nan);
        // NaN goes in first for each phase, then back() is overwritten for those present, which
        // keeps the lengths equal.
        for (std::size_t k = 0; k < C; ++k) cache.phase_masses[k].push_back(nan);
        for (const auto& [name, masses] : T.cumulate_phases) {
            auto it = series_of.find(name);
            if (it == series_of.end()) continue;
            cache.phase_masses[it->second].back() = static_cast<float>(masses.second);
            if (&T == &last && static_cast<float>(masses.second) > cache.highest_cumulate)
                cache.highest_cumulate = static_cast<float>(masses.second);
        }
        cache.phase_masses[C].push_back(static_cast<float>(T.m_fluid));
        cache.masses[0].push_back(static_cast<float>(T.m_melt));
        cache.masses[1].push_back(static_cast<float>(T.m_fluid));
        cache.masses[2].push_back(static_cast<float>(T.m_cumulate_total));
        cache.masses[3].push_back(static_cast<float>(T.m_wallrock));
        // A NaN wallrock counts as zero here, or it would make the total NaN as well; its own
        // series keeps the NaN.
        const double wallrock = std::isnan(T.m_wallrock) ? 0.0 : T.m_wallrock;
        cache.masses[4].push_back(static_cast<float>(wallrock + static_cast<float>(T.m_magma)));
    }
    return cache;
}
