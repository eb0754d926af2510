/*
 * Turns a melt's 16 run oxides into the 15 compared ones and derives ratios from them.
 * FromRunOxides comes first and merges both irons into FeOt; the ratios and Anhydrous take its
 * result, and Moles converts wt% through the one formula table. NaN stands for a value not given
 * and passes through the arithmetic, so a ratio lacking an input comes out NaN. AddDerivedColumns
 * runs this chain step by step and appends the results to the run's table.
 */
#include "composition.h"

#include <cmath>
#include <limits>
#include <vector>

#include "run.h"

const char* const kComparedNames[kCompared] = {"SiO2", "TiO2", "Al2O3", "FeOt", "Cr2O3", "MnO", "MgO", "NiO",
                                                "CoO",  "CaO",  "Na2O",  "K2O",  "P2O5",  "H2O", "CO2"};

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// IUPAC standard atomic weights (abridged to five significant figures).
constexpr double kO = 15.999;
struct Formula {
    double cation_weight;
    int cations, oxygens;
};
// The run's 16 oxides in kOxideNames order.
constexpr Formula kFormulas[16] = {
    {28.085, 1, 2},  // SiO2
    {47.867, 1, 2},  // TiO2
    {26.982, 2, 3},  // Al2O3
    {55.845, 2, 3},  // Fe2O3
    {51.996, 2, 3},  // Cr2O3
    {55.845, 1, 1},  // FeO
    {54.938, 1, 1},  // MnO
    {24.305, 1, 1},  // MgO
    {58.693, 1, 1},  // NiO
    {58.933, 1, 1},  // CoO
    {40.078, 1, 1},  // CaO
    {22.990, 2, 1},  // Na2O
    {39.098, 2, 1},  // K2O
    {30.974, 2, 5},  // P2O5
    {1.008, 2, 1},   // H2O
    {12.011, 1, 2},  // CO2
};
// Indexes both kFormulas and the run's oxide array, so all three must keep the same order.
enum RunOxide { rSiO2, rTiO2, rAl2O3, rFe2O3, rCr2O3, rFeO, rMnO, rMgO, rNiO, rCoO, rCaO, rNa2O, rK2O, rP2O5, rH2O, rCO2 };

bool Given(double v) { return std::isfinite(v); }
double Moles(double wt, int run_oxide) { return wt / OxideMolarMass(run_oxide); }
}  // namespace

bool IsMajor(int oxide) {
    return oxide == cSiO2 || oxide == cTiO2 || oxide == cAl2O3 || oxide == cFeOt || oxide == cMnO || oxide == cMgO ||
           oxide == cCaO || oxide == cNa2O || oxide == cK2O || oxide == cP2O5;
}

double OxideMolarMass(int run_oxide) {
    if (run_oxide < 0 || run_oxide >= 16) return 0;
    const Formula& f = kFormulas[run_oxide];
    return f.cations * f.cation_weight + f.oxygens * kO;
}

// Two FeO hold the iron of one Fe2O3: 2 * 71.844 / 159.687 = 0.8998.
double FeOPerFe2O3() { return 2 * OxideMolarMass(rFeO) / OxideMolarMass(rFe2O3); }

// FeO 8 with Fe2O3 2 gives 8 + 1.80 = 9.80; FeO 8 alone gives 8.
double TotalIronAsFeO(double feo, double fe2o3) {
    if (!Given(feo) && !Given(fe2o3)) return kNaN;
    return (Given(feo) ? feo : 0.0) + (Given(fe2o3) ? FeOPerFe2O3() * fe2o3 : 0.0);
}

Comparable FromRunOxides(const double* w) {
    Comparable c;
    c.fill(kNaN);
    // The run oxide behind each compared one; -1 marks FeOt, which has two sources and is filled
    // after the loop.
    const int from[kCompared] = {rSiO2, rTiO2, rAl2O3, -1, rCr2O3, rMnO, rMgO, rNiO,
                                 rCoO,  rCaO,  rNa2O,  rK2O, rP2O5, rH2O, rCO2};
    for (int i = 0; i < kCompared; ++i)
        if (from[i] >= 0) c[static_cast<std::size_t>(i)] = w[from[i]];
    c[cFeOt] = TotalIronAsFeO(w[rFeO], w[rFe2O3]);
    return c;
}

