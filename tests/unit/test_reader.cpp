// Loading runs: cell rules, header checks, row events, carry-forward, finishing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "event_log.h"
#include "run_json.h"
#include "fixture.h"
#include "phase_colors.h"
#include "run_loader.h"
#include "state_table.h"

using fixture::Data;
using fixture::kF;
using fixture::Plain;
using fixture::Row;

namespace {

// What one load gave: whether it succeeded and the texts of its messages.
struct Loaded {
    bool ok = false;
    std::vector<std::string> log;
};

// Loads into the caller's reader, so a run loaded earlier is still in it when this load fails. The
// tests count on Texts() holding the messages of the latest load alone: HeaderFailuresAndMessages
// sends six bad files through one reader and expects one text each time.
Loaded Load(fixture::Model& reader, const std::string& path) {
    Loaded result;
    result.ok = reader.Load(path);
    result.log = reader.Texts();
    return result;
}

// GoogleTest builds a new fixture for each test, so the folder and the reader start out empty.
// Within a test they are shared: a second LoadRows overwrites run.xlsx and loads into the same
// reader, which is how the tests check what a failed load leaves behind.
class ReaderTest : public ::testing::Test {
protected:
    // Puts the standard header before the rows, so callers give data rows only; a test that needs
    // another header writes its file itself. The path is kept because the expected messages quote
    // it.
    Loaded LoadRows(std::vector<xlsxw::RowSpec> rows, bool shared = true) {
        rows.insert(rows.begin(), fixture::Header());
        path = fixture::Write(dir.File("run.xlsx"), rows, shared);
        return Load(reader, path);
    }

    fixture::TempDir dir;
    fixture::Model reader;
    std::string path;
};

// NaN is the one value that differs from itself. Absent numbers are stored as NaN, so EXPECT_EQ
// could never confirm one; building with options that assume there are no NaNs would break this
// check.
bool IsNaN(double v) { return v != v; }

}  // namespace

TEST_F(ReaderTest, FreshRunIsEmpty) {
    ::Run fresh;
    EXPECT_FALSE(fresh.Loaded());
    EXPECT_TRUE(fresh.steps.empty());
    // The cursor starts at step 1 even though the run has no steps yet, so code that follows it
    // must allow for a step that is not there.
    EXPECT_EQ(Cursor().step, 1);
}

// One row per case: the stored text of one cell, the value each rule gives.
TEST_F(ReaderTest, CellRules) {
    // The three numbers are what the same stored text gives under each rule. N takes any number;
    // N0 also treats a zero as absent; D takes a number only when it is stored with a decimal
    // point or an exponent, so "12" is absent but "12.25" and "1E-05" are read, and "0.0" is a
    // true zero.
    struct Case {
        const char* stored;  // "" = blank cell, leading ' = text cell, "#" = no cell
        double n0, n, d;
    };
    const double nan = kVarnokNaN;
    const Case cases[] = {
        {"0", nan, 0, nan},           {"0.0", nan, 0, 0},          {"12", 12, 12, nan},
        {"12.25", 12.25, 12.25, 12.25}, {"-5", -5, -5, nan},        {"1E-05", 1e-05, 1e-05, 1e-05},
        {"2E+20", 2e20, 2e20, 2e20},  {"'text", nan, nan, nan},     {"", nan, nan, nan},
        {"#", nan, nan, nan},
    };
    std::vector<xlsxw::RowSpec> rows;
    std::uint32_t r = 4;
    for (const Case& c : cases) {
        // Rows go up by two because the row numbered right after an RFC row is its companion and
        // makes no step. None is written here, so case i becomes step i + 1, as the checks below
        // assume.
        Data d = Plain(r++, "RFC");
        if (std::string(c.stored) != "#") {
            d.cells.push_back({5, c.stored});    // N0: wallrock temperature
            d.cells.push_back({6, c.stored});    // N: recharge temperature
            d.cells.push_back({26, c.stored});   // D: olivine step mass
        }
        rows.push_back(Row(d));
        ++r;  // companion row
    }
    // Closes the sheet with a plain FC step, so that no case's row is the last one.
    rows.push_back(Row(Plain(r, "FC")));
    ASSERT_TRUE(LoadRows(rows).ok);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].stored);
        const VarnokState& s = reader.run.steps.at(static_cast<int>(i) + 1);
        // Two absent values count as the same, which a plain comparison of NaNs would deny.
        auto same = [](double a, double b) { return (IsNaN(a) && IsNaN(b)) || a == b; };
        EXPECT_TRUE(same(s.t_wallrock, cases[i].n0)) << s.t_wallrock;
        EXPECT_TRUE(same(s.t_recharge, cases[i].n)) << s.t_recharge;
        // A cumulate phase holds a pair: first is the mass of the step, second the total so far.
        EXPECT_TRUE(same(s.cumulate_phases.at("olivine {1}").first, cases[i].d))
            << s.cumulate_phases.at("olivine {1}").first;
    }
}

TEST_F(ReaderTest, ReadsInlineAndSharedStringsAlike) {
    for (bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "shared strings" : "inline strings");
        // Row 6 follows an AFC row and is its companion, so four rows give three steps and the
        // third comes from row 7.
        auto result = LoadRows({Row(Plain(4, "FC")), Row(Plain(5, "AFC")), Row(Plain(6, "FC")), Row(Plain(7, "FC"))},
                               shared);
        ASSERT_TRUE(result.ok);
        ASSERT_EQ(reader.run.steps.size(), 3u);
        EXPECT_EQ(reader.run.steps.at(1).run_mode, "isobaric");
        EXPECT_EQ(reader.run.steps.at(2).event_name, "AFC");
        EXPECT_EQ(reader.run.steps.at(3).row, 7);
    }
}

