/*
 * Makes up a simulator run as worksheet rows and, through xlsxw, writes it as a workbook.
 * GenerateRun() settles the column layout, writes a header and a units row, then cools a Chamber
 * step by step, moving mass between melt, crystals, fluid and wallrock. A step changes the Chamber
 * first and fills its DenseRow from it afterwards, so the row shows the state at the end of the
 * step. The random numbers come from one Lcg, so equal options give equal rows, and a call to it
 * added or moved changes the numbers drawn after it.
 */
#include "run_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gen {

namespace {

// The tables of composition values below go by the same index, and so do the oxide columns, so a
// change of order here has to be made there too.
const char* const kOxides[16] = {"SiO2", "TiO2", "Al2O3", "Fe2O3", "Cr2O3", "FeO", "MnO", "MgO",
                                 "NiO",  "CoO",  "CaO",   "Na2O",  "K2O",   "P2O5", "H2O", "CO2"};

std::string Fmt(double v) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.6f", v);
    return buffer;
}

// Deterministic pseudo-random numbers so that every generated run is the same.
struct Lcg {
    unsigned long long state = 0x2545F4914F6CDD1DULL;
    double Next() {
        // Unsigned overflow wraps modulo 2^64, which is part of the generator.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Shifting by 11 keeps the upper 53 bits, as many as a double holds exactly, so the result
        // lies from 0 up to but not including 1. The lower bits of such a generator repeat after
        // short periods.
        return static_cast<double>((state >> 11) & ((1ULL << 53) - 1)) / static_cast<double>(1ULL << 53);
    }
};

// A data row as the simulator writes it: every column present, "0" where a value is
// absent (the reader's rules turn those into NaN).
struct DenseRow {
    std::uint32_t number;
    // Slot 0 is unused so that the index can equal the column. Set() does not check its column: it
    // must be below the last_column given to the constructor, which is the vector's size.
    std::vector<std::string> text;  // index = column
    DenseRow(std::uint32_t n, int last_column, int id, const std::string& mode, const std::string& event)
        : number(n), text(static_cast<std::size_t>(last_column), "0") {
        text[1] = std::to_string(id);
        text[2] = mode;
        text[3] = event;
    }
    void Set(int column, std::string value) { text[static_cast<std::size_t>(column)] = std::move(value); }
    xlsxw::RowSpec ToRow() const {
        xlsxw::RowSpec row{number, {}};
        row.cells.reserve(text.size());
        for (std::size_t c = 1; c < text.size(); ++c) {
            auto column = static_cast<std::uint32_t>(c);
            // Mode and event, columns 2 and 3, are texts; the other columns hold numbers already
            // formatted.
            row.cells.push_back(c == 2 || c == 3 ? xlsxw::Str(column, text[c]) : xlsxw::Num(column, text[c]));
        }
        return row;
    }
};

// The chamber's masses, kept in balance: magma = melt + cumulate + fluid, every mass
// the wallrock gives up arrives in the melt, and nothing goes below zero.
struct Chamber {
    double t = 1250, melt = 100, cumulate_total = 0, fluid = 0;
    double wr_mass = 60, wr_melt = 0, wr_t = 400, added_step = 0, added_total = 0;
    std::vector<double> phase_total;
    // Derived from the present wallrock mass and not stored, so it shrinks with it: 60 g gives 0.6
    // g.
    double WallrockFluid() const { return 0.01 * wr_mass; }
};

}  // namespace

const RunLayout& DefaultLayout() {
    // Built at the first call and shared from then on. The recharge phases must also be among the
    // cumulate phases, and there must be ten wallrock phases, because wallrock_block() fills ten
    // columns.
    static const RunLayout layout = {
        {"olivine {1}", "spinel {1}", "clinopyroxene {1}", "orthopyroxene {1}", "feldspar {1}", "feldspar {2}",
         "apatite {1}", "biotite {1}", "quartz {1}", "rhm-oxide {1}", "rutile {1}"},
        {"olivine {1}", "clinopyroxene {1}", "feldspar {1}", "spinel {1}", "orthopyroxene {1}", "apatite {1}"},
        {"feldspar {1}", "quartz {1}", "biotite {1}", "garnet {1}", "sillimanite {1}", "muscovite {1}",
         "orthopyroxene {1}", "spinel {1}", "rhm-oxide {1}", "apatite {1}"}};
    return layout;
}

