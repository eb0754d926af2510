// Analysed samples against runs: headers read as the oxides they name, the derived
// quantities by hand, files that are not samples refused with their reason, and samples
// made from a run's own melt fitted back to the steps they came from.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "composition.h"
#include "fit.h"
#include "fixture.h"
#include "run_generator.h"
#include "samples.h"
#include "xlsx_writer.h"

namespace {
// Binary mode writes the bytes unchanged, and streaming a std::string goes by its length, so line
// ends, the byte-order mark and embedded NULs reach the reader as written.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}
}  // namespace

// Pins how MatchOxideHeader reads a column title: units, case, padding and brackets fall away,
// while a suffix such as sd or 2s turns the column into an uncertainty of the same oxide.
TEST(Samples, HeadersNameTheirOxides) {
    const struct {
        const char* header;
        // An oxide of -1 means the title names none. Sigma is 0 for a column of values, otherwise
        // how many sigmas the uncertainty stands for.
        int oxide, sigma;
        // Iron titles share cFeOt, so these flags tell apart the forms that still need converting
        // or adding. FeO* and FeOt set none, being total iron as FeO already.
        bool fe2o3_total, feo, fe2o3;
    } cases[] = {
        {"SiO2", cSiO2, 0, false, false, false},
        {"SiO2 (wt%)", cSiO2, 0, false, false, false},
        {"SiO2_wt", cSiO2, 0, false, false, false},
        {"sio2", cSiO2, 0, false, false, false},
        {" Al2O3 [wt.%] ", cAl2O3, 0, false, false, false},
        {"FeO*", cFeOt, 0, false, false, false},
        {"FeOt", cFeOt, 0, false, false, false},
        {"FeOT", cFeOt, 0, false, false, false},
        {"FeO(T)", cFeOt, 0, false, false, false},
        {"Fe2O3T", cFeOt, 0, true, false, false},
        {"FeO", cFeOt, 0, false, true, false},
        {"Fe2O3", cFeOt, 0, false, false, true},
        {"SiO2 sd", cSiO2, 1, false, false, false},
        {"SiO2 1s", cSiO2, 1, false, false, false},
        {"SiO2 2s", cSiO2, 2, false, false, false},
        {"SiO2_err", cSiO2, 1, false, false, false},
        {"MgO 2sigma", cMgO, 2, false, false, false},
        {"FeO* sd", cFeOt, 1, false, false, false},
        {"CoO", cCoO, 0, false, false, false},
        {"CaO", cCaO, 0, false, false, false},
        {"CO2", cCO2, 0, false, false, false},
        {"Sample", -1, 0, false, false, false},
        {"Mg#", -1, 0, false, false, false},
        {"Total", -1, 0, false, false, false},
    };
    for (const auto& c : cases) {
        const OxideHeader h = MatchOxideHeader(c.header);
        EXPECT_EQ(h.oxide, c.oxide) << c.header;
        EXPECT_EQ(h.sigma, c.sigma) << c.header;
        EXPECT_EQ(h.fe2o3_total, c.fe2o3_total) << c.header;
        EXPECT_EQ(h.feo, c.feo) << c.header;
        EXPECT_EQ(h.fe2o3, c.fe2o3) << c.header;
    }
}

