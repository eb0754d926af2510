// Every column of the sheet kept per step: kinds, names, odd cells, finding by name.

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

#include "composition.h"
#include "fixture.h"
#include "run_csv.h"

using fixture::Data;
using fixture::kF;
using fixture::Plain;
using fixture::Row;

namespace {

// Three steps (rows 4, 5, 7; row 6 is the AFC's companion, row 8 is no step) with
// odd cells in the columns past the chamber's, and a header that repeats a text.
struct ColumnRun : ::testing::Test {
    void SetUp() override {
        xlsxw::RowSpec header = fixture::Header();
        header.cells.push_back(xlsxw::Str(kF + 50, "Comment"));
        header.cells.push_back(xlsxw::Str(kF + 51, "T"));  // the same text as column 4
        // kF + 52: no header; kF + 53: a header over no cells.
        header.cells.push_back(xlsxw::Str(kF + 53, "Unused"));
        Data a = Plain(4, "FC"), b = Plain(5, "AFC"), companion = Plain(6, "FC", 999), c = Plain(7, "FC");
        a.cells.insert(a.cells.end(), {{kF + 50, "'first, \"quoted\""}, {kF + 51, "1.5"}, {kF + 52, "7"}, {kF + 49, "2"}});
        b.cells.insert(b.cells.end(), {{kF + 50, "'second"}, {kF + 51, "'n/a"}, {kF + 49, "1E-3"}});
        companion.cells.push_back({kF + 51, "99"});
        c.cells.insert(c.cells.end(), {{kF + 51, "-4"}, {kF + 52, ""}, {kF + 49, "5"}});
        Data after = Plain(8, "SUMMARY");
        after.cells.push_back({kF + 51, "55"});
        std::vector<xlsxw::RowSpec> rows{header, Row(a), Row(b), Row(companion), Row(c), Row(after)};
        for (auto& cell : rows[4].cells)
            if (cell.column == kF + 49) cell = {kF + 49, xlsxw::CellSpec::Error, "#DIV/0!"};
        ASSERT_TRUE(model.Load(fixture::Write(dir.File("columns.xlsx"), rows)));
        columns = &model.run.columns;
    }
    fixture::TempDir dir;
    fixture::Model model;
    const RunColumns* columns = nullptr;

    const RunColumn& Named(const std::string& name) {
        const int i = columns->Find(name);
        EXPECT_GE(i, 0) << name;
        return columns->columns.at(static_cast<std::size_t>(std::max(i, 0)));
    }
};

bool Same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

}  // namespace

