#pragma once
// Where the simulator's RunSummary sheet keeps what (sheet columns, 1 = A): the fixed
// columns by name, and the groups whose places follow from the header (the phases of the
// cumulate, recharge and wallrock, then the melt, recharge melt and wallrock melt
// compositions). The loader reads the sheet through these names only.

#include <cstdint>

namespace sheet {

// Fixed columns.
inline constexpr std::int32_t kId = 1, kRunMode = 2, kEvent = 3;
// Temperatures (°C).
inline constexpr std::int32_t kMagmaT = 4, kWallrockT = 5, kRechargeT = 6;
// The magma's masses (g) and its fluid's water fraction.
inline constexpr std::int32_t kMagmaMass = 7, kMeltMass = 8, kCumulateStepMass = 9, kCumulateTotalMass = 10,
                              kFluidStepMass = 11, kFluidMass = 12, kFluidH2O = 13;
// A recharge's masses and its fluid's water fraction.
inline constexpr std::int32_t kRechargeMass = 14, kRechargeMelt = 15, kRechargeCrystals = 16, kRechargeFluid = 17,
                              kRechargeH2O = 18;
// The wallrock's masses, what it added to the magma, and its fluid's water fraction.
inline constexpr std::int32_t kWallrockMass = 19, kWallrockMelt = 20, kWallrockSolid = 21, kWallrockFluid = 22,
                              kAddedStep = 23, kAddedTotal = 24, kWallrockH2O = 25;
// The phase columns start here: cumulate phases as (step, total) pairs, then recharge
// phases, then wallrock phases, one column each.
inline constexpr std::int32_t kFirstPhase = 26;
// Oxides of a composition block (kOxideNames); a recharge melt has one column more.
inline constexpr std::int32_t kOxides = 16, kRechargeOxides = 17;

// The groups' places in one sheet, found once from its header.
struct Layout {
    std::int32_t cumulate_first = kFirstPhase;
    std::int32_t recharge_first = kFirstPhase;  // one past the last cumulate column
    std::int32_t wallrock_first = kFirstPhase;  // one past the last recharge column
    std::int32_t phases_end = kFirstPhase;      // one past the last wallrock column
    std::int32_t melt_first = kFirstPhase;      // kOxides columns of the melt
    std::int32_t recharge_melt_first = kFirstPhase + kOxides;         // kRechargeOxides of a recharge's melt
    std::int32_t wallrock_melt_first = kFirstPhase + 2 * kOxides + 1;  // kOxides of the wallrock's melt

    // The layout of a header with these counts of cumulate and recharge columns among
    // `phase_columns` phase columns.
    static Layout Of(std::int32_t cumulate_columns, std::int32_t recharge_columns, std::int32_t phase_columns) {
        Layout l;
        l.recharge_first = l.cumulate_first + cumulate_columns;
        l.wallrock_first = l.recharge_first + recharge_columns;
        l.phases_end = kFirstPhase + phase_columns;
        l.melt_first = l.phases_end;
        l.recharge_melt_first = l.melt_first + kOxides;
        l.wallrock_melt_first = l.recharge_melt_first + kRechargeOxides;
        return l;
    }
};

}  // namespace sheet
