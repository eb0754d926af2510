// Names of the step-image export.

#include <gtest/gtest.h>

#include <algorithm>

#include "export_names.h"
#include "run_names.h"

// Pins down the text helpers around picture export: refusing file name characters, numbering
// pictures, reading ranges, sizes and temperatures typed as text, picking the steps of a range,
// and turning workbook paths into labels and output stems. Most tests run a table through one
// loop. The parsers are handed an output that already holds a marker value, so each refusal can be
// seen to leave it untouched and each success to replace it. No test depends on another, so rows
// and tests can be added in any order.
TEST(ExportNames, CheckStringTable) {
    struct Case {
        const char* name;
        bool ok;
        const char* after;  // the text after the check
    };
    const Case cases[] = {
        {"", true, ""},          {"run1", true, "run1"},     {"a\\b", false, "a b"}, {"a/b", false, "a b"},
        {"a\"b", false, "a b"},  {"a:b", false, "a b"},      {"a?b", false, "a b"},  {"a*b", false, "a b"},
        {"a<b", false, "a b"},   {"a>b", false, "a b"},      {"a|b", false, "a b"},
        {"x/y:z", false, "x y:z"},  // only the first is blanked
        {"mélange 2", true, "mélange 2"},
    };
    for (const Case& c : cases) {
        // CheckString edits its argument in place, so every row works on its own copy. A text with
        // two bad characters needs two passes: "x/y:z" comes back as "x y:z", which still holds a
        // colon.
        std::string text = c.name;
        EXPECT_EQ(CheckString(text), c.ok) << c.name;
        EXPECT_EQ(text, c.after) << c.name;
    }
    // The characters the dialog names are exactly those refused: every other printable
    // character passes.
    const std::string listed = ILLEGAL_CHARS;
    // 32 to 126 is printable ASCII. The bound must stay below 127: where char is signed that is
    // its largest value, and a test of c <= 127 would never turn false.
    for (char c = 32; c < 127; ++c) {
        std::string text = std::string("a") + c + "b";
        EXPECT_EQ(CheckString(text), listed.find(c) == std::string::npos) << "'" << c << "'";
    }
}

TEST(ExportNames, FilesAreNumberedFromOne) {
    // The folder comes back with its closing slash, and ExportFileName is given it in that form.
    const std::string folder = ExportFolder("/home/user/runs", "run1");
    EXPECT_EQ(folder, "/home/user/runs/run1_images/");
    // The number is as wide as the last step's, but at least two digits: step 1 of 9 gives 01,
    // step 7 of 150 gives 007.
    EXPECT_EQ(ExportFileName(folder, "run1", 1, 9), "/home/user/runs/run1_images/run1_01.png");
    EXPECT_EQ(ExportFileName(folder, "run1", 9, 9), "/home/user/runs/run1_images/run1_09.png");
    EXPECT_EQ(ExportFileName(folder, "run1", 10, 99), "/home/user/runs/run1_images/run1_10.png");
    EXPECT_EQ(ExportFileName(folder, "run1", 7, 150), "/home/user/runs/run1_images/run1_007.png");
    EXPECT_EQ(ExportFileName(folder, "run1", 100, 150), "/home/user/runs/run1_images/run1_100.png");
    EXPECT_EQ(ExportFileName(folder, "run1", 2000, 2000), "/home/user/runs/run1_images/run1_2000.png");
}

// The names of every step sort as the steps do, whatever the run's length.
TEST(ExportNames, StepNamesSortInStepOrder) {
    // These lengths give numbers two, three and four digits wide. Names compare character by
    // character, so without the zeros "run_10" would come before "run_2".
    for (int last : {9, 150, 2000}) {
        std::vector<std::string> names;
        for (int step = 1; step <= last; ++step) names.push_back(ExportFileName("/x/", "run", step, last));
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << last;
    }
}

TEST(ExportNames, StepRangesTable) {
    struct Case {
        const char* text;
        bool ok;
        int first, last, stride;  // the range after parsing (unchanged from 7:9:2 when refused)
    };
    // Nothing after the first colon sets last to 0, which StepsIn takes as the run's last step. A
    // stride left out becomes 1, not the 2 the range held before: "100:" gives 100, 0, 1.
    const Case cases[] = {
        {"1:150", true, 1, 150, 1},   {"10:20:5", true, 10, 20, 5}, {"5:5", true, 5, 5, 1},
        {"100:", true, 100, 0, 1},    {"3::2", true, 3, 0, 2},      {"0:10", false, 7, 9, 2},
        {"10:5", false, 7, 9, 2},     {"1:10:0", false, 7, 9, 2},   {"1", false, 7, 9, 2},
        {"1:2:3:4", false, 7, 9, 2},  {"-1:5", false, 7, 9, 2},     {"a:b", false, 7, 9, 2},
        {"1:9999999999", false, 7, 9, 2}, {"", false, 7, 9, 2},     {" 1:5", false, 7, 9, 2},
    };
    for (const Case& c : cases) {
        // Set afresh for each row, so a refusal that had already stored a part, such as the 10 of
        // "10:5", would show in the checks below.
        StepRange range{7, 9, 2};
        EXPECT_EQ(ParseStepRange(c.text, range), c.ok) << c.text;
        EXPECT_EQ(range.first, c.first) << c.text;
        EXPECT_EQ(range.last, c.last) << c.text;
        EXPECT_EQ(range.stride, c.stride) << c.text;
    }
}