TEST_F(ColumnRun, EveryColumnPerStepInWorkbookOrder) {
    ASSERT_EQ(model.run.StepCount(), 3);
    // The sheet's columns in its order, then the derived ones (no sheet column).
    const std::size_t sheet = static_cast<std::size_t>(
        std::count_if(columns->columns.begin(), columns->columns.end(), [](const RunColumn& c) { return c.sheet_column > 0; }));
    ASSERT_EQ(columns->size(), sheet + kDerivedColumns);
    for (std::size_t i = 1; i < sheet; ++i)
        EXPECT_LT(columns->columns[i - 1].sheet_column, columns->columns[i].sheet_column);
    for (std::size_t i = sheet; i < columns->size(); ++i) EXPECT_EQ(columns->columns[i].sheet_column, 0u);
    EXPECT_EQ(columns->columns.front().name, "ID");
    EXPECT_EQ(columns->columns[sheet - 1].sheet_column, kF + 53);
    EXPECT_EQ(columns->columns[sheet].name, "Melt FeOt");
    const double nan = std::nan("");
    struct Case {
        std::string name;
        bool text;
        std::vector<double> numbers;      // numeric columns
        std::vector<std::string> texts;   // as Text() gives each step
        std::uint32_t text_cells;
    };
    const Case cases[] = {
        {"Melts Run Mode", true, {}, {"isobaric", "isobaric", "isobaric"}, 0},
        {"Event", true, {}, {"FC", "AFC", "FC"}, 0},
        {"Magma", false, {100, 100, 100}, {"100", "100", "100"}, 0},
        // The chamber reads 0 as absent here; the column keeps what is stored.
        {"Cum step", false, {nan, nan, nan}, {"", "", ""}, 0},
        {"End", false, {2, 0.001, nan}, {"2", "0.001", ""}, 1},                // an error cell
        {"Comment", true, {}, {"first, \"quoted\"", "second", ""}, 0},
        {"T (column D)", false, {1100.5, 1100.5, 1100.5}, {"1100.5", "1100.5", "1100.5"}, 0},
        {"T (column " + ColumnLetters(kF + 51) + ")", false, {1.5, nan, -4}, {"1.5", "", "-4"}, 1},  // text in numbers
        {"column " + ColumnLetters(kF + 52), false, {7, nan, nan}, {"7", "", ""}, 0},  // no header, a blank cell
        {"Unused", false, {nan, nan, nan}, {"", "", ""}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunColumn& column = Named(c.name);
        const int index = columns->Find(c.name);
        EXPECT_EQ(column.text, c.text);
        EXPECT_EQ(column.text_cells, c.text_cells);
        for (int step = 1; step <= 3; ++step) {
            EXPECT_EQ(columns->Text(index, step), c.texts[static_cast<std::size_t>(step - 1)]) << "step " << step;
            if (!c.text) {
                EXPECT_TRUE(Same(columns->Number(index, step), c.numbers[static_cast<std::size_t>(step - 1)]))
                    << "step " << step;
            }
        }
    }
    // The chamber's own fields are read as before beside them.
    EXPECT_EQ(model.run.steps.at(2).event_name, "AFC");
    EXPECT_TRUE(std::isnan(model.run.steps.at(1).m_cumulate_step));
}

// The CSV of the whole run: a line per step, the step first, every column (one of events),
// quoted where a spreadsheet needs it.
TEST_F(ColumnRun, WholeRunAsCsv) {
    const std::string csv = RunCsv(model.run);
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = csv.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(csv.substr(at, end - at));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("step,ID,Melts Run Mode,Event,T (column D),WR T,", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(",T (column " + ColumnLetters(kF + 51) + "),column " + ColumnLetters(kF + 52) + ",Unused"),
              std::string::npos);
    EXPECT_EQ(lines[1].rfind("1,1,isobaric,FC,1100.5,", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(",\"first, \"\"quoted\"\"\",1.5,7,"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2].rfind("2,1,isobaric,AFC,", 0), 0u) << lines[2];
    EXPECT_NE(lines[3].find(",,-4,,"), std::string::npos) << lines[3];  // empty comment, -4, blank cell, unused
}

TEST_F(ColumnRun, FindByNameOrUniquePart) {
    struct Case {
        std::string asked;
        std::string found;                    // "" when none is
        int code;                             // Find's result when none is
        std::vector<std::string> candidates;  // for an ambiguous name
    };
    const Case cases[] = {
        {"Magma", "Magma", 0, {}},
        {"magma", "Magma", 0, {}},              // case ignored
        {"Rech", "Rech", 0, {}},                // exact, though "Rech melt"... hold it
        {"WR", "WR", 0, {}},                    // exact, though "WR T", "WR melt"... hold it
        {"olivine", "", -2, {"Temperature Step olivine {1}", "Temperature Step Total olivine {1}"}},
        {"Total olivine", "Temperature Step Total olivine {1}", 0, {}},
        {"comm", "Comment", 0, {}},
        {"h2o", "H2O fl", 0, {}},               // the one starting so, though "WR H2O" holds it too
        {"cum", "", -2, {"Cum step", "Cum total"}},
        {"no such column", "", -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        std::vector<std::string> candidates;
        const int i = columns->Find(c.asked, &candidates);
        if (c.found.empty()) {
            EXPECT_EQ(i, c.code);
            if (!c.candidates.empty()) {
                EXPECT_EQ(candidates, c.candidates);
            }
            if (c.code == -1) {
                EXPECT_EQ(candidates.size(), columns->size());  // every name offered
            }
        } else {
            ASSERT_GE(i, 0);
            EXPECT_EQ(columns->columns[static_cast<std::size_t>(i)].name, c.found);
        }
    }
}

TEST(ColumnNames, LettersAndDisplayNames) {
    EXPECT_EQ(ColumnLetters(1), "A");
    EXPECT_EQ(ColumnLetters(26), "Z");
    EXPECT_EQ(ColumnLetters(27), "AA");
    EXPECT_EQ(ColumnLetters(16384), "XFD");
    EXPECT_EQ(ColumnDisplayName("SiO2", 40, false), "SiO2");
    EXPECT_EQ(ColumnDisplayName("SiO2", 40, true), "SiO2 (column AN)");
    EXPECT_EQ(ColumnDisplayName("", 3, false), "column C");
}

// A load for the chamber alone keeps no columns.
TEST(ColumnLoad, CanBeLeftOut) {
    fixture::TempDir dir;
    const std::string path = fixture::Write(dir.File("plain.xlsx"), {fixture::Header(), Row(Plain(4, "FC"))});
    ::Run run;
    PhaseColors colors;
    std::vector<LogMessage> messages;
    ASSERT_TRUE(LoadRun(path, run, colors, messages, LoadOptions{false}));
    EXPECT_TRUE(run.columns.empty());
    ASSERT_TRUE(LoadRun(path, run, colors, messages));
    EXPECT_EQ(run.columns.size(), 25u + 6u + 50u + kDerivedColumns);
}