TEST_F(ReaderTest, HeaderFailuresAndMessages) {
    struct Case {
        const char* name;
        std::vector<xlsxw::RowSpec> rows;
        xlsxw::BookOptions options;
        std::string message;  // expected, with FILE for the path
    };
    xlsxw::RowSpec lower_case = fixture::Header();
    // cells counts from 0 and columns from 1: cells[1] is column 2, and cells[25] below is column
    // 26, the first phase column.
    lower_case.cells[1].text = "melts run mode";
    xlsxw::RowSpec bare_phase = fixture::Header();
    bare_phase.cells[25].text = "olivine {1}";
    xlsxw::RowSpec one_letter = fixture::Header();
    one_letter.cells[25].text = "x olivine {1}";
    xlsxw::RowSpec one_cell{1, {xlsxw::Str(1, "ID")}};
    xlsxw::RowSpec two_cells{1, {xlsxw::Str(1, "ID"), xlsxw::Str(2, "Melts Run Mode")}};
    xlsxw::BookOptions other_sheet;
    other_sheet.sheet_name = "Summary";
    const std::string no_mode = "File: FILE\ndoes not contain a column called 'Melts Run Mode'.\nDid you provide an Varnok output file?";
    const std::string names = "File: FILE\nis not an Varnok output file or mineral names\nare not standard type 'X Mineral X {1}'";
    std::vector<Case> cases = {
        {"no RunSummary", {fixture::Header()}, other_sheet,
         "File: FILE\ndoes not contain a Worksheet called RunSummary.\nIts sheets: Summary.\nDid you provide an Varnok "
         "output file?"},
        {"letter case", {lower_case}, {}, no_mode},
        {"one header cell", {one_cell}, {}, no_mode},
        // The last header cell is never read, so "Melts Run Mode" as last cell is missing.
        {"mode in last cell", {two_cells}, {}, no_mode},
        {"bare phase name", {bare_phase}, {}, names},
        {"one-letter word", {one_letter}, {}, names},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a file of its own, named after the case, and that path has to appear in
        // the message.
        std::string file = dir.File(std::string(c.name) + ".xlsx");
        // Written part by part and not through fixture::Write, because a case may need book
        // options such as another sheet name.
        ASSERT_TRUE(xlsxw::WriteZip(file, xlsxw::BuildParts(c.rows, c.options)));
        auto result = Load(reader, file);
        EXPECT_FALSE(result.ok);
        // No load in this test succeeds, so the reader stays without a run throughout.
        EXPECT_FALSE(reader.run.Loaded());
        std::string expected = c.message;
        // Replaces the first FILE only; each expected message holds it once.
        expected.replace(expected.find("FILE"), 4, file);
        ASSERT_EQ(result.log.size(), 1u);
        EXPECT_EQ(result.log[0], expected);
        EXPECT_EQ(reader.messages.back().severity, CriticalError);
    }
    auto missing = Load(reader, dir.File("absent.xlsx"));
    EXPECT_FALSE(missing.ok);
    ASSERT_EQ(missing.log.size(), 1u);
    // A file that is not there gets a shorter text, which opens with a line break and not with
    // "File:".
    EXPECT_EQ(missing.log[0], "\nFile not found: " + dir.File("absent.xlsx"));
}

// The name is the word before the first brace together with the braced number, and a word of two
// or more letters has to stand before it. So "ab olivine {1}" parses while "x olivine {1}" does
// not, and with two braces the first one counts: "AB CD {1} then {2}" gives "CD {1}".
TEST(PhaseName, ParseTable) {
    struct Case {
        const char* header;
        const char* name;  // nullptr: the parse fails
    };
    const Case cases[] = {
        {"Temperature Step olivine {1}", "olivine {1}"},
        {"Temperature Step Total olivine {1}", "olivine {1}"},
        {"Recharge Mass clinopyroxene {2}", "clinopyroxene {2}"},
        {"ab olivine {1}", "olivine {1}"},
        {"olivine {1}", nullptr},
        {"x olivine {1}", nullptr},
        {"}olivine {1}", nullptr},
        {"AB CD {1} then {2}", "CD {1}"}, {"A B {1}", nullptr},
    };
    for (const Case& c : cases) {
        std::string name;
        bool ok = ParsePhaseName(c.header, name);
        EXPECT_EQ(ok, c.name != nullptr) << c.header;
        // The name is compared only after a successful parse; what a failed parse leaves in it is
        // not specified here.
        if (c.name && ok) { EXPECT_EQ(name, c.name) << c.header; }
    }
}

// The compositions have no fixed column: one more braced header to the left moves their start one
// to the right. Here column 10 gains a brace, so the first melt value is read from kF + 1 (60.5)
// and the 50.5 at kF is passed by.
TEST_F(ReaderTest, BraceBeforeColumn26ShiftsCompositions) {
    xlsxw::RowSpec header = fixture::Header();
    header.cells[9].text = "Stray Mass x {1}";  // column 10
    Data d = Plain(4, "FC");
    d.cells.push_back({kF, "50.5"});
    d.cells.push_back({kF + 1, "60.5"});
    auto rows = std::vector<xlsxw::RowSpec>{header, Row(d)};
    fixture::Write(dir.File("shift.xlsx"), rows);
    ASSERT_TRUE(Load(reader, dir.File("shift.xlsx")).ok);
    EXPECT_EQ(reader.run.steps.at(1).melt_composition[0], 60.5);
    EXPECT_EQ(reader.run.composition_column, kF + 1);
}

TEST_F(ReaderTest, LastHeaderCellIsNeverNamed) {
    xlsxw::RowSpec header = fixture::Header();
    header.cells.back().text = "Temperature Step spinel {1}";
    Data d = Plain(4, "FC");
    d.cells.push_back({kF, "50.5"});
    fixture::Write(dir.File("last.xlsx"), {header, Row(d)});
    ASSERT_TRUE(Load(reader, dir.File("last.xlsx")).ok);
    // Six phase columns, 26 to 31, are counted without the last header cell. Had "spinel {1}"
    // counted as a seventh, the compositions would start one column later and the 50.5 at kF would
    // be missed.
    EXPECT_EQ(reader.run.phase_column_count, 6u);
    EXPECT_EQ(reader.run.steps.at(1).melt_composition[0], 50.5);
    EXPECT_EQ(reader.run.steps.at(1).cumulate_phases.count("spinel {1}"), 0u);
}

