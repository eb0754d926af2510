// Finding the font wherever the programs are installed.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "fixture.h"
#include "program_files.h"

TEST(ProgramFiles, FontLookedForInDebianThenBesideTheProgram) {
    const std::vector<std::string> with_folder = FontCandidates("/opt/varnok/bin");
    // Two system places come first, then two derived from the program's folder; the checks by
    // index below depend on that order.
    ASSERT_EQ(with_folder.size(), 4u);
    EXPECT_EQ(with_folder[0], "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
    EXPECT_EQ(with_folder[2], "/opt/varnok/bin/LiberationSans-Regular.ttf");
    EXPECT_EQ(with_folder[3], "/opt/varnok/bin/../share/varnok-visualizer/LiberationSans-Regular.ttf");
    // Without a program folder only the system's places are tried, never the working directory.
    for (const std::string& path : FontCandidates("")) EXPECT_EQ(path.front(), '/') << path;
}

TEST(ProgramFiles, FirstReadableRegularFileWins) {
    fixture::TempDir dir;
    const std::string missing = dir.File("missing.ttf"), folder = dir.File("folder.ttf"), fifo = dir.File("fifo.ttf"),
                      a = dir.File("a.ttf"), b = dir.File("b.ttf");
    // The folder and the FIFO carry the font's extension, so they can be told from a font by their
    // file type but not by their name.
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // The unnamed stream is destroyed at the end of the statement, which closes the file, so its
    // content is written before the search runs.
    std::ofstream(a) << "font";
    std::ofstream(b) << "font";
    struct Case {
        std::vector<std::string> candidates;
        std::string found;
    };
    const Case cases[] = {
        {{}, ""},
        {{missing}, ""},
        {{missing, folder, fifo}, ""},  // a folder or a FIFO (which would block) is no font
        {{missing, folder, fifo, b, a}, b},
        {{a, b}, a},
    };
    // The number of candidates differs from case to case, so printing it names the case that
    // failed.
    for (const Case& c : cases) EXPECT_EQ(FirstReadableFile(c.candidates), c.found) << c.candidates.size();
}

// Looks for the test's own executable in the folder found, so the test program has to be built
// under the name unit-tests.
TEST(ProgramFiles, ProgramFolderHoldsThisTest) {
    const std::string folder = ProgramFolder();
    struct stat info {};
    ASSERT_EQ(stat((folder + "/unit-tests").c_str(), &info), 0) << folder;
}