// Works each derived quantity from molar masses written out here, once for a full analysis and
// once for one with absent oxides, so a wrong mass or index in the library shows up as a number.
TEST(Composition, DerivedQuantitiesByHand) {
    // Run oxides in the workbook's order: SiO2 TiO2 Al2O3 Fe2O3 Cr2O3 FeO MnO MgO NiO CoO CaO Na2O K2O P2O5 H2O CO2.
    const double nan = std::nan("");
    const double basalt[16] = {50, 1, 15, 2, 0, 8, 0.2, 8, 0, 0, 11, 2.5, 0.5, 0.3, 1.5, 0};
    const double no_ferric_no_water[16] = {60, 0.5, 17, nan, nan, 5, 0.1, 3, nan, nan, 6, 4, 2, 0.2, nan, nan};
    const double fe_per = 2 * 71.844 / 159.687;  // 2 M(FeO) / M(Fe2O3)
    // The rounded literal guards the formula above as well: 143.688 / 159.687 = 0.8998.
    EXPECT_NEAR(FeOPerFe2O3(), 0.8998, 1e-4);
    EXPECT_NEAR(FeOPerFe2O3(), fe_per, 1e-4);
    const Comparable b = FromRunOxides(basalt);
    // Ferric iron is converted and added to the FeO: 8 + 0.8998 * 2 = 9.7996.
    EXPECT_NEAR(b[cFeOt], 8 + 0.8998 * 2, 1e-3);
    // Mg# = 100 (8 / 40.304) / (8 / 40.304 + 9.7996 / 71.844)
    EXPECT_NEAR(MgNumber(b), 100 * (8 / 40.304) / (8 / 40.304 + (8 + fe_per * 2) / 71.844), 1e-3);
    EXPECT_NEAR(TotalAlkalis(b), 3.0, 1e-12);
    // A/CNK = (15 / 101.961) / (11 / 56.077 + 2.5 / 61.979 + 0.5 / 94.195)
    EXPECT_NEAR(ACNK(b), (15 / 101.961) / (11 / 56.077 + 2.5 / 61.979 + 0.5 / 94.195), 1e-4);
    // The same molar ratio with CaO left out of the divisor: 0.1471 / 0.0456 gives about 3.22,
    // against about 0.61 for A/CNK.
    EXPECT_NEAR(ANK(b), (15 / 101.961) / (2.5 / 61.979 + 0.5 / 94.195), 1e-3);
    const Comparable dry = Anhydrous(b);
    // The divisor takes total iron once, in place of FeO and Fe2O3, and leaves out the 1.5 of
    // water. It comes to 98.2996, so SiO2 rises from 50 to about 50.87.
    const double sum = 50 + 1 + 15 + (8 + fe_per * 2) + 0 + 0.2 + 8 + 0 + 0 + 11 + 2.5 + 0.5 + 0.3;
    EXPECT_NEAR(dry[cSiO2], 50 / sum * 100, 1e-6);
    EXPECT_NEAR(dry[cH2O], 1.5, 1e-12) << "volatiles stay as given";
    const Comparable d = FromRunOxides(no_ferric_no_water);
    EXPECT_DOUBLE_EQ(d[cFeOt], 5) << "no Fe2O3: FeOt is the FeO";
    EXPECT_TRUE(std::isnan(d[cH2O]));
    const Comparable d_dry = Anhydrous(d);
    // Absent oxides add nothing to the sum, here 97.8, rather than turning it into NaN; SiO2
    // becomes about 61.35. The absent oxide itself stays NaN in the result, as the next check
    // shows.
    EXPECT_NEAR(d_dry[cSiO2], 60 / (60 + 0.5 + 17 + 5 + 0.1 + 3 + 6 + 4 + 2 + 0.2) * 100, 1e-9);
    EXPECT_TRUE(std::isnan(d_dry[cCr2O3]));
}

