// Writing a whole file onto whatever stands at its name: only a regular file (or nothing)
// is replaced; a link is followed, a pipe or a device written straight through, anything
// else refused with a message; the replaced file's permissions are kept; a long name still
// gets a temporary of its own.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "fixture.h"
#include "pending_file.h"

namespace {
// Reads in binary so the bytes compare exactly, and follows links. A file that cannot be opened
// gives an empty string, which then fails the comparison with the expected text.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
// With follow false the link itself is examined, not its target. The struct starts zeroed, so
// after a failed call the mode is 0 and the file type tests on it are false.
mode_t ModeOf(const std::string& path, bool follow = true) {
    struct stat info {};
    (follow ? stat(path.c_str(), &info) : lstat(path.c_str(), &info));
    return info.st_mode;
}
// Everything left in the folder but `keep`: no temporary stays behind.
std::vector<std::string> Leftovers(const fixture::TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        // Only names with a leading dot count as temporaries, so out.csv and the link targets
        // real.csv, new.csv and b.csv are passed over.
        if (name[0] == '.') names.push_back(name);
    }
    return names;
}
}  // namespace

TEST(PendingFile, WhatEachDestinationGets) {
    const std::string text = "step,T\n1,1200\n";
    // One destination: make puts it at the path before the write, check looks at what stands there
    // afterwards. Both also get the folder, for cases that need a second file.
    struct Case {
        const char* what;
        std::function<void(const std::string& path, fixture::TempDir& dir)> make;
        bool written;         // WriteWhole's result
        std::string why;      // its reason when refused
        std::function<void(const std::string& path, fixture::TempDir& dir)> check;
    };
    // Shared by the pipe case's two lambdas through capture by reference: make opens it, check
    // reads from it and closes it.
    int reader = -1;  // the reading end of the pipe that has one
    const Case cases[] = {
        {"nothing there", [](const std::string&, fixture::TempDir&) {}, true, "",
         [&](const std::string& p, fixture::TempDir&) { EXPECT_EQ(Read(p), text); }},
        {"a private regular file keeps its mode",
         [](const std::string& p, fixture::TempDir&) {
             std::ofstream(p) << "old";
             chmod(p.c_str(), 0600);
         },
         true, "",
         [&](const std::string& p, fixture::TempDir&) {
             EXPECT_EQ(Read(p), text);
             // The mask drops the file type bits and keeps the permission and set-id bits.
             EXPECT_EQ(ModeOf(p) & 07777, 0600u);
         }},
        {"a link is followed and stays a link",
         [](const std::string& p, fixture::TempDir& dir) {
             std::ofstream(dir.File("real.csv")) << "old";
             symlink(dir.File("real.csv").c_str(), p.c_str());
         },
         true, "",
         [&](const std::string& p, fixture::TempDir& dir) {
             // Examined without following: had the write replaced the link, a regular file would
             // stand here and real.csv would still hold "old".
             EXPECT_TRUE(S_ISLNK(ModeOf(p, false)));
             EXPECT_EQ(Read(dir.File("real.csv")), text);
         }},
        {"a dangling link makes its file",
         [](const std::string& p, fixture::TempDir& dir) { symlink(dir.File("new.csv").c_str(), p.c_str()); }, true, "",
         [&](const std::string& p, fixture::TempDir& dir) {
             EXPECT_TRUE(S_ISLNK(ModeOf(p, false)));
             EXPECT_EQ(Read(dir.File("new.csv")), text);
         }},
        {"a link loop is refused",
         [](const std::string& p, fixture::TempDir& dir) {
             // The two links point at each other, out.csv to b.csv and back, so resolving the path
             // never ends at a file.
             symlink(dir.File("b.csv").c_str(), p.c_str());
             symlink(p.c_str(), dir.File("b.csv").c_str());
         },
         false, "Too many levels of symbolic links",
         [&](const std::string& p, fixture::TempDir&) { EXPECT_TRUE(S_ISLNK(ModeOf(p, false))); }},
        {"a pipe that a program reads is written through",
         [&](const std::string& p, fixture::TempDir&) {
             mkfifo(p.c_str(), 0644);
             // The reader has to be open before the write, or this would be the refused case
             // below. O_NONBLOCK lets the open return at once; a plain open would wait for a
             // writer that only comes later in this same thread.
             reader = open(p.c_str(), O_RDONLY | O_NONBLOCK);
         },
         true, "",
         [&](const std::string& p, fixture::TempDir&) {
             EXPECT_TRUE(S_ISFIFO(ModeOf(p)));
             char buffer[64] = {};
             // The 14 bytes of text wait in the pipe's buffer after the writer is done, and one
             // read into 64 bytes takes them all.
             const ssize_t n = read(reader, buffer, sizeof buffer);
             // A failed read gives -1, which would turn into a huge length when cast; clamping to
             // 0 makes it a plain mismatch.
             EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0))), text);
             close(reader);
         }},
        {"a pipe nobody reads is refused, not waited on",
         [](const std::string& p, fixture::TempDir&) { mkfifo(p.c_str(), 0644); }, false, "a pipe that no program reads",
         [&](const std::string& p, fixture::TempDir&) { EXPECT_TRUE(S_ISFIFO(ModeOf(p))); }},
        {"a socket is refused",
         [](const std::string& p, fixture::TempDir&) {
             const int s = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", p.c_str());
             // Binding creates the socket's entry at the path, and that entry stays after the
             // descriptor is closed, so the write meets a socket no program listens on.
             bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
             close(s);
         },
         false, "not a regular file", [&](const std::string& p, fixture::TempDir&) { EXPECT_TRUE(S_ISSOCK(ModeOf(p))); }},
        {"a folder is refused", [](const std::string& p, fixture::TempDir&) { std::filesystem::create_directory(p); },
         false, "Is a directory",
         [&](const std::string& p, fixture::TempDir&) { EXPECT_TRUE(std::filesystem::is_directory(p)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case, so nothing one case makes can stand in the way of the
        // next.
        fixture::TempDir dir;
        const std::string path = dir.File("out.csv");
        c.make(path, dir);
        std::string placed, why;
        EXPECT_EQ(WriteWhole(path, text.data(), text.size(), false, placed, why), c.written) << why;
        // Checked for successes too: a write that works must leave the reason empty.
        EXPECT_EQ(why, c.why);
        c.check(path, dir);
        // Holds for refused writes as well as for completed ones.
        EXPECT_TRUE(Leftovers(dir).empty()) << "a temporary stayed behind";
    }
}

// A device made where the test may (as root): written through, never replaced; one that
// is full says so.
TEST(PendingFile, DevicesAreWrittenThroughNeverReplaced) {
    fixture::TempDir dir;
    const std::string null_path = dir.File("null.csv"), full_path = dir.File("full.csv");
    // On Linux, character device 1:3 is the null device and 1:7 the full one, where every write
    // fails with ENOSPC. Without the right to make devices the test is skipped, not failed.
    if (mknod(null_path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        mknod(full_path.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "devices cannot be made here";
    std::string placed, why;
    EXPECT_TRUE(WriteWhole(null_path, "abc", 3, false, placed, why)) << why;
    EXPECT_EQ(placed, null_path);
    // A write that renamed a temporary over the path would leave a regular file here instead of
    // the device.
    EXPECT_TRUE(S_ISCHR(ModeOf(null_path)));
    EXPECT_FALSE(WriteWhole(full_path, "abc", 3, true, placed, why));
    EXPECT_EQ(why, "No space left on device");
    EXPECT_TRUE(S_ISCHR(ModeOf(full_path)));
}

// Linux file systems commonly allow 255 bytes in a name. A temporary named by adding 8 bytes to
// this one would need 262 and could not be created, yet the write has to succeed.
TEST(PendingFile, ANameNearTheLimitStillGetsATemporary) {
    fixture::TempDir dir;
    const std::string name = std::string(250, 'r') + ".csv";  // 254 bytes: legal, but not with 8 more
    std::string placed, why;
    ASSERT_TRUE(WriteWhole(dir.File(name), "x", 1, false, placed, why)) << why;
    EXPECT_EQ(Read(dir.File(name)), "x");
    EXPECT_TRUE(Leftovers(dir).empty());
}
