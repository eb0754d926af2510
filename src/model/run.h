#pragma once
// A loaded run: one VarnokState per model step, read from the "RunSummary" sheet of a
// simulator workbook. A Run is made whole by the loader (run_loader.h) and never changed
// afterwards; absent values are quiet NaN.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "phase_list.h"
#include "run_columns.h"

// The model's mark for an absent value.
inline constexpr double kVarnokNaN = __builtin_nan("");

// State of the chamber at one model step.
struct VarnokState {
    std::int32_t row = 0;
    std::int64_t id = 0;
    std::int32_t step = 0;
    std::string run_mode;
    std::int32_t event_type = 0;
    std::string event_name;

    double t_magma = kVarnokNaN;
    double t_wallrock = kVarnokNaN;
    double t_recharge = kVarnokNaN;
    double m_magma = kVarnokNaN;
    double m_melt = kVarnokNaN;
    double m_cumulate_step = kVarnokNaN;
    double m_cumulate_total = kVarnokNaN;
    double m_fluid_step = kVarnokNaN;
    double m_fluid = kVarnokNaN;
    double f_h2o_fluid = kVarnokNaN;
    double m_recharge_step = kVarnokNaN;
    double m_recharge_melt = kVarnokNaN;
    double m_recharge_crystals = kVarnokNaN;
    double m_recharge_fluid = kVarnokNaN;
    double f_h2o_recharge = kVarnokNaN;
    double m_wallrock = kVarnokNaN;
    double m_wallrock_melt = kVarnokNaN;
    double m_wallrock_solid = kVarnokNaN;
    double m_wallrock_fluid = kVarnokNaN;
    double m_added_step = kVarnokNaN;
    double m_added_total = kVarnokNaN;
    double f_h2o_wallrock = kVarnokNaN;

    std::vector<double> melt_composition;
    std::vector<double> wallrock_melt_composition;
    std::vector<double> recharge_melt_composition;
    // In the workbook's column order.
    PhaseList<std::pair<double, double>> cumulate_phases;  // step and total mass
    PhaseList<double> recharge_phases;
    PhaseList<double> wallrock_phases;
};

// The 16 oxides of a composition block, in column order.
extern const char* const kOxideNames[16];

// Event codes of column 3.
enum VarnokEvent : std::int32_t { EventFC = 0, EventAFC = 1, EventRFC = 2, EventWRThermo = 3, EventLiquidus = 4 };

struct Run {
    std::map<std::int32_t, VarnokState> steps;  // by step number, 1..N
    std::vector<std::int32_t> recharge_steps;   // ascending
    std::vector<std::int32_t> wallrock_steps;   // ascending
    std::shared_ptr<const VarnokState> initial_wallrock;
    std::string path;
    // The name it is shown and saved by: its file name, unless whoever holds it names it
    // apart from other runs (see run_names.h) or the user gave it one.
    std::string name;
    float max_mass = 0;  // drawing total: magma plus, with an initial wallrock, its last mass
    bool has_wallrock = false;
    bool wallrock_mass_from_afc = false;
    bool wallrock_hidden = false;
    double negative_phase_total = 0;
    std::uint32_t phase_column_count = 0;
    std::uint32_t composition_column = 0;
    RunColumns columns;  // every column of the sheet, per step

    bool Loaded() const { return !steps.empty(); }
    int StepCount() const { return static_cast<int>(steps.size()); }
    // The state of a step, or nullptr when the run has none.
    const VarnokState* State(int step) const;
    const VarnokState& Last() const { return steps.rbegin()->second; }
};

// The step shown and what follows from it.
struct Cursor {
    int step = 1;
    bool playing = false;
    double last_advance = 0;  // time of the last animation step, seconds
};

// The latest wallrock (AFC, or M LIQUIDUS T with wallrock) step at or before `step`;
// 0 when there is none.
int LastWallrockStep(const Run& run, int step);
// The latest recharge step at or before `step`; 0 when there is none.
int LastRechargeStep(const Run& run, int step);
// `step` brought into 1..N (1 for an empty run).
int ClampStep(const Run& run, int step);

// The animation's tick at time `now` (seconds): while playing, `steps_per_tick` steps
// further (no further than the last) once `timestep` seconds have passed since the last
// tick; at the last step it stops. Returns whether the step changed.
bool AdvanceAnimation(Cursor& cursor, const Run& run, double now, double timestep, int steps_per_tick = 1);

// The shown run as a window names it: "<name>, step k/N" ("" without a run).
std::string RunTitle(const Run& run, int step);

// A run's step at a magma temperature, for setting runs that cool along different paths
// side by side: the last step whose magma is at or above `celsius` (a run reheated by a
// recharge may pass it more than once). `reached` is false when the run never passes that
// temperature (it starts below it, or never cools to it); `step` is then its nearest step.
struct TemperatureMatch {
    int step = 0;  // 0 for a run without steps
    bool reached = false;
};
TemperatureMatch StepAtTemperature(const Run& run, double celsius);

// The steps of runs set side by side, led by the first run at `step`: by magma
// temperature, each other run shows its step at the first's magma temperature there
// (StepAtTemperature; the first's own step when that temperature is absent); by step
// number, that step (its last, not reached, when it has fewer).
std::vector<TemperatureMatch> LinkedSteps(const std::vector<const Run*>& runs, int step, bool by_step);
// The largest drawing total of these runs: the scale they share.
float CommonMassScale(const std::vector<const Run*>& runs);