namespace {
// The usual layout with `phases` cumulate phases: the usual ones first, then further
// minerals and second and third phases of one mineral ("feldspar {3}").
RunLayout LayoutWith(int phases) {
    RunLayout layout = DefaultLayout();
    // Zero or less asks for the usual layout unchanged.
    if (phases <= 0) return layout;
    const char* const minerals[] = {"olivine",   "spinel",    "clinopyroxene", "orthopyroxene", "feldspar",
                                    "apatite",   "biotite",   "quartz",        "rhm-oxide",     "rutile",
                                    "garnet",    "amphibole", "titanite",      "zircon",        "muscovite",
                                    "cordierite", "leucite",  "nepheline",     "melilite",      "sillimanite"};
    std::vector<std::string>& names = layout.cumulate_phases;
    // A round adds the minerals under one number, skipping names already there: 13 phases means
    // the usual 11, then "garnet {1}" and "amphibole {1}". Twenty minerals in nine rounds give 180
    // names at most, whatever is asked for.
    for (int copy = 1; static_cast<int>(names.size()) < phases && copy <= 9; ++copy)
        for (const char* mineral : minerals) {
            const std::string name = std::string(mineral) + " {" + std::to_string(copy) + "}";
            if (static_cast<int>(names.size()) < phases && std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
    // Cuts the list when fewer than the usual phases are wanted. The minimum keeps resize() from
    // adding empty names when more than 180 are.
    names.resize(std::min(names.size(), static_cast<std::size_t>(phases)));
    // Recharge phases are cumulate phases too: those kept.
    auto& recharge = layout.recharge_phases;
    // GenerateRun() looks recharge phases up among the cumulate phases and uses the position
    // unchecked, so a name missing there would index past the end. With 5 phases, apatite goes and
    // the other five stay.
    recharge.erase(std::remove_if(recharge.begin(), recharge.end(),
                                  [&](const std::string& p) { return std::find(names.begin(), names.end(), p) == names.end(); }),
                   recharge.end());
    return layout;
}
}  // namespace

std::vector<xlsxw::RowSpec> GenerateRun(int steps, bool wallrock) {
    RunOptions options;
    options.steps = steps;
    options.wallrock = wallrock;
    return GenerateRun(options);
}

std::vector<xlsxw::RowSpec> GenerateRun(const RunOptions& options) {
    using xlsxw::Num;
    using xlsxw::Str;
    const int steps = options.steps;
    const bool wallrock = options.wallrock;
    const RunLayout layout = LayoutWith(options.phases);
    const RunLayout& L = layout;
    const int F = L.composition_column();
    std::vector<xlsxw::RowSpec> rows;

    // Header.
    xlsxw::RowSpec header{1, {}};
    // The order fixes the column numbers used in the Set() calls below, such as 4 for the magma
    // temperature and 8 for the melt mass.
    const char* fixed[25] = {"ID", "Melts Run Mode", "Event", "Magma T (C)", "Wallrock T (C)", "Recharge T (C)",
                             "Magma Mass (g)", "Melt Mass (g)", "Cumulate Step Mass (g)", "Cumulate Total Mass (g)",
                             "Fluid Step Mass (g)", "Fluid Mass (g)", "Fluid H2O", "Recharge Mass (g)",
                             "Recharge Melt Mass (g)", "Recharge Crystal Mass (g)", "Recharge Fluid Mass (g)",
                             "Recharge Fluid H2O", "WR Mass (g)", "WR Melt Mass (g)", "WR Solid Mass (g)",
                             "WR Fluid Mass (g)", "Added Mass Step (g)", "Added Mass Total (g)", "WR Fluid H2O"};
    for (int c = 1; c <= 25; ++c) header.cells.push_back(Str(static_cast<std::uint32_t>(c), fixed[c - 1]));
    // From column 26 the cumulate phases take two columns apiece: phase k has its step amount in
    // 26 + 2k and its total in 27 + 2k, so the fifth phase (k = 4) uses 34 and 35.
    int col = 26;
    for (const auto& p : L.cumulate_phases) {
        header.cells.push_back(Str(static_cast<std::uint32_t>(col++), "Temperature Step " + p));
        header.cells.push_back(Str(static_cast<std::uint32_t>(col++), "Temperature Step Total " + p));
    }
    for (const auto& p : L.recharge_phases) header.cells.push_back(Str(static_cast<std::uint32_t>(col++), "Recharge " + p));
    for (const auto& p : L.wallrock_phases) header.cells.push_back(Str(static_cast<std::uint32_t>(col++), "Wallrock " + p));
    // These columns count from F and no longer from col. In the usual layout col has reached 26 +
    // 22 + 6 + 10 = 64; an F below that would give two headers the same column.
    for (int k = 0; k < 16; ++k) header.cells.push_back(Str(static_cast<std::uint32_t>(F + k), std::string("Melt ") + kOxides[k]));
    for (int k = 0; k < 16; ++k)
        header.cells.push_back(Str(static_cast<std::uint32_t>(F + 16 + k), std::string("Recharge Melt ") + kOxides[k]));
    header.cells.push_back(Str(static_cast<std::uint32_t>(F + 32), "Recharge Melt Total"));
    for (int k = 0; k < 16; ++k)
        header.cells.push_back(Str(static_cast<std::uint32_t>(F + 33 + k), std::string("WR Melt ") + kOxides[k]));
    header.cells.push_back(Str(static_cast<std::uint32_t>(F + 49), "Comment"));
    rows.push_back(std::move(header));
    rows.push_back({2, {Str(1, "units"), Str(2, "-"), Str(4, "C"), Str(7, "g")}});

    Lcg rng;
    // Seed 0 keeps the usual sequence. Multiplying by an odd number modulo 2^64 maps different
    // seeds to different values, so their starting states differ.
    if (options.seed != 0) rng.state ^= options.seed * 0x9E3779B97F4A7C15ULL;
    Chamber ch;
    const std::size_t phase_count = L.cumulate_phases.size();
    ch.phase_total.assign(phase_count, 0);
    // Each phase crystallises below its saturation temperature (and, with windows, only
    // down to `vanish`), in proportion to its weight.
    std::vector<double> saturation = {1250, 1220, 1180, 1150, 1120, 900, 1000, 850, 800, 950, 1050};
    std::vector<double> weight = {3, 0.3, 3, 1.5, 4, 2, 0.2, 1, 2, 0.4, 0.05};
    // Cuts both lists for a short layout; for a long one it adds zeros, which the loop below
    // replaces from the twelfth phase on.
    saturation.resize(phase_count);
    weight.resize(phase_count);
    std::vector<double> vanish(phase_count, -1e9);
    for (std::size_t k = 0; k < phase_count; ++k) {
        if (k >= 11) {
            // Between 760 and 1240, so an added phase can appear before the run ends near 700. The
            // weight drawn next lies between 0.05 and 3.05.
            saturation[k] = 760 + 480 * rng.Next();
            weight[k] = 0.05 + 3 * rng.Next();
        }
        // The window is 40 to 300 degrees wide. Its draw comes from the same sequence, so turning
        // windows on also changes the numbers the steps get.
        if (options.windows) vanish[k] = saturation[k] - 40 - 260 * rng.Next();
    }
    // Some phase always crystallises: the first from the liquidus all the way down.
    if (options.windows && phase_count > 0) vanish[0] = -1e9;
    const double t_end = 700;
    // 120 steps give 550 / 120, about 4.58 degrees a step. The first step does not cool, so the
    // run ends one dt above t_end.
    const double dt = (ch.t - t_end) / std::max(1, steps);
    // Over the whole run, whatever its length: about a third of the wallrock assimilated,
    // recharge of a third of the first magma, and some 3 % of the melt exsolved as fluid
    // (below 1000 C, the later half or so of the steps).
    const int afc_every = std::max(2, options.afc_every), rfc_every = std::max(2, options.rfc_every);
    // May be a fraction: 120 steps with a period of 7 give about 17.1. The floor of 1 keeps a run
    // shorter than the period from raising the amount per event above the intended total.
    const double afc_steps = std::max(1.0, static_cast<double>(steps) / afc_every),
                 rfc_steps = std::max(1.0, static_cast<double>(steps) / rfc_every);
    // With the defaults 0.35 * 60 / 17.14, about 1.2 g for an AFC step; likewise a recharge brings
    // 33 / 5.22, about 6.3 g.
    const double added_per_afc = 0.35 * ch.wr_mass / afc_steps;
    const double recharge = 33.0 / rfc_steps;
    const double fluid_rate = 0.06 / std::max(1, steps);
    // The data start at row 4: the header and the units take rows 1 and 2, and row 3 is not
    // written.
    std::uint32_t r = 4;
    int id = 1;

    auto composition = [&](DenseRow& row, double progress) {
        const double start[16] = {48, 1.2, 16, 2, 0.05, 8, 0.15, 9, 0.02, 0.01, 11, 2.5, 0.3, 0.1, 1.5, 0.05};
        const double end[16] = {73, 0.3, 13.5, 0.8, 0.0, 1.2, 0.05, 0.4, 0.0, 0.0, 1.5, 3.8, 4.5, 0.03, 5.5, 0.02};
        // Moves in a straight line from the first composition to the last: halfway, SiO2 is 48 +
        // 25 * 0.5 = 60.5.
        for (int k = 0; k < 16; ++k)
            row.Set(F + k, Fmt(start[k] + (end[k] - start[k]) * progress));
    };
    auto wallrock_block = [&](DenseRow& row) {
        // The wallrock mass includes its melt and fluid, so the solid is what remains: 60 - 0 -
        // 0.6 = 59.4 g at the start.
        double solid = ch.wr_mass - ch.wr_melt - ch.WallrockFluid();
        row.Set(19, Fmt(ch.wr_mass));
        row.Set(20, ch.wr_melt > 0 ? Fmt(ch.wr_melt) : "0");
        row.Set(21, Fmt(solid));
        row.Set(22, Fmt(ch.WallrockFluid()));
        row.Set(23, Fmt(ch.added_step));
        row.Set(24, Fmt(ch.added_total));
        row.Set(25, Fmt(0.95));
        // The shares add up to 1, so the phase columns add up to the solid mass.
        const double share[10] = {0.35, 0.25, 0.12, 0.08, 0.06, 0.05, 0.04, 0.02, 0.02, 0.01};
        int c = 26 + 2 * static_cast<int>(L.cumulate_phases.size()) + static_cast<int>(L.recharge_phases.size());
        for (int k = 0; k < 10; ++k) row.Set(c + k, Fmt(solid * share[k]));
        const double wr_melt[16] = {72, 0.2, 14.5, 0.5, 0, 1.0, 0.03, 0.3, 0, 0, 1.2, 3.2, 5.0, 0.1, 2.0, 0};
        if (ch.wr_melt > 0)
            for (int k = 0; k < 16; ++k)
                row.Set(F + 33 + k, Fmt(wr_melt[k]));
    };
    auto magma_block = [&](DenseRow& row, double cum_step, double fluid_step, const std::vector<double>& step_masses,
                           double progress) {
        row.Set(4, Fmt(ch.t));
        row.Set(5, Fmt(ch.wr_t));
        // The sum of the three parts, so the balance holds in the row whatever the step did.
        row.Set(7, Fmt(ch.melt + ch.cumulate_total + ch.fluid));
        row.Set(8, Fmt(ch.melt));
        if (cum_step > 0) row.Set(9, Fmt(cum_step));
        if (ch.cumulate_total > 0) row.Set(10, Fmt(ch.cumulate_total));
        if (fluid_step > 0) row.Set(11, Fmt(fluid_step));
        if (ch.fluid > 0) {
            row.Set(12, Fmt(ch.fluid));
            row.Set(13, Fmt(0.92));
        }
        for (std::size_t k = 0; k < L.cumulate_phases.size(); ++k) {
            std::uint32_t c = static_cast<std::uint32_t>(26 + 2 * k);
            // Tested against zero and not for being positive, because a resorbed phase has a
            // negative step amount that must be written.
            if (step_masses[k] != 0) row.Set(static_cast<int>(c), Fmt(step_masses[k]));
            if (ch.phase_total[k] > 0) row.Set(static_cast<int>(c + 1), Fmt(ch.phase_total[k]));
        }
        composition(row, progress);
    };

    // Initial wallrock.
    if (wallrock) {
        DenseRow row(r++, L.last_column(), id++, "isobaric", "WR THERMO");
        std::vector<double> none(L.cumulate_phases.size(), 0);
        magma_block(row, 0, 0, none, 0);
        wallrock_block(row);
        rows.push_back(row.ToRow());
    }

    for (int s = 1; s <= steps; ++s) {
        // Runs from 0 at the first step to 1 at the last; a run of one step stays at 0 and avoids
        // dividing by zero.
        double progress = steps > 1 ? static_cast<double>(s - 1) / (steps - 1) : 0;
        bool liquidus = s == 1;
        bool last = s == steps;
        // With a period of 7 this picks steps 3, 10, 17 and so on. The remainder on the right
        // keeps the condition reachable for short periods: with 2 it is 1, the odd steps.
        bool afc = wallrock && !liquidus && !last && s % afc_every == 3 % afc_every;
        // AFC goes first where both fall together: with the default periods step 80 matches both,
        // so no recharge happens there.
        bool rfc = !liquidus && !last && !afc && s % rfc_every == 11 % rfc_every;
        std::vector<double> step_masses(L.cumulate_phases.size(), 0);
        double cum_step = 0, fluid_step = 0;
        if (!liquidus) {
            ch.t -= dt;
            // About 0.9 of the melt spread over the run, varied by a fifth either way: 100 g and
            // 120 steps give 0.6 to 0.9 g.
            double crystallise = ch.melt * (0.9 / std::max(1, steps)) * (0.8 + 0.4 * rng.Next());
            double wsum = 0;
            auto crystallising = [&](std::size_t k) { return ch.t < saturation[k] && ch.t >= vanish[k]; };
            for (std::size_t k = 0; k < step_masses.size(); ++k)
                if (crystallising(k)) wsum += weight[k];
            // The sum is positive only if some phase is within its range; otherwise the amounts
            // stay 0 and nothing is divided by zero.
            for (std::size_t k = 0; k < step_masses.size() && wsum > 0; ++k)
                if (crystallising(k)) step_masses[k] = crystallise * weight[k] / wsum;
            // Now and then a phase is resorbed: a negative amount in its step column.
            if (s % 97 == 50 && ch.phase_total[0] > 0.02) step_masses[0] = -0.01;
            // The sums come after the resorption, so a negative amount lowers that phase's total
            // and its mass stays with the melt.
            for (std::size_t k = 0; k < step_masses.size(); ++k) {
                ch.phase_total[k] += step_masses[k];
                cum_step += step_masses[k];
            }
            ch.cumulate_total += cum_step;
            ch.melt -= cum_step;
            if (ch.t < 1000) {
                fluid_step = ch.melt * fluid_rate;
                ch.fluid += fluid_step;
                ch.melt -= fluid_step;
            }
        }
        std::string event = liquidus ? "M LIQUIDUS T" : afc ? "AFC" : rfc ? "RFC" : "FC";
        DenseRow row(r++, L.last_column(), id++, "isobaric", event);
        ch.added_step = 0;
        if (afc) {
            // The wallrock melts as it heats; the magma takes up part of that melt.
            ch.wr_melt = std::min(0.3 * ch.wr_mass, ch.wr_melt + 2 * added_per_afc);
            // Bounded by the melt there is, so the wallrock melt cannot fall below zero. In the
            // first default AFC step 2.45 g melts, 1.225 g moves to the magma and as much stays
            // behind.
            ch.added_step = std::min(added_per_afc, ch.wr_melt);
            ch.wr_melt -= ch.added_step;
            ch.wr_mass -= ch.added_step;
            ch.added_total += ch.added_step;
            ch.melt += ch.added_step;
            // Warms by 15 degrees per AFC step but stays at least 50 below the magma.
            ch.wr_t = std::min(ch.t - 50, ch.wr_t + 15);
            wallrock_block(row);
        }
        if (rfc) {
            row.Set(6, Fmt(1200));
            row.Set(14, Fmt(recharge));
            row.Set(15, Fmt(recharge * 0.9));
            row.Set(16, Fmt(recharge * 0.1));
            row.Set(17, "0");
            row.Set(18, "0");
            // The recharge's crystals, shared among its phases (all of them whatever their number).
            const int recharge_count = static_cast<int>(L.recharge_phases.size());
            std::vector<double> share = {0.4, 0.3, 0.2, 0.05, 0.04, 0.01};
            // Fewer phases cut the list and further ones get a share of 0. Dividing by the sum
            // then makes the shares add up to 1 again, so no crystal mass is lost.
            share.resize(static_cast<std::size_t>(recharge_count));
            double share_sum = 0;
            for (double v : share) share_sum += v;
            for (double& v : share) v = share_sum > 0 ? v / share_sum : 0;
            std::uint32_t c = static_cast<std::uint32_t>(26 + 2 * L.cumulate_phases.size());
            for (int k = 0; k < recharge_count; ++k)
                row.Set(static_cast<int>(c) + k, Fmt(recharge * 0.1 * share[static_cast<std::size_t>(k)]));
            for (int k = 0; k < 16; ++k)
                row.Set(F + 16 + k, Fmt(k == 0 ? 49.0 : 3.2));
            row.Set(F + 32, Fmt(100.0));
            // The recharge's crystals settle in this step: they count in its step masses,
            // so that the step masses always add up to the totals.
            ch.melt += recharge * 0.9;
            ch.cumulate_total += recharge * 0.1;
            cum_step += recharge * 0.1;
            for (int k = 0; k < recharge_count; ++k) {
                const auto& names = L.cumulate_phases;
                const std::size_t at = static_cast<std::size_t>(
                    std::find(names.begin(), names.end(), L.recharge_phases[static_cast<std::size_t>(k)]) - names.begin());
                // The same amount goes into the total and the step, as it did for the sums above,
                // so columns and totals agree.
                ch.phase_total[at] += recharge * 0.1 * share[static_cast<std::size_t>(k)];
                step_masses[at] += recharge * 0.1 * share[static_cast<std::size_t>(k)];
            }
        }
        // Comes after the AFC and RFC changes because it writes the melt and cumulate masses they
        // alter.
        magma_block(row, cum_step, fluid_step, step_masses, progress);
        rows.push_back(row.ToRow());
        if (afc || rfc) {
            // The companion row repeats the event after equilibration; the viewer skips it.
            DenseRow companion = row;
            // Takes the next row number and ID but leaves the Chamber alone, so the event's mass
            // is not moved twice.
            companion.number = r++;
            companion.Set(1, std::to_string(id++));
            rows.push_back(companion.ToRow());
        }
        // At steps 20, 60, 100 and so on two sparse rows follow, with another mode or event than
        // the steps have. They use up row numbers and IDs without changing the Chamber.
        if (wallrock && s % 40 == 20) {
            rows.push_back({r++, {Num(1, std::to_string(id++)), Str(2, "WallrockEquilibrate"), Str(3, "AFC"),
                                  Num(4, Fmt(ch.t)), Num(7, Fmt(1.0))}});
            rows.push_back({r++, {Num(1, std::to_string(id++)), Str(2, "isobaric"), Str(3, "SUMMARY")}});
        }
    }
    return rows;
}

bool WriteRun(const std::string& path, const RunOptions& options) {
    // The whole run is built in memory before the file is written; the result is that of
    // WriteZip().
    return xlsxw::WriteZip(path, xlsxw::BuildParts(GenerateRun(options)));
}

bool WriteRun(const std::string& path, int steps, bool wallrock) {
    return xlsxw::WriteZip(path, xlsxw::BuildParts(GenerateRun(steps, wallrock)));
}

}  // namespace gen
