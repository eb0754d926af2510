#pragma once
// The series the plot tab draws, computed once per loaded model: quantities of steps 2
// to N against the magma temperature, as floats.

#include <cstdint>
#include <vector>

struct Run;

struct PlotSeries {
    std::vector<float> t_magma;                          // x values
    std::vector<std::vector<float>> melt_composition;    // 16 oxide series
    std::vector<std::vector<float>> phase_masses;        // total mass per cumulate phase, then fluid
    std::vector<std::vector<float>> masses;              // melt, fluid, cumulate, wallrock, total
    float highest_cumulate = 0;                          // greatest final total of a cumulate phase
    std::uint64_t generation = 0;  // differs between loads: plots fit their ranges anew

    // The first `count` values of `series` as a log axis takes them (log10; NaN at or below
    // zero). One of these series' is worked out once, when a log axis first asks, and kept
    // (the series are not changed once built); another's is worked out into `scratch`.
    const float* LogOf(const std::vector<float>& series, int count, std::vector<float>& scratch) const;

private:
    mutable std::vector<std::vector<float>> logs;  // by series: melt composition, phases, masses
};

// Series follow the iteration order of step N's cumulate phases; a phase is matched
// by name in the other steps.
PlotSeries BuildPlotSeries(const Run& run);