// Follows one sheet through the rules for rows. Row 4 sets the initial wallrock and is no step;
// row 8 is the companion of the AFC row 7; "fc" in row 10 is not the event FC, since letter case
// counts. That leaves rows 5, 6, 7, 9 and 13 as steps 1 to 5.
TEST_F(ReaderTest, EventSequenceCompanionsAndCarryForward) {
    Data wr = Plain(4, "WR THERMO");
    // Column 19 is the wallrock's mass, 20 its melt, 31 the quartz in it, and kF + 33 the first
    // value of its melt composition.
    wr.cells.insert(wr.cells.end(), {{19, "50.0"}, {20, "0"}, {21, "49.5"}, {31, "40.0"}, {kF + 33, "71.5"}});
    Data afc = Plain(7, "AFC");
    afc.cells.insert(afc.cells.end(), {{19, "45.0"}, {20, "2.0"}, {22, "0.0"}, {23, "5.0"}, {31, "30.0"}});
    // 999 is a marker: no other row has this magma mass, so finding it in any step would show that
    // the companion was read.
    Data companion = Plain(8, "FC", 999);
    Data skipped_case = Plain(10, "fc");
    Data skipped_number = Plain(11, "AFC");
    skipped_number.cells.push_back({3, "3"});
    Data equilibrate = Plain(12, "AFC");
    // An AFC row in this mode makes no step. Row 13 right after it is still read, so such a row
    // has no companion either.
    equilibrate.mode = "WallrockEquilibrate";
    auto result = LoadRows({Row(wr), Row(Plain(5, "M LIQUIDUS T")), Row(Plain(6, "FC")), Row(afc), Row(companion),
                            Row(Plain(9, "FC")), Row(skipped_case), Row(equilibrate), Row(Plain(13, "FC", 80))});
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.log.empty());
    ASSERT_EQ(reader.run.steps.size(), 5u);
    const char* names[] = {"M LIQUIDUS T", "FC", "AFC", "FC", "FC"};
    const int rows[] = {5, 6, 7, 9, 13};
    for (int s = 1; s <= 5; ++s) {
        EXPECT_EQ(reader.run.steps.at(s).event_name, names[s - 1]);
        EXPECT_EQ(reader.run.steps.at(s).step, s);
        EXPECT_EQ(reader.run.steps.at(s).row, rows[s - 1]);
    }
    // The liquidus step is listed beside the AFC step, because it is the one that takes over the
    // initial wallrock.
    EXPECT_EQ(reader.run.wallrock_steps, (std::vector<int>{1, 3}));
    EXPECT_TRUE(reader.run.recharge_steps.empty());
    ASSERT_TRUE(reader.run.initial_wallrock);
    EXPECT_EQ(reader.run.initial_wallrock->event_name, "WR THERMO");
    EXPECT_EQ(reader.run.initial_wallrock->m_wallrock, 50.0);
    EXPECT_TRUE(IsNaN(reader.run.initial_wallrock->m_wallrock_melt));  // NZ: 0 is absent
    // Liquidus and the FC after it carry the initial wallrock; the FC after AFC carries AFC's.
    EXPECT_EQ(reader.run.steps.at(1).m_wallrock, 50.0);
    EXPECT_EQ(reader.run.steps.at(2).wallrock_phases.at("quartz {1}"), 40.0);
    EXPECT_EQ(reader.run.steps.at(2).wallrock_melt_composition[0], 71.5);
    EXPECT_EQ(reader.run.steps.at(3).m_wallrock, 45.0);
    EXPECT_TRUE(IsNaN(reader.run.steps.at(3).m_wallrock_fluid));
    EXPECT_EQ(reader.run.steps.at(4).m_wallrock, 45.0);
    // The added mass is carried along with the rest of the wallrock, so step 4 shows the 5.0 that
    // was read in row 7.
    EXPECT_EQ(reader.run.steps.at(4).m_added_step, 5.0);
    EXPECT_EQ(reader.run.steps.at(4).wallrock_phases.at("quartz {1}"), 30.0);
    // t_wallrock is never carried; the companion's magma mass never appears.
    EXPECT_TRUE(IsNaN(reader.run.steps.at(4).t_wallrock));
    for (const auto& [n, s] : reader.run.steps) EXPECT_NE(s.m_magma, 999.0);
    // max_mass: last magma plus last wallrock, as floats.
    EXPECT_EQ(reader.run.max_mass, 80.0f + 45.0f);
    // Every step holds every cumulate phase.
    for (const auto& [n, s] : reader.run.steps) EXPECT_EQ(s.cumulate_phases.size(), 2u);
}

// Phases come in the header's column order (olivine before feldspar here: neither
// alphabetical nor any hash order) in the model and in the JSON.
TEST_F(ReaderTest, PhasesKeepTheWorkbookColumnOrder) {
    ASSERT_TRUE(LoadRows({Row(Plain(4, "FC")), Row(Plain(5, "FC"))}).ok);
    std::vector<std::string> names;
    for (const auto& [name, masses] : reader.run.steps.at(1).cumulate_phases) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"olivine {1}", "feldspar {1}"}));
    const std::string json = ModelToJson(reader.run, {});
    // Without this check a missing feldspar would give npos, the largest position, and the
    // comparison below would pass for nothing.
    ASSERT_NE(json.find("feldspar {1}"), std::string::npos);
    EXPECT_LT(json.find("olivine {1}"), json.find("feldspar {1}"));
}

