/*
 * Finds steps in a run and moves a view through them, alone or with several runs side by side.
 * Steps count from 1, and 0 stands for none. LinkedSteps clamps the first run's step, reads its
 * magma temperature and has StepAtTemperature find the matching step in each other run, unless it
 * is told to go by step number or has no finite temperature.
 */
#include "run.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {
// Needs `events` in ascending order. With events 3, 7 and 12, step 7 gives 7, step 11 gives 7 and
// step 2 gives 0.
int LatestAtOrBefore(const std::vector<std::int32_t>& events, int step) {
    auto it = std::upper_bound(events.begin(), events.end(), step);
    return it == events.begin() ? 0 : *(it - 1);
}
}  // namespace

const VarnokState* Run::State(int step) const {
    auto it = steps.find(step);
    return it == steps.end() ? nullptr : &it->second;
}

int LastWallrockStep(const Run& run, int step) { return LatestAtOrBefore(run.wallrock_steps, step); }
int LastRechargeStep(const Run& run, int step) { return LatestAtOrBefore(run.recharge_steps, step); }

// The inner max keeps the upper bound at 1 or more, as std::clamp is undefined when the bounds
// cross. A run without steps gives 1.
int ClampStep(const Run& run, int step) { return std::clamp(step, 1, std::max(1, run.StepCount())); }

bool AdvanceAnimation(Cursor& cursor, const Run& run, double now, double timestep, int steps_per_tick) {
    // Written as a negated >, so a NaN time does not advance the cursor.
    if (!cursor.playing || !(now - cursor.last_advance > timestep)) return false;
    if (cursor.step >= run.StepCount()) {
        cursor.playing = false;
        return false;
    }
    // The last stride is cut short: step 98 of 100 with 5 per tick lands on 100, and the next due
    // tick stops playback.
    cursor.step = std::min(run.StepCount(), cursor.step + std::max(1, steps_per_tick));
    cursor.last_advance = now;
    return true;
}

std::string RunTitle(const Run& run, int step) {
    if (!run.Loaded()) return {};
    return run.name + ", step " + std::to_string(ClampStep(run, step)) + "/" +
           std::to_string(run.StepCount());
}

const char* const kOxideNames[16] = {"SiO2", "TiO2", "Al2O3", "Fe2O3", "Cr2O3", "FeO", "MnO", "MgO",
                                     "NiO",  "CoO",  "CaO",   "Na2O",  "K2O",   "P2O5", "H2O", "CO2"};

// With 1200, 1150 and 1100 at steps 1 to 3, asking for 1120 gives step 2, the last at or above it,
// though step 3 is nearer. The nearest step serves only when the temperature is not reached.
TemperatureMatch StepAtTemperature(const Run& run, double celsius) {
    TemperatureMatch match;
    int last_at_or_above = 0, nearest = 0;
    double nearest_gap = 0;
    bool reaches_below = false;
    for (const auto& [number, state] : run.steps) {
        const double t = state.t_magma;
        if (!std::isfinite(t)) continue;
        if (t >= celsius) last_at_or_above = number;
        if (t <= celsius) reaches_below = true;
        const double gap = std::fabs(t - celsius);
        // The test for 0 admits the first finite temperature; after that a tie keeps the step met
        // first.
        if (nearest == 0 || gap < nearest_gap) {
            nearest = number;
            nearest_gap = gap;
        }
    }
    match.reached = last_at_or_above > 0 && reaches_below && std::isfinite(celsius);
    match.step = match.reached ? last_at_or_above : nearest;
    // A loaded run without a finite temperature still gets a step to show, marked as not reached.
    if (match.step == 0 && run.Loaded()) match.step = 1;
    return match;
}

std::vector<TemperatureMatch> LinkedSteps(const std::vector<const Run*>& runs, int step, bool by_step) {
    std::vector<TemperatureMatch> steps;
    if (runs.empty()) return steps;
    const Run& first = *runs[0];
    const int led = ClampStep(first, step);
    const VarnokState* state = first.State(led);
    const double celsius = state ? state->t_magma : kVarnokNaN;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Run& run = *runs[i];
        TemperatureMatch match;
        if (i == 0) {
            match = {first.Loaded() ? led : 0, first.Loaded()};
        } else if (by_step || !std::isfinite(celsius)) {
            // A shorter run is held at its last step: led by step 80, a run of 60 shows step 60
            // with `reached` false.
            match = {run.Loaded() ? ClampStep(run, led) : 0, run.Loaded() && led <= run.StepCount()};
        } else {
            match = StepAtTemperature(run, celsius);
        }
        steps.push_back(match);
    }
    return steps;
}

// Starting from 0, an empty list gives 0, and a NaN mass never wins the comparison.
float CommonMassScale(const std::vector<const Run*>& runs) {
    float most = 0;
    for (const Run* run : runs)
        if (run->max_mass > most) most = run->max_mass;
    return most;
}