TEST(Samples, CsvAndWorkbookReadAlike) {
    fixture::TempDir dir;
    // Semicolons, a byte-order mark, a quoted name with the delimiter, text cells left out.
    WriteText(dir.File("rocks.csv"),
              "\xEF\xBB\xBFSample;Suite;SiO2 (wt%);FeO;Fe2O3;MgO;MgO 2s\n"
              "\"A;1\";north;50.5;8;2;7.5;0.4\n"
              "B2;south;<0.01;bdl;n.d.;6;\n"
              "C3;south;55;;1;-1;\n");
    SampleTable csv;
    std::string why;
    ASSERT_TRUE(ReadSamples(dir.File("rocks.csv"), csv, why)) << why;
    ASSERT_EQ(csv.size(), 3u);
    EXPECT_EQ(csv.names[0], "A;1");
    EXPECT_EQ(csv.groups[2], "south");
    EXPECT_TRUE(csv.has_groups);
    EXPECT_DOUBLE_EQ(csv.values[cSiO2][0], 50.5);
    // FeO and Fe2O3 columns merge into one total: 8 + 0.8998 * 2 = 9.7996.
    EXPECT_NEAR(csv.values[cFeOt][0], 8 + FeOPerFe2O3() * 2, 1e-12);
    EXPECT_NEAR(csv.values[cFeOt][2], FeOPerFe2O3() * 1, 1e-12) << "FeO empty, Fe2O3 given";
    EXPECT_DOUBLE_EQ(csv.sigmas[cMgO][0], 0.2) << "2 sigma halved";
    EXPECT_TRUE(std::isnan(csv.values[cSiO2][1]));
    EXPECT_TRUE(std::isnan(csv.values[cMgO][2])) << "negative: absent";
    // One note sums up the skipped cells. The two empty cells under MgO 2s are not among the five,
    // while the negative MgO and the empty FeO beside a given Fe2O3 are.
    ASSERT_EQ(csv.notes.size(), 1u);
    // B2: SiO2, FeO, Fe2O3; C3: FeO, MgO.
    EXPECT_EQ(csv.notes[0], "5 cells below detection or empty left out");

    // The same table as a workbook's sheet.
    using xlsxw::Num;
    using xlsxw::Str;
    // Cells that are empty in the CSV are left out of the row altogether, so values must be placed
    // by column number and not by their position in the row. C3, for one, has no column 4.
    const std::vector<xlsxw::RowSpec> rows = {
        {1, {Str(1, "Sample"), Str(2, "Suite"), Str(3, "SiO2 (wt%)"), Str(4, "FeO"), Str(5, "Fe2O3"), Str(6, "MgO"), Str(7, "MgO 2s")}},
        {2, {Str(1, "A;1"), Str(2, "north"), Num(3, "50.5"), Num(4, "8"), Num(5, "2"), Num(6, "7.5"), Num(7, "0.4")}},
        {3, {Str(1, "B2"), Str(2, "south"), Str(3, "<0.01"), Str(4, "bdl"), Str(5, "n.d."), Num(6, "6")}},
        {4, {Str(1, "C3"), Str(2, "south"), Num(3, "55"), Num(5, "1"), Num(6, "-1")}},
    };
    xlsxw::BookOptions book;
    book.sheet_name = "Analyses";
    ASSERT_TRUE(xlsxw::WriteZip(dir.File("rocks.xlsx"), xlsxw::BuildParts(rows, book)));
    SampleTable sheet;
    ASSERT_TRUE(ReadSamples(dir.File("rocks.xlsx"), sheet, why)) << why;
    EXPECT_EQ(sheet.names, csv.names);
    EXPECT_EQ(sheet.groups, csv.groups);
    for (int o = 0; o < kCompared; ++o)
        for (std::size_t i = 0; i < 3; ++i) {
            // Both readers must arrive at the very same double, so the comparison is exact. NaN
            // never equals itself, hence the separate test for a value absent on both sides.
            const double a = csv.values[o][i], b = sheet.values[o][i];
            EXPECT_TRUE((std::isnan(a) && std::isnan(b)) || a == b) << kComparedNames[o] << " of " << i;
        }
    EXPECT_EQ(sheet.notes, csv.notes);

    // The first sheet is read unless another is named.
    book.extra_sheets = {"Notes"};
    // The extra sheet comes ahead of Analyses and holds no rows, so a read without a sheet name
    // stops at it and reports it as empty.
    ASSERT_TRUE(xlsxw::WriteZip(dir.File("notes_first.xlsx"), xlsxw::BuildParts(rows, book)));
    SampleTable named;
    EXPECT_FALSE(ReadSamples(dir.File("notes_first.xlsx"), named, why));
    EXPECT_EQ(why, "it is empty");
    ASSERT_TRUE(ReadSamples(dir.File("notes_first.xlsx"), named, why, "Analyses")) << why;
    EXPECT_EQ(named.names, csv.names);
    // An unknown sheet name fails instead of falling back to the first sheet, and the reason lists
    // the sheets in workbook order.
    EXPECT_FALSE(ReadSamples(dir.File("notes_first.xlsx"), named, why, "Rocks"));
    EXPECT_EQ(why, "it has no sheet called Rocks (its sheets: Notes, Analyses)");
}

TEST(Samples, FilesThatAreNoSamplesSaySo) {
    fixture::TempDir dir;
    const struct {
        const char* file;
        // The text is a std::string so that the binary case can give its length, 9, and keep its
        // two NULs; a plain literal would end at the first one.
        std::string text, error;
    } cases[] = {
        {"none.csv", "Sample,Colour,Weight\nA,red,3\n",
         "no column holds an oxide the runs know (SiO2 ... CO2); its columns: \"Sample\", \"Colour\", \"Weight\""},
        {"bdl.csv", "Sample,SiO2,MgO\nA,bdl,<0.01\nB,n.d.,\n",
         "no sample has a number in its oxide columns (all 4 cells are empty, text or below detection)"},
        {"header.csv", "Sample,SiO2\n", "it has a header but no sample"},
        {"empty.csv", "", "it is empty"},
        {"binary.csv", std::string("PK\0\0bytes", 9), "it holds binary data, not text"},
        {"broken.xlsx", "not a zip", "it is not a readable workbook"},
    };
    for (const auto& c : cases) {
        WriteText(dir.File(c.file), c.text);
        SampleTable table;
        table.names = {"kept?"};
        std::string why;
        EXPECT_FALSE(ReadSamples(dir.File(c.file), table, why)) << c.file;
        // Only the start of the reason is compared, which leaves room for detail after it. In
        // bdl.csv the count of 4 is two samples times two oxide columns, the empty last cell
        // included.
        EXPECT_EQ(why.rfind(c.error, 0), 0u) << c.file << ": " << why;
    }
    SampleTable table;
    std::string why;
    EXPECT_FALSE(ReadSamples(dir.File("missing.csv"), table, why));
    EXPECT_EQ(why, "File not found");
}