TEST_F(ReaderTest, RechargeStepsReadTheirOwnColumns) {
    Data rfc = Plain(4, "RFC");
    rfc.cells.insert(rfc.cells.end(), {{6, "0"}, {14, "5.5"}, {30, "0.25"}, {kF + 16, "49.5"}, {kF + 32, "100.0"}});
    // The second RFC row is the companion of the first, so its mass of 1 makes no step and the FC
    // row becomes step 2.
    auto result = LoadRows({Row(rfc), Row(Plain(5, "RFC", 1)), Row(Plain(6, "FC"))});
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(reader.run.steps.size(), 2u);
    const VarnokState& s = reader.run.steps.at(1);
    // A recharge at 0 degrees is a real value: this column follows the N rule, whereas a wallrock
    // temperature of 0 would be absent.
    EXPECT_EQ(s.t_recharge, 0.0);
    EXPECT_EQ(s.m_recharge_step, 5.5);
    EXPECT_EQ(s.recharge_phases.at("clinopyroxene {1}"), 0.25);
    // Columns kF + 16 to kF + 32 make 17 values; the test fills the two ends to catch a block that
    // starts or stops one column off.
    ASSERT_EQ(s.recharge_melt_composition.size(), 17u);
    EXPECT_EQ(s.recharge_melt_composition[0], 49.5);
    EXPECT_EQ(s.recharge_melt_composition[16], 100.0);
    EXPECT_EQ(reader.run.recharge_steps, (std::vector<int>{1}));
    // Unlike the wallrock, a recharge belongs to its own step and is not carried into the next
    // one.
    EXPECT_TRUE(reader.run.steps.at(2).recharge_melt_composition.empty());
    EXPECT_TRUE(IsNaN(reader.run.steps.at(2).t_recharge));
}

// A negative step mass is taken out of the step and its size added to the totals. In step 1
// olivine has -2.5 of a total of 10.0: its step mass becomes absent and its total 12.5, and the
// cumulate's own columns go from 1.0 and 20.0 to 3.5 and 22.5.
TEST_F(ReaderTest, NegativeCumulateValuesMoveIntoTotals) {
    Data first = Plain(4, "FC");
    first.cells.insert(first.cells.end(), {{9, "1.0"}, {10, "20.0"}, {26, "-2.5"}, {27, "10.0"}, {28, "0.5"}, {29, "3.0"}});
    Data second = Plain(5, "FC");
    second.cells.insert(second.cells.end(), {{9, "1.5"}, {10, "21.5"}, {26, "0.5"}, {27, "10.5"}});
    Data third = Plain(6, "FC");
    third.cells.insert(third.cells.end(), {{9, "1.0"}, {10, "22.0"}, {26, "-1.0"}, {27, "11.0"}});
    ASSERT_TRUE(LoadRows({Row(first), Row(second), Row(third)}).ok);
    const VarnokState& s1 = reader.run.steps.at(1);
    EXPECT_TRUE(IsNaN(s1.cumulate_phases.at("olivine {1}").first));
    EXPECT_EQ(s1.cumulate_phases.at("olivine {1}").second, 12.5);
    EXPECT_EQ(s1.cumulate_phases.at("feldspar {1}"), std::make_pair(0.5, 3.0));
    EXPECT_EQ(s1.m_cumulate_step, 3.5);
    EXPECT_EQ(s1.m_cumulate_total, 22.5);
    // No negative pair: the column values stand, although the running total is 2.5.
    EXPECT_EQ(reader.run.steps.at(2).m_cumulate_total, 21.5);
    EXPECT_EQ(reader.run.steps.at(2).m_cumulate_step, 1.5);
    const VarnokState& s3 = reader.run.steps.at(3);
    EXPECT_EQ(s3.cumulate_phases.at("olivine {1}").second, 12.0);
    // The sheet's 22.0 is raised by all the negative mass so far, 2.5 from step 1 and 1.0 from
    // this step, to 25.5. Olivine's own total above is raised by this step's 1.0 alone, from 11.0
    // to 12.0.
    EXPECT_EQ(s3.m_cumulate_total, 25.5);
    EXPECT_EQ(reader.run.negative_phase_total, 3.5);
}

TEST_F(ReaderTest, MissingInitialWallrockMass) {
    Data wr = Plain(4, "WR THERMO");
    // A mass of 0 counts as absent, so the reader has to look for the wallrock's mass elsewhere.
    wr.cells.push_back({19, "0"});
    Data afc1 = Plain(6, "AFC");
    afc1.cells.push_back({19, "40.0"});
    Data afc2 = Plain(9, "AFC");
    afc2.cells.push_back({19, "35.0"});
    {
        // Row 5 becomes step 1, the AFC row 6 step 2, row 8 step 3, the AFC row 9 step 4 and row
        // 11 step 5; rows 7 and 10 would be companions and are not written.
        auto result = LoadRows({Row(wr), Row(Plain(5, "M LIQUIDUS T")), Row(afc1), Row(Plain(8, "FC")), Row(afc2),
                                Row(Plain(11, "FC"))});
        ASSERT_TRUE(result.ok);
        // Wallrock steps 1 (liquidus) and 3 (first AFC): the second one's mass is used.
        EXPECT_EQ(reader.run.wallrock_steps, (std::vector<int>{1, 2, 4}));
        EXPECT_EQ(reader.run.initial_wallrock->m_wallrock, 40.0);
        // The mass found at the first AFC step is also filled in backwards, so the liquidus step
        // before it shows a wallrock too. The later AFC step keeps its own 35.0.
        EXPECT_EQ(reader.run.steps.at(1).m_wallrock, 40.0);
        EXPECT_EQ(reader.run.steps.at(3).m_wallrock, 40.0);
        EXPECT_EQ(reader.run.steps.at(4).m_wallrock, 35.0);
        EXPECT_TRUE(reader.run.wallrock_mass_from_afc);
        EXPECT_FALSE(reader.run.wallrock_hidden);
        ASSERT_EQ(result.log.size(), 1u);
        EXPECT_EQ(result.log[0], "\nWallrock initial mass not found in RunSummary (row 4).\nUsing mass of WR at first AFC step.");
        EXPECT_EQ(reader.messages.back().severity, Caution);
    }
    {
        auto result = LoadRows({Row(wr), Row(Plain(5, "FC")), Row(Plain(6, "FC"))});
        // FC as first step after the wallrock row has nothing to carry from.
        EXPECT_FALSE(result.ok);
    }
    {
        // With no AFC step there is no mass to borrow. The run still loads but its wallrock is
        // hidden, and the message is a Warning where the borrowed mass gave a Caution.
        auto result = LoadRows({Row(wr), Row(Plain(5, "M LIQUIDUS T")), Row(Plain(6, "FC"))});
        ASSERT_TRUE(result.ok);
        EXPECT_TRUE(reader.run.wallrock_hidden);
        ASSERT_EQ(result.log.size(), 1u);
        EXPECT_EQ(result.log[0], "\nWallrock initial mass not found in RunSummary\nor WR mass set to 0. WR not drawn.");
        EXPECT_EQ(reader.messages.back().severity, Warning);
    }
}