TEST(ExportNames, StepPicturesArePaddedToTheLastStep) {
    // The plain count of digits, without the minimum of two that ExportFileName keeps.
    EXPECT_EQ(StepDigits(9), 1);
    EXPECT_EQ(StepDigits(150), 3);
    EXPECT_EQ(StepDigits(2000), 4);
    // StepPictureName is given the width rather than the last step, and puts the slash after the
    // folder itself.
    EXPECT_EQ(StepPictureName("out", "run", 1, StepDigits(2000)), "out/run_0001.png");
    EXPECT_EQ(StepPictureName("out", "run", 150, StepDigits(150)), "out/run_150.png");
    // The width is a minimum: 12 at width 1 is written whole, not cut.
    EXPECT_EQ(StepPictureName("a/b", "x", 12, 1), "a/b/x_12.png");
}

TEST(ExportNames, ParseNumbersTable) {
    const struct {
        const char* text;
        char separator;
        // The count is exact, so both "1,2" and "1366x768x2" are refused. Both limits are allowed
        // values: 16 and 4096 pass, 15 does not.
        int count, least, most;
        // Empty can stand for refusal because an accepted row always holds count numbers, two or
        // three here.
        std::vector<int> expected;  // empty: refused
    } cases[] = {
        {"1366x768", 'x', 2, 16, 4096, {1366, 768}},
        {"16x4096", 'x', 2, 16, 4096, {16, 4096}},
        {"15x768", 'x', 2, 16, 4096, {}},
        {"4294967312x200", 'x', 2, 16, 4096, {}},  // 2^32 + 16 must not wrap to 16
        {"99999999999999999999999x200", 'x', 2, 16, 4096, {}},
        {"1366x", 'x', 2, 16, 4096, {}},
        {"x768", 'x', 2, 16, 4096, {}},
        {"1366x768x2", 'x', 2, 16, 4096, {}},
        {"+1366x768", 'x', 2, 16, 4096, {}},
        {"1366 x768", 'x', 2, 16, 4096, {}},
        {"", 'x', 2, 16, 4096, {}},
        {"32,85,125", ',', 3, 0, 255, {32, 85, 125}},
        {"0,0,0", ',', 3, 0, 255, {0, 0, 0}},
        {"4294967296,0,0", ',', 3, 0, 255, {}},
        {"-1,0,0", ',', 3, 0, 255, {}},
        {"1,2", ',', 3, 0, 255, {}},
        {"0255,0,0", ',', 3, 0, 255, {255, 0, 0}},
    };
    for (const auto& c : cases) {
        // The 7 must be gone after a success: numbers are not appended to what the list held.
        std::vector<int> out = {7};
        const bool ok = ParseNumbers(c.text, c.separator, c.count, c.least, c.most, out);
        EXPECT_EQ(ok, !c.expected.empty()) << c.text;
        EXPECT_EQ(out, c.expected.empty() ? std::vector<int>{7} : c.expected) << c.text;
    }
}