// Samples made from a run's melt at known steps, with small noise, fit back to those steps
// (or their neighbours, a step apart in composition), and a sample of the other run fits it.
TEST(Fit, SamplesOfARunFitBackToTheirSteps) {
    fixture::TempDir dir;
    gen::RunOptions afc;
    afc.steps = 300;
    // Copied after the step count is set, so both runs have 300 steps and differ only in the
    // wallrock option.
    gen::RunOptions fc = afc;
    fc.wallrock = false;
    ASSERT_TRUE(gen::WriteRun(dir.File("afc.xlsx"), afc));
    ASSERT_TRUE(gen::WriteRun(dir.File("fc.xlsx"), fc));
    fixture::Model a, b;
    ASSERT_TRUE(a.Load(dir.File("afc.xlsx")));
    ASSERT_TRUE(b.Load(dir.File("fc.xlsx")));
    // The generator's melt follows temperature alone: the second run's melt is made
    // another (richer in silica and alkalis, poorer in MgO and CaO).
    for (auto& [number, state] : b.run.steps) {
        // A reference, so the loaded run itself changes; this has to come before samples are made
        // from it. The indices below follow the workbook's 16 oxides, not the constants such as
        // cMgO that index a Comparable.
        std::vector<double>& w = state.melt_composition;
        w[0] += 3;     // SiO2
        w[7] *= 0.7;   // MgO
        w[10] *= 0.8;  // CaO
        w[12] += 0.8;  // K2O
    }
    // The position in this list is the run number used in made, in best[s].run and in by_run. The
    // pointers do not own the runs, so both models must outlive the fits.
    const std::vector<const ::Run*> runs = {&a.run, &b.run};
    SampleTable samples;
    samples.name = "made.csv";
    // A fixed seed repeats the same noise on each run of the test with a given standard library.
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0.0, 0.002);
    const struct {
        int run, step;
    } made[] = {{0, 20}, {0, 120}, {0, 250}, {1, 60}, {1, 200}, {1, 290}};
    for (const auto& m : made) {
        // A step the run does not hold would give a null pointer, so the test stops here before
        // the melt is read.
        const VarnokState* state = runs[static_cast<std::size_t>(m.run)]->State(m.step);
        ASSERT_NE(state, nullptr);
        const Comparable c = FromRunOxides(state->melt_composition.data());
        samples.names.push_back(std::to_string(m.run) + "/" + std::to_string(m.step));
        samples.groups.push_back("");
        // Names, groups, values and sigmas are parallel: each sample adds one entry to each of
        // them, so index i means the same sample throughout.
        for (int o = 0; o < kCompared; ++o) {
            // The noise is relative, about 0.1 on an oxide at 50, so a zero stays zero and an
            // absent oxide stays NaN.
            samples.values[o].push_back(c[o] * (1 + noise(random)));
            // NaN says that the sample brings no uncertainty of its own.
            samples.sigmas[o].push_back(std::nan(""));
        }
    }
    for (const bool anhydrous : {true, false}) {
        SCOPED_TRACE(anhydrous ? "anhydrous" : "as given");
        FitOptions options;
        options.anhydrous = anhydrous;
        const FitResult fit = FitSamples(runs, {&samples}, options, 2);
        ASSERT_EQ(fit.best.size(), std::size(made));
        for (std::size_t s = 0; s < std::size(made); ++s) {
            SCOPED_TRACE(samples.names[s]);
            EXPECT_EQ(fit.best[s].run, made[s].run);
            // A neighbouring step is accepted because the noise can outweigh the small change
            // between steps: a sample from step 120 may land on 119 to 121.
            EXPECT_NEAR(fit.best[s].step, made[s].step, 1);
            EXPECT_LT(fit.best[s].misfit, 1.0);
            EXPECT_EQ(fit.best[s].oxides, 10);
            // Each run's own best step for it: the other run fits it worse.
            const StepFit& other = fit.by_run[s][static_cast<std::size_t>(1 - made[s].run)];
            EXPECT_GT(other.misfit, fit.best[s].misfit);
        }
        // Each run fits its own three samples within misfit 1.
        EXPECT_EQ(fit.runs[0].within_one, 3);
        EXPECT_EQ(fit.runs[1].within_one, 3);
        // Fitted counts the samples compared with the run, all six, whereas within_one counts just
        // the close ones.
        EXPECT_EQ(fit.runs[0].fitted, 6);
    }
    // Fewer oxides chosen: only those compared.
    FitOptions two;
    // The lambda supplies the string for the reason and lets the call stand as one expression
    // inside the macro. The input mixes case and has a space after the comma, both of which the
    // parser must accept.
    ASSERT_TRUE([&] { std::string why; return ParseFitOxides("SiO2, mgo", two.oxides, why); }());
    EXPECT_EQ(two.oxides, (std::vector<int>{cSiO2, cMgO}));
    // The count of oxides compared drops from 10 to the 2 chosen, which shows that the choice
    // reaches the fit.
    EXPECT_EQ(FitSamples(runs, {&samples}, two).best[0].oxides, 2);
}