TEST_F(ReaderTest, FinalMassZeroRejectsTheRun) {
    // A good run goes in first, so that there is something the rejected one could damage.
    ASSERT_TRUE(LoadRows({Row(Plain(4, "FC")), Row(Plain(5, "FC", 60))}).ok);
    auto result = LoadRows({Row(Plain(4, "FC")), Row(Plain(5, "FC", 0))});
    EXPECT_FALSE(result.ok);
    // The run loaded before stays whole.
    ASSERT_EQ(reader.run.steps.size(), 2u);
    // max_mass comes from the last step, not from the heaviest: the first step's 100 is greater
    // than this 60.
    EXPECT_EQ(reader.run.max_mass, 60.0f);
    ASSERT_EQ(result.log.size(), 1u);
    EXPECT_EQ(result.log[0], "File: " + path +
                                 "\nfailed to load properly. Mass at final step is 0.\n 1. Did you provide a proper "
                                 "Varnok output file?\n 2. Did your Varnok crash during modeling?\n ->Your output file "
                                 "may be malformed!\n RunSummary in your Varnok output should never end with\n  -Two "
                                 "AFC lines or \n  -One RFC line.");
}

// A failed load leaves the run that was there before as it was.
TEST_F(ReaderTest, FailedLoadKeepsTheRunLoadedBefore) {
    ::Run run;
    // Calls LoadRun directly with a run of its own, so nothing the fixture's reader does around a
    // load can be what keeps the old run whole.
    PhaseColors colors;
    std::vector<LogMessage> messages;
    ASSERT_TRUE(LoadRun(fixture::Write(dir.File("good.xlsx"), {fixture::Header(), Row(Plain(4, "FC")), Row(Plain(5, "FC", 80))}),
                        run, colors, messages));
    const std::string bad = fixture::Write(dir.File("bad.xlsx"), {fixture::Header(), Row(Plain(4, "FC")), Row(Plain(5, "FC", 0))});
    // Two kinds of failure: this file opens and is turned down for its final mass of 0, the next
    // one does not exist at all.
    EXPECT_FALSE(LoadRun(bad, run, colors, messages));
    EXPECT_FALSE(LoadRun(dir.File("missing.xlsx"), run, colors, messages));
    ASSERT_EQ(run.steps.size(), 2u);
    EXPECT_EQ(run.max_mass, 80.0f);
    EXPECT_EQ(run.path, dir.File("good.xlsx"));
}

// IDs are kept whole up to what a 64-bit integer holds.
TEST_F(ReaderTest, LargeIdsAreKept) {
    // 4294967297 is 2^32 + 1 and would come out as 1 if cut to 32 bits. 9007199254740992 is 2^53,
    // up to which a double still holds every whole number exactly.
    for (const auto& [text, id] : {std::pair<const char*, long long>{"4294967297", 4294967297LL},
                                   {"-4294967297", -4294967297LL},
                                   {"9007199254740992", 9007199254740992LL}}) {
        Data step = Plain(4, "FC");
        step.id = text;
        auto result = LoadRows({Row(step)});
        ASSERT_TRUE(result.ok) << text;
        EXPECT_EQ(reader.run.steps.at(1).id, id) << text;
    }
}

