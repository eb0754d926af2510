// Following a rewritten workbook: a change is read once the file has been still for a
// moment, never while it is still being written, and never twice.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "file_watch.h"

namespace {
FileStamp Stamp(std::int64_t modified, std::uintmax_t size) { return {true, modified, size, ""}; }
}  // namespace

TEST(FileWatch, ReadsAChangeOnceTheFileHasBeenStill) {
    struct Seen {
        double now;
        FileStamp stamp;
        bool due;
    };
    const FileStamp a = Stamp(100, 10), b = Stamp(200, 20), c = Stamp(300, 30);
    const struct {
        const char* what;
        std::vector<Seen> seen;
    } cases[] = {
        {"unchanged", {{0, a, false}, {1, a, false}, {5, a, false}}},
        {"changed, then still for a second", {{0, b, false}, {0.5, b, false}, {1.0, b, true}}},
        {"still being written", {{0, b, false}, {0.9, c, false}, {1.5, c, false}, {2.0, c, true}}},
        {"written back as it was", {{0, b, false}, {0.5, a, false}, {3, a, false}}},
        {"removed", {{0, FileStamp{}, false}, {5, FileStamp{}, false}}},
        {"removed, then written again", {{0, FileStamp{}, false}, {2, b, false}, {3, b, true}}},
    };
    for (const auto& test : cases) {
        FileWatch watch;
        watch.ReadAt(a);
        for (const Seen& s : test.seen) EXPECT_EQ(watch.Due(s.stamp, s.now), s.due) << test.what << " at " << s.now;
    }
}

TEST(FileWatch, AReadOrAFailedReadIsNotRepeated) {
    FileWatch watch;
    watch.ReadAt(Stamp(1, 1));
    EXPECT_FALSE(watch.Due(Stamp(2, 2), 0));
    ASSERT_TRUE(watch.Due(Stamp(2, 2), 2));
    // Whether reading it then worked or not, the same file is not read again.
    watch.ReadAt(Stamp(2, 2));
    EXPECT_FALSE(watch.Due(Stamp(2, 2), 10));
    EXPECT_FALSE(watch.Due(Stamp(3, 3), 10));
    EXPECT_TRUE(watch.Due(Stamp(3, 3), 11));
}

TEST(FileWatch, StampsFollowTheFile) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "varnok_file_watch_test.xlsx";
    std::filesystem::remove(path);
    EXPECT_FALSE(StampOf(path.string()).exists);
    std::ofstream(path) << "one";
    const FileStamp first = StampOf(path.string());
    EXPECT_TRUE(first.exists);
    EXPECT_EQ(first.size, 3u);
    std::ofstream(path) << "three";
    EXPECT_NE(StampOf(path.string()), first);
    // A folder is not a file to read.
    EXPECT_FALSE(StampOf(path.parent_path().string()).exists);
    std::filesystem::remove(path);
}

// A file that was read and then is gone, or replaced by what is no file to read, is said
// once, with why, after it has stayed so for a moment; and again after a read of it.
TEST(FileWatch, ALostFileIsSaidOnceWithWhy) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "varnok_file_watch_lost";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "run.xlsx").string();
    const struct {
        const char* why;
        std::function<void()> replace;
    } cases[] = {
        {"is gone", [&] {}},
        {"is now a folder", [&] { std::filesystem::create_directory(path); }},
        {"is no longer a regular file", [&] { mkfifo(path.c_str(), 0644); }},
        {"is a loop of links",
         [&] {
             std::filesystem::create_symlink(dir / "b", path);
             std::filesystem::create_symlink(path, dir / "b");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(path) << "run";
        FileWatch watch;
        watch.ReadAt(StampOf(path));
        std::filesystem::remove(path);
        c.replace();
        const FileStamp lost = StampOf(path);
        EXPECT_FALSE(lost.exists);
        EXPECT_EQ(lost.why, c.why);
        EXPECT_FALSE(watch.Due(lost, 0));
        EXPECT_FALSE(watch.Lost(lost, 0.5)) << "said before it was gone a moment";
        EXPECT_FALSE(watch.Due(lost, 1.5));
        EXPECT_TRUE(watch.Lost(lost, 1.5));
        EXPECT_FALSE(watch.Lost(lost, 9)) << "said twice";
    }
    std::filesystem::remove_all(dir);
}
