// CSV fields: quoted where RFC 4180 asks, and text a spreadsheet would run as a formula
// written with a leading "'"; numbers as they are.

#include <gtest/gtest.h>

#include <string>

#include "csv_text.h"
#include "run.h"
#include "run_csv.h"

TEST(CsvText, FieldTable) {
    const struct {
        std::string text, field;
    } cases[] = {
        {"quartz {1}", "quartz {1}"},
        {"=1+1", "'=1+1"},
        {"+A1", "'+A1"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1:A9)", "'@SUM(A1:A9)"},
        {"\t=cmd", "'\t=cmd"},
        {"\r=cmd", "\"'\r=cmd\""},
        {"=HYPERLINK(\"x\",\"y\")", "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\""},
        {"-1.5", "-1.5"},
        {"+3", "+3"},
        {"-2e-5", "-2e-5"},
        {"a,b", "\"a,b\""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CsvField(c.text), c.field) << c.text;
}

// The run table: a text cell that starts like a formula is guarded, a negative number is not.
TEST(CsvText, RunTableGuardsTextCellsOnly) {
    ::Run run;
    VarnokState state;
    state.step = 1;
    state.event_name = "FC";
    run.steps.emplace(1, state);
    RunColumn text, number;
    text.header = text.name = "=Mode";
    text.text = true;
    text.texts = {"=cmd|' /C calc'!A0"};
    text.sheet_column = 2;
    number.header = number.name = "T";
    number.numbers = {-1.5};
    number.sheet_column = 4;
    run.columns.columns = {text, number};
    const std::string csv = RunCsv(run);
    EXPECT_NE(csv.find("'=Mode"), std::string::npos) << csv;
    EXPECT_NE(csv.find("'=cmd|' /C calc'!A0"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",-1.5"), std::string::npos) << csv;
    EXPECT_EQ(csv.find(",'-1.5"), std::string::npos) << csv;
}
