// Names of the step-image export.

#include <gtest/gtest.h>

#include "export_names.h"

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
        std::string text = c.name;
        EXPECT_EQ(CheckString(text), c.ok) << c.name;
        EXPECT_EQ(text, c.after) << c.name;
    }
    // The characters the dialog names are exactly those refused: every other printable
    // character passes.
    const std::string listed = ILLEGAL_CHARS;
    for (char c = 32; c < 127; ++c) {
        std::string text = std::string("a") + c + "b";
        EXPECT_EQ(CheckString(text), listed.find(c) == std::string::npos) << "'" << c << "'";
    }
}

TEST(ExportNames, FilesAreNumberedFromOne) {
    const std::string folder = ExportFolder("/home/user/runs", "run1");
    EXPECT_EQ(folder, "/home/user/runs/run1_images/");
    EXPECT_EQ(ExportFileName(folder, "run1", 1), "/home/user/runs/run1_images/run1_01.png");
    EXPECT_EQ(ExportFileName(folder, "run1", 9), "/home/user/runs/run1_images/run1_09.png");
    EXPECT_EQ(ExportFileName(folder, "run1", 10), "/home/user/runs/run1_images/run1_10.png");
    EXPECT_EQ(ExportFileName(folder, "run1", 100), "/home/user/runs/run1_images/run1_100.png");
}