// SiO2 49, MgO 49 and H2O 2 become 50, 50 and 2. Oxides not given are left out of the sum and stay
// NaN; a sum of 0 makes every non-volatile NaN.
Comparable Anhydrous(const Comparable& given) {
    double sum = 0;
    for (int i = 0; i < kCompared; ++i)
        if (!IsVolatile(i) && Given(given[static_cast<std::size_t>(i)])) sum += given[static_cast<std::size_t>(i)];
    Comparable out = given;
    for (int i = 0; i < kCompared; ++i)
        if (!IsVolatile(i)) out[static_cast<std::size_t>(i)] = sum > 0 ? given[static_cast<std::size_t>(i)] / sum * 100 : kNaN;
    return out;
}

// All iron counts as FeO: MgO 8 and FeOt 8 give 0.1985 and 0.1114 mol, so 64.1. A NaN input fails
// the comparison and yields NaN.
double MgNumber(const Comparable& c) {
    const double mg = Moles(c[cMgO], rMgO), fe = Moles(c[cFeOt], rFeO);
    return mg + fe > 0 ? 100 * mg / (mg + fe) : kNaN;
}

double TotalAlkalis(const Comparable& c) { return c[cNa2O] + c[cK2O]; }

double ACNK(const Comparable& c) {
    const double below = Moles(c[cCaO], rCaO) + Moles(c[cNa2O], rNa2O) + Moles(c[cK2O], rK2O);
    return below > 0 ? Moles(c[cAl2O3], rAl2O3) / below : kNaN;
}

double ANK(const Comparable& c) {
    const double below = Moles(c[cNa2O], rNa2O) + Moles(c[cK2O], rK2O);
    return below > 0 ? Moles(c[cAl2O3], rAl2O3) / below : kNaN;
}

void AddDerivedColumns(Run& run) {
    if (run.steps.empty()) return;
    const std::size_t steps = static_cast<std::size_t>(run.StepCount());
    std::vector<RunColumn> added;
    // Prepares a column filled with NaN, so that steps without data stay blank, or returns false
    // when the sheet already has the name.
    auto add = [&](const std::string& name) {
        for (const RunColumn& c : run.columns.columns)
            if (c.name == name) return false;
        RunColumn c;
        c.header = c.name = name;
        c.numbers.assign(steps, kNaN);
        added.push_back(std::move(c));
        return true;
    };
    const std::vector<std::string> names = [] {
        std::vector<std::string> n = {"Melt FeOt", "Melt Mg#", "Melt Na2O+K2O", "Melt A/CNK", "Melt A/NK",
                                      "Melt fraction", "Melt Na2O+K2O (anhydrous)"};
        for (int i = 0; i < kCompared; ++i)
            if (!IsVolatile(i)) n.push_back(std::string("Melt ") + kComparedNames[i] + " (anhydrous)");
        return n;
    }();
    // For each entry of names, its index in added, or -1 where the sheet's own column stands; put
    // then drops the value.
    std::vector<int> slot;
    for (const std::string& name : names) slot.push_back(add(name) ? static_cast<int>(added.size()) - 1 : -1);
    auto put = [&](std::size_t which, std::size_t at, double value) {
        if (slot[which] >= 0) added[static_cast<std::size_t>(slot[which])].numbers[at] = value;
    };
    // The first argument of put is a position in names, so the two must change together: 5 is the
    // melt fraction, and the anhydrous oxides start at 7.
    for (const auto& [number, state] : run.steps) {
        if (number < 1 || static_cast<std::size_t>(number) > steps) continue;
        // Step numbers start at 1 and rows at 0.
        const std::size_t at = static_cast<std::size_t>(number - 1);
        if (state.melt_composition.size() >= 16) {
            const Comparable c = FromRunOxides(state.melt_composition.data());
            put(0, at, c[cFeOt]);
            put(1, at, MgNumber(c));
            put(2, at, TotalAlkalis(c));
            put(3, at, ACNK(c));
            put(4, at, ANK(c));
            const Comparable dry = Anhydrous(c);
            put(6, at, TotalAlkalis(dry));
            // Walks the non-volatile oxides in the same order as the loop that built their names.
            std::size_t k = 7;
            for (int i = 0; i < kCompared; ++i)
                if (!IsVolatile(i)) put(k++, at, dry[static_cast<std::size_t>(i)]);
        }
        // Outside the composition check, so a step without a full composition still gets its melt
        // fraction.
        put(5, at, state.m_magma > 0 ? state.m_melt / state.m_magma : kNaN);
    }
    for (RunColumn& c : added) run.columns.columns.push_back(std::move(c));
}