TEST_F(ReaderTest, UnreadableRunsFailCleanly) {
    Data text_id = Plain(4, "FC");
    text_id.id = "'one";
    Data decimal_id = Plain(4, "FC");
    // An ID has to be stored as a whole number; "1.0" is refused although its value is whole.
    decimal_id.id = "1.0";
    Data number_mode = Plain(4, "FC");
    number_mode.cells.push_back({2, "7"});
    Data wr = Plain(4, "WR THERMO");
    wr.cells.push_back({19, "30.0"});
    struct Case {
        const char* name;
        std::vector<xlsxw::RowSpec> rows;
        const char* says;
    };
    Data long_id = Plain(4, "FC");
    // Twenty digits are more than a signed 64-bit integer holds, whose largest value is
    // 9223372036854775807; an unsigned one would still take this number. The next ID is too large
    // for either.
    long_id.id = "12345678901234567890";
    Data huge_id = Plain(4, "FC");
    huge_id.id = "1000000000000000000000000000000";
    // Each case names a part of the message to look for. The mass of 1e300 is a valid double, but
    // max_mass is a float, which ends near 3.4e38, so the run is refused instead of being scaled
    // by infinity.
    std::vector<Case> cases = {
        {"no steps", {Row(wr)}, "no model step"},
        {"20-digit ID", {Row(long_id)}, "column 1 (ID)"},
        {"1e30 ID", {Row(huge_id)}, "column 1 (ID)"},
        {"final mass 1e300", {Row(Plain(4, "FC")), Row(Plain(5, "FC", 1e300))}, "step 2 holds the value 1e+300, too large to draw"},
        {"only skipped rows", {Row(Plain(4, "fc")), Row(Plain(5, "TOTAL"))}, "no model step"},
        {"text ID", {Row(text_id)}, "column 1 (ID)"},
        {"decimal ID", {Row(decimal_id)}, "column 1 (ID)"},
        {"numeric run mode", {Row(number_mode)}, "column 2 (Melts Run Mode)"},
        {"FC first after wallrock", {Row(wr), Row(Plain(5, "FC"))}, "no earlier step"},
        {"RFC first after wallrock", {Row(wr), Row(Plain(5, "RFC"))}, "no earlier step"},
        {"liquidus after AFC only", {Row(Plain(4, "AFC")), Row(Plain(6, "M LIQUIDUS T"))}, "follows AFC steps but the sheet has no WR THERMO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loads a good run before each bad one. Its magma mass of 70 marks it, so the checks below
        // can tell it from anything the failed load might have written.
        ASSERT_TRUE(LoadRows({Row(Plain(4, "FC", 70))}).ok);
        auto result = LoadRows(c.rows);
        EXPECT_FALSE(result.ok);
        // Nothing of the failed load reaches the run loaded before.
        ASSERT_TRUE(reader.run.Loaded());
        ASSERT_EQ(reader.run.steps.size(), 1u);
        EXPECT_EQ(reader.run.steps.at(1).m_magma, 70.0);
        // Some of the failing sheets do have a WR THERMO row, so a wallrock found here would have
        // leaked from them.
        EXPECT_FALSE(reader.run.initial_wallrock);
        ASSERT_EQ(result.log.size(), 1u);
        EXPECT_NE(result.log[0].find(c.says), std::string::npos) << result.log[0];
        EXPECT_EQ(result.log[0].rfind("File: " + path + "\n", 0), 0u) << result.log[0];
        EXPECT_EQ(reader.messages.back().severity, CriticalError);
    }
}

TEST_F(ReaderTest, PhaseColumnsOutOfPlaceFailCleanly) {
    // The wallrock phase sits one column to the right: column 31 has no phase name.
    xlsxw::RowSpec header = fixture::Header();
    // cells[30] is column 31, where the reader expects the wallrock phase; the name now stands in
    // column 32.
    header.cells[30].text = "Wallrock Mass";
    header.cells[31].text = "Wallrock Mass quartz {1}";
    fixture::Write(dir.File("shifted.xlsx"), {header, Row(Plain(4, "AFC")), Row(Plain(6, "FC"))});
    auto result = Load(reader, dir.File("shifted.xlsx"));
    EXPECT_FALSE(result.ok);
    ASSERT_EQ(result.log.size(), 1u);
    // The message has to name the column, so that the user can find the place in the workbook.
    EXPECT_NE(result.log[0].find("column 31"), std::string::npos) << result.log[0];
}

// What the panels follow from the shown step: the last recharge and wallrock steps at or
// before it, and a step brought into the run.
TEST(RunSteps, LastEventAndClampTable) {
    ::Run run;
    for (int s = 1; s <= 6; ++s) run.steps[s].step = s;
    run.recharge_steps = {2, 5};
    run.wallrock_steps = {3};
    struct Case {
        int step, recharge, wallrock, clamped;
    };
    // A result of 0 means that there has been no such event yet. At step 4 the last recharge is
    // step 2, as step 5 is still to come, and the last wallrock step is 3. Steps outside the run
    // are accepted: 9 still finds 5 and 3 and is brought back to 6.
    const Case cases[] = {{1, 0, 0, 1}, {2, 2, 0, 2}, {3, 2, 3, 3}, {4, 2, 3, 4}, {5, 5, 3, 5},
                          {6, 5, 3, 6}, {0, 0, 0, 1},  {-3, 0, 0, 1}, {9, 5, 3, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        EXPECT_EQ(LastRechargeStep(run, c.step), c.recharge);
        EXPECT_EQ(LastWallrockStep(run, c.step), c.wallrock);
        EXPECT_EQ(ClampStep(run, c.step), c.clamped);
    }
    // A run without steps gives 1, the step at which a new Cursor starts, and not 0.
    EXPECT_EQ(ClampStep(::Run(), 4), 1);
}

// Text cells are copied into the JSON as they are; bytes that are not UTF-8 must not make
// the document invalid.
TEST(RunJson, StringsStayUtf8) {
    ::Run run;
    VarnokState s;
    s.step = 1;
    // Five words, each with its own case: a byte that UTF-8 never uses, a valid two-byte letter, a
    // sequence cut short, a surrogate and an overlong form.
    s.run_mode = std::string("a\xff b\xc3\xa9 c\xe2\x82 d\xed\xa0\x80 e\xc0\xaf");
    run.steps.emplace(1, s);
    const std::string json = ModelToJson(run, {});
    const std::string replacement = "\xEF\xBF\xBD";
    // Each bad byte is replaced by itself, not each bad sequence, so the cut sequence gives two
    // replacement characters, the surrogate three and the overlong form two. The valid letter
    // stays.
    const std::string expected = "\"a" + replacement + " b\xc3\xa9 c" + replacement + replacement + " d" + replacement +
                                 replacement + replacement + " e" + replacement + replacement + "\"";
    EXPECT_NE(json.find(expected), std::string::npos) << json.substr(0, 400);
}

// A step's numbers for spreadsheets: one row per quantity, values unset left empty, CSV
// fields quoted where they hold a comma or a quote, tab-separated fields kept whole.
TEST_F(ReaderTest, StateTableForSpreadsheets) {
    ASSERT_TRUE(LoadRows({Row(Plain(4, "FC")), Row(Plain(5, "FC"))}).ok);
    // Sets a path with a comma and quotes by hand, to bring out the quoting without needing a file
    // of that name.
    reader.run.path = "/runs/a, \"b\".xlsx";
    const VarnokState& s = reader.run.steps.at(2);
    const std::string csv = StateTable(reader.run, s, ',');
    EXPECT_EQ(csv.substr(0, csv.find('\n')), "Quantity,Value,Unit");
    // In CSV the field is wrapped in quotes and each quote inside is doubled; the line still ends
    // with the comma of the empty unit.
    EXPECT_NE(csv.find("\nWorkbook,\"/runs/a, \"\"b\"\".xlsx\",\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\nStep,2,\n"), std::string::npos);
    EXPECT_NE(csv.find("\nm magma,100,g\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\nm fluid,,g\n"), std::string::npos);  // not set: empty, not "nan"
    EXPECT_NE(csv.find("\ncumulate olivine {1} total,"), std::string::npos);
    const std::string tsv = StateTable(reader.run, s, '\t');
    // With tabs between the fields neither the comma nor the quotes need care, so the path stands
    // as it is.
    EXPECT_NE(tsv.find("\nWorkbook\t/runs/a, \"b\".xlsx\t\n"), std::string::npos) << tsv;
    EXPECT_NE(tsv.find("\nm magma\t100\tg\n"), std::string::npos);
    // Every row has three fields.
    std::size_t rows = 0, start = 0;
    // Walks the text line by line; two tabs in a line make three fields. A last line without a
    // line break would not be counted.
    for (std::size_t end; (end = tsv.find('\n', start)) != std::string::npos; start = end + 1, ++rows)
        EXPECT_EQ(std::count(tsv.begin() + static_cast<long>(start), tsv.begin() + static_cast<long>(end), '\t'), 2);
    EXPECT_GT(rows, 30u);
}

// Runs side by side as one table: each run's value, then each other's difference to the
// first; a quantity only one run has is there with the other's field empty.
TEST_F(ReaderTest, CompareTableForSpreadsheets) {
    ASSERT_TRUE(LoadRows({Row(Plain(4, "FC", 100)), Row(Plain(5, "FC", 120))}).ok);
    // Checked before the names are changed, since the table heads its columns with the runs'
    // names.
    EXPECT_EQ(reader.run.name, "run.xlsx") << "a run is named by its file until named otherwise";
    ::Run first = reader.run;
    first.name = "fc.xlsx";
    Data wallrock = Plain(4, "WR THERMO");
    wallrock.cells.insert(wallrock.cells.end(), {{19, "50.0"}, {21, "50.0"}, {31, "40.0"}});
    ASSERT_TRUE(LoadRows({Row(wallrock), Row(Plain(5, "M LIQUIDUS T", 90)), Row(Plain(6, "FC", 95))}).ok);
    ::Run second = reader.run;
    second.name = "afc.xlsx";
    const std::string csv =
        CompareTable({&first, &second}, {first.State(2), second.State(1)}, ',');
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = csv.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(csv.substr(at, end - at));
    ASSERT_GT(lines.size(), 30u);
    // Each run has a value column, and each run after the first also has a "d" column with its
    // difference to the first.
    EXPECT_EQ(lines[0], "Quantity,Unit,fc.xlsx,afc.xlsx,d afc.xlsx");
    // Finds a line by how it starts. The comma in the argument ends the quantity's name, so that a
    // longer name with the same beginning does not match.
    auto line = [&](const std::string& start) {
        for (const std::string& l : lines)
            if (l.rfind(start, 0) == 0) return l;
        // Both returns must have the same type for the lambda to compile, so the text is made a
        // std::string here.
        return std::string("(none)");
    };
    EXPECT_EQ(line("Step,"), "Step,,2,1,");                     // no difference of step numbers
    EXPECT_EQ(line("Process,"), "Process,,FC,M LIQUIDUS T,");   // texts: none either
    // 90 - 120 = -30: the difference is the other run's value less the first run's.
    EXPECT_EQ(line("m magma,"), "m magma,g,120,90,-30");
    EXPECT_EQ(line("m fluid,"), "m fluid,g,,,");                // not set in either
    EXPECT_EQ(line("m wallrock,"), "m wallrock,g,,50,");        // only the second run has it
    // Tab-separated for the clipboard: every line has as many fields.
    const std::string tsv = CompareTable({&first, &second}, {first.State(2), second.State(1)}, '\t');
    std::size_t start = 0;
    // Four tabs make five fields: quantity, unit, two values and one difference.
    for (std::size_t end; (end = tsv.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_EQ(std::count(tsv.begin() + static_cast<long>(start), tsv.begin() + static_cast<long>(end), '\t'), 4);
}

// The animation's tick: a step each timestep while playing, stopping at the last step.
TEST(Cursor, AnimationTickTable) {
    ::Run run;
    for (int s = 1; s <= 3; ++s) run.steps[s].step = s;
    struct Case {
        const char* what;
        // The braces below fill the cursor in order: step, playing, time of the last advance.
        Cursor before;
        double now;
        bool changed;
        int step;
        bool playing;
    };
    const Case cases[] = {
        {"paused", {1, false, 0}, 5, false, 1, false},
        {"too soon", {1, true, 1.0}, 1.4, false, 1, true},
        {"exactly one timestep: not yet", {1, true, 1.0}, 1.5, false, 1, true},
        {"a timestep later", {1, true, 1.0}, 1.6, true, 2, true},
        {"long after: still one step", {1, true, 1.0}, 100, true, 2, true},
        {"at the last step it stops", {3, true, 1.0}, 2, false, 3, false},
    };
    for (const Case& c : cases) {
        Cursor cursor = c.before;
        // The timestep is 0.5 and the last advance was at 1.0, so 1.4 and 1.5 are too early and
        // 1.6 moves on. The result tells whether the step changed; stopping at the last step
        // clears playing but returns false.
        EXPECT_EQ(AdvanceAnimation(cursor, run, c.now, 0.5), c.changed) << c.what;
        EXPECT_EQ(cursor.step, c.step) << c.what;
        EXPECT_EQ(cursor.playing, c.playing) << c.what;
        if (c.changed) {
            // The clock restarts at now and not one timestep after the last advance, so a long
            // pause is not made up for by a burst of steps.
            EXPECT_EQ(cursor.last_advance, c.now) << c.what;
        }
    }
}

// Steps per tick: a long run played through in a bounded number of ticks, ending on its
// last step exactly.
TEST(Cursor, StepsPerTickPlayALongRunThrough) {
    ::Run run;
    for (int s = 1; s <= 20000; ++s) run.steps[s].step = s;
    Cursor cursor{1, true, 0};
    int ticks = 0;
    // Each round is a second later, well past the timestep of 0.05. The call that finds the cursor
    // on the last step changes nothing, so it is not counted, but it clears playing and ends the
    // loop; the limit on ticks guards against a cursor that goes on advancing.
    for (double now = 1; cursor.playing && ticks < 1000; now += 1)
        if (AdvanceAnimation(cursor, run, now, 0.05, 100)) ++ticks;
    EXPECT_EQ(ticks, 200);  // 1 + 199 x 100 = 19,901, then the last step
    EXPECT_EQ(cursor.step, 20000);
    EXPECT_FALSE(cursor.playing);
    cursor = Cursor{19990, true, 0};
    // 1,000 steps from 19,990 would pass the end, so the advance is cut to the last step.
    EXPECT_TRUE(AdvanceAnimation(cursor, run, 1, 0.05, 1000));
    EXPECT_EQ(cursor.step, 20000);
}

TEST(Cursor, RunTitleNamesFileAndStep) {
    ::Run run;
    // Without steps there is no title at all, not one that says "step 1/0".
    EXPECT_EQ(RunTitle(run, 1), "");
    run.name = "afc_granite.xlsx";
    for (int s = 1; s <= 150; ++s) run.steps[s].step = s;
    EXPECT_EQ(RunTitle(run, 12), "afc_granite.xlsx, step 12/150");
    // A step past the end is shown as the last one, so the title does not name a step the run
    // lacks.
    EXPECT_EQ(RunTitle(run, 999), "afc_granite.xlsx, step 150/150");
}

// The step of each run at a magma temperature, for runs set side by side.
TEST(RunSteps, StepAtTemperature) {
    // Gives the steps the keys 1, 2, 3 and so on, and sets nothing but their temperature. The step
    // field inside stays unset, so the search has to answer with the key.
    auto run_of = [](std::vector<double> temperatures) {
        ::Run run;
        for (std::size_t i = 0; i < temperatures.size(); ++i) run.steps[static_cast<int>(i) + 1].t_magma = temperatures[i];
        return run;
    };
    const double nan = kVarnokNaN;
    // The answer is the last step at or above the temperature, provided the run gets down to it.
    // At 1120 the reheated run has steps 1 (1250) and 4 (1150) above, so 4 is chosen. If the whole
    // run lies on one side, the nearest step is given with reached false.
    const struct {
        const char* what;
        std::vector<double> temperatures;
        double celsius;
        int step;
        bool reached;
    } cases[] = {
        {"cooling fast", {1250, 1200, 1100, 1000, 900}, 1050, 3, true},
        {"cooling slowly", {1250, 1240, 1230, 1220, 1210, 1100, 1000}, 1050, 6, true},
        {"an equal temperature is at or above", {1250, 1200, 1100, 1000}, 1100, 3, true},
        {"reheated by a recharge: the last step at or above", {1250, 1100, 1000, 1150, 1050, 950}, 1120, 4, true},
        {"never cools to it: its nearest step", {1250, 1200, 1150}, 1000, 3, false},
        {"starts below it: its nearest step", {1000, 950, 900}, 1100, 1, false},
        {"the first step only", {1250, 1000}, 1250, 1, true},
        {"absent temperatures are passed over", {1250, nan, 1100, nan, 1000}, 1050, 3, true},
        {"no temperature at all", {nan, nan}, 1000, 1, false},
        {"no steps", {}, 1000, 0, false},
    };
    for (const auto& c : cases) {
        // A run without steps gives step 0 here, where ClampStep gives 1, so a caller must check
        // before looking the step up.
        const TemperatureMatch m = StepAtTemperature(run_of(c.temperatures), c.celsius);
        EXPECT_EQ(m.step, c.step) << c.what;
        EXPECT_EQ(m.reached, c.reached) << c.what;
    }
}

// Runs side by side follow the first: at its magma temperature, or at its step number.
TEST(RunSteps, LinkedSteps) {
    // As in the test above, with the mass added that CommonMassScale compares.
    auto run_of = [](std::vector<double> temperatures, float max_mass) {
        ::Run run;
        for (std::size_t i = 0; i < temperatures.size(); ++i) run.steps[static_cast<int>(i) + 1].t_magma = temperatures[i];
        run.max_mass = max_mass;
        return run;
    };
    const ::Run first = run_of({1250, 1200, 1150, 1100, kVarnokNaN}, 100);
    const ::Run slow = run_of({1250, 1240, 1230, 1220, 1210, 1200, 1190}, 140);
    const ::Run hot = run_of({1300, 1290}, 90);
    // The order matters: the first run leads, its step gives the temperature, and the others are
    // matched to it.
    const std::vector<const ::Run*> runs{&first, &slow, &hot};
    const struct {
        int step;
        bool by_step;
        // The expected steps are in the order of runs, the leading run included. Past the end,
        // step 9 is brought to the leader's step 5; that one has no temperature, so the others go
        // by the number 5, which the hot run with its two steps cannot reach.
        std::vector<std::pair<int, bool>> expected;  // step and reached, per run
    } cases[] = {
        {2, false, {{2, true}, {6, true}, {2, false}}},   // 1200 C: the slow run's step 6; the hot one never cools to it
        {4, false, {{4, true}, {7, false}, {2, false}}},  // 1100 C: neither other run gets there
        {5, false, {{5, true}, {5, true}, {2, false}}},   // no temperature at step 5: its step number instead
        {9, false, {{5, true}, {5, true}, {2, false}}},   // past the end: the first's last step
        {3, true, {{3, true}, {3, true}, {2, false}}},    // by step: the hot run has two
        {1, true, {{1, true}, {1, true}, {1, true}}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<int, bool>> got;
        for (const TemperatureMatch& m : LinkedSteps(runs, c.step, c.by_step)) got.emplace_back(m.step, m.reached);
        EXPECT_EQ(got, c.expected) << "step " << c.step << (c.by_step ? " by step" : " by temperature");
    }
    // The largest max_mass of 100, 140 and 90, so that runs drawn side by side share one scale and
    // the heaviest still fits.
    EXPECT_EQ(CommonMassScale(runs), 140.0f);
    EXPECT_TRUE(LinkedSteps({}, 1, false).empty());
}