// Magma temperatures of a comparison, T0:T1:dT either way; anything else leaves the
// list as it was.
TEST(ExportNames, PictureSizesInPixelsOrMillimetres) {
    // Millimetres become pixels as mm / 25.4 * dpi, rounded to the nearest: 160 mm at 300 dpi is
    // 1889.76, so 1890, and 100 mm is 1181.1, so 1181. A size given in pixels ignores the dpi and
    // reports 0 for both millimetre fields.
    const struct {
        const char* text;
        int dpi;
        bool ok;
        int width, height;
        float width_mm, height_mm;
    } cases[] = {
        {"1366x768", 300, true, 1366, 768, 0, 0},
        {"160x100mm", 300, true, 1890, 1181, 160, 100},
        {"84.5x60mm", 600, true, 1996, 1417, 84.5f, 60},
        {"160x100mm", 96, true, 605, 378, 160, 100},
        {"160x100 mm", 300, false, 0, 0, 0, 0}, {"160mmx100mm", 300, false, 0, 0, 0, 0},
        {"-160x100mm", 300, false, 0, 0, 0, 0}, {"1e2x100mm", 300, false, 0, 0, 0, 0},
        {"0x100mm", 300, false, 0, 0, 0, 0},    {"x100mm", 300, false, 0, 0, 0, 0},
        {"1.2.3x100mm", 300, false, 0, 0, 0, 0}, {"160x100cm", 300, false, 0, 0, 0, 0},
        {"mm", 300, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Starting the millimetre fields at 7 shows that a size in pixels resets them to 0.
        PictureSizeAsked size{7, 7, 7, 7};
        EXPECT_EQ(ParsePictureSize(c.text, c.dpi, size), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(size.width, 7) << c.text << ": left as it was";
            // The zeros in a refused row only fill the table; compared with the untouched 7s they
            // would fail.
            continue;
        }
        EXPECT_EQ(size.width, c.width) << c.text;
        EXPECT_EQ(size.height, c.height) << c.text;
        EXPECT_FLOAT_EQ(size.width_mm, c.width_mm) << c.text;
        EXPECT_FLOAT_EQ(size.height_mm, c.height_mm) << c.text;
    }
}

TEST(ExportNames, ParseTemperaturesTable) {
    const struct {
        const char* text;
        bool ok;
        // The direction comes from T0 and T1, while dT must be above 0 either way: 1200:1100:50
        // falls, and a dT of -50 is refused.
        std::vector<double> values;
    } cases[] = {
        {"1200:1100:50", true, {1200, 1150, 1100}},
        {"800:1000:100", true, {800, 900, 1000}},
        {"1000:1000:5", true, {1000}},
        {"1000:975.5:10", true, {1000, 990, 980}},  // up to T1, not past it
        {"1200:1100:0", false, {}},
        {"1200:1100:-50", false, {}},
        {"1200:1100", false, {}},
        {"1200:1100:50:1", false, {}},
        {"a:1100:50", false, {}},
        {"1200: 1100:50", false, {}},
        {"1e9:0:1", false, {}},  // far too many
        {"nan:0:1", false, {}},
    };
    for (const auto& c : cases) {
        std::vector<double> out{-1};
        EXPECT_EQ(ParseTemperatures(c.text, out), c.ok) << c.text;
        // Exact comparison suits these rows, as every expected value is a whole number that a
        // double holds exactly.
        EXPECT_EQ(out, c.ok ? c.values : std::vector<double>{-1}) << c.text;
    }
}

// The steps an export or a render takes from a range: every stride from the first to the
// last (0 or past the end: the run's last), none when the first lies beyond.
TEST(ExportNames, StepsInARange) {
    // {2, 9, 3} stops at 8 because 11 is past 9; {3, 99, 4} in a run of 10 stops at 7 because 11
    // is past the run. The last row has a first step and a stride of 0, which ParseStepRange
    // refuses but a range filled in directly can hold: both count as 1.
    const struct {
        StepRange range;
        int count;
        std::vector<int> steps;
    } cases[] = {{{1, 0, 1}, 4, {1, 2, 3, 4}}, {{2, 9, 3}, 12, {2, 5, 8}}, {{3, 99, 4}, 10, {3, 7}},
                 {{5, 5, 1}, 9, {5}},          {{7, 0, 2}, 6, {}},         {{6, 2, 1}, 9, {}},
                 {{1, 0, 1000000000}, 3, {1}}, {{0, 2, 0}, 5, {1, 2}}};
    for (const auto& c : cases)
        EXPECT_EQ(StepsIn(c.range, c.count), c.steps) << c.range.first << ":" << c.range.last << ":" << c.range.stride;
}

TEST(RunNames, SameFileNamesAreToldApartByTheFewestFolders) {
    struct Case {
        std::vector<std::string> paths, names;
    };
    // Names keep the order of the paths, and each path takes only the folders it needs itself:
    // "other.xlsx" stays bare beside "r1/out.xlsx". In the row read from the root, "a/out.xlsx"
    // ends both paths, so one folder is not enough.
    const Case cases[] = {
        {{"/d/a.xlsx", "/d/b.xlsx"}, {"a.xlsx", "b.xlsx"}},
        {{"/d/r1/out.xlsx", "/d/r2/out.xlsx", "/d/r2/other.xlsx"}, {"r1/out.xlsx", "r2/out.xlsx", "other.xlsx"}},
        // Told apart only two folders up; the third differs from each in one.
        {{"/p/x/run/out.xlsx", "/p/y/run/out.xlsx", "/p/y/z/out.xlsx"},
         {"x/run/out.xlsx", "y/run/out.xlsx", "z/out.xlsx"}},
        // Every folder needed: the whole path, read from the root.
        {{"/a/out.xlsx", "/b/a/out.xlsx"}, {"/a/out.xlsx", "/b/a/out.xlsx"}},
        {{"/only/one.xlsx"}, {"one.xlsx"}},
        {{}, {}},
    };
    // One row has no paths, so the message must not read paths[0] without asking first.
    for (const Case& c : cases) EXPECT_EQ(NamesApart(c.paths), c.names) << (c.paths.empty() ? "" : c.paths[0]);
}

TEST(RunNames, OutputStemsHoldNoCharacterAFileNameMayNot) {
    // Labels such as "r1/out.xlsx" keep their folder in the stem, so runs with the same file name
    // get different stems. Only the last extension goes, in capitals too: "a.b.xlsx" gives "a.b".
    // Spaces stay.
    const std::pair<const char*, const char*> cases[] = {
        {"out.xlsx", "out"}, {"r1/out.xlsx", "r1_out"}, {"/a/out.xlsx", "_a_out"}, {"basalt: run 2", "basalt_ run 2"},
        {"run.XLSM", "run"}, {"a.b.xlsx", "a.b"},      {"line\nbreak", "line_break"},
    };
    for (const auto& [name, stem] : cases) EXPECT_EQ(OutputStem(name), stem) << name;
}
