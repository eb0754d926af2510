// Event log entries, the workbook folder scan and the phase colour table.

#include <gtest/gtest.h>

#include <vector>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "event_log.h"
#include "fixture.h"
#include "folder_scan.h"
#include "phase_colors.h"
#include "run_loader.h"

TEST(EventLog, EntryTextPerSeverity) {
    struct Case {
        Severity severity;
        const char* message;
        const char* expected_tail;
    };
    const Case cases[] = {
        {Info, "loaded", ": loaded"},
        {Caution, "x", ": (CAUTION) x"},
        {Warning, "\nline two", ": (WARNING) \nline two"},
        {CriticalError, "", ": (CRITICAL ERROR) "},
    };
    Elog event_log;
    const auto& log = event_log.GetLog();
    const std::size_t mark = log.size();
    for (const Case& c : cases) event_log.AddLog(c.message, c.severity);
    ASSERT_EQ(log.size(), mark + std::size(cases));
    // "Www Mmm dd hh:mm:ss yyyy"
    auto is_stamp = [](const std::string& t) {
        const std::string days = "SunMonTueWedThuFriSat", months = "JanFebMarAprMayJunJulAugSepOctNovDec";
        auto digits = [&](std::size_t at, std::size_t n) {
            for (std::size_t i = at; i < at + n; ++i)
                if (t[i] < '0' || t[i] > '9') return false;
            return true;
        };
        return t.size() == 24 && days.find(t.substr(0, 3)) % 3 == 0 && days.find(t.substr(0, 3)) != std::string::npos &&
               months.find(t.substr(4, 3)) % 3 == 0 && months.find(t.substr(4, 3)) != std::string::npos &&
               t[3] == ' ' && t[7] == ' ' && digits(8, 2) && t[10] == ' ' && digits(11, 2) && t[13] == ':' &&
               digits(14, 2) && t[16] == ':' && digits(17, 2) && t[19] == ' ' && digits(20, 4);
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string text = Elog::Format(log[mark + i]);
        EXPECT_EQ(log[mark + i].severity, cases[i].severity);
        EXPECT_EQ(log[mark + i].text, cases[i].message);
        ASSERT_GE(text.size(), 24u);
        EXPECT_TRUE(is_stamp(text.substr(0, 24))) << text;
        EXPECT_EQ(text.substr(24), cases[i].expected_tail);
    }
    EXPECT_STREQ(Elog::Prefix(static_cast<Severity>(7)), "");
}

TEST(EventLog, TimeStampHasTheFixedCtimeForm) {
    const char* old = std::getenv("TZ");
    std::string saved = old ? old : "";
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(Elog::TimeStamp(0), "Thu Jan 01 00:00:00 1970");
    EXPECT_EQ(Elog::TimeStamp(1797132120), "Sun Dec 13 03:22:00 2026");
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST(FolderScan, ListsWorkbooksWithoutLockFiles) {
    fixture::TempDir dir;
    for (const char* name : {"a.xlsx", "B.XLSX", ".~lock.a.xlsx#", "~$a.xlsx", "notes.txt", "run.xlsx.old", "run.Xlsx"})
        std::ofstream(dir.File(name)) << "x";
    std::filesystem::create_directory(dir.File("data.xlsx"));
    auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(sorted(ScanWorkbookFolder(dir.path(), true)),
              (std::vector<std::string>{"B.XLSX", "a.xlsx", "data.xlsx", "run.xlsx.old"}));
    // The Load tab's rescan keeps owner files.
    EXPECT_EQ(sorted(ScanWorkbookFolder(dir.path(), false)),
              (std::vector<std::string>{"B.XLSX", "a.xlsx", "data.xlsx", "run.xlsx.old", "~$a.xlsx"}));
    EXPECT_TRUE(ScanWorkbookFolder(dir.File("missing"), true).empty());
}

TEST(Colors, TableLookupsAndFallback) {
    fixture::Model reader;
    EXPECT_EQ(reader.colors.table.size(), BuiltInColors().size());
    EXPECT_EQ(reader.colors.Get("olivine {1}"), glm::vec4(0, 131 / 255.0f, 0, 1));
    EXPECT_EQ(reader.colors.Get("melt {1}"), glm::vec4(224 / 255.0f, 138 / 255.0f, 56 / 255.0f, 1));
    EXPECT_EQ(reader.colors.Get("quartz {1}"), glm::vec4(0.95f, 0.95f, 0.95f, 1));
    EXPECT_EQ(reader.colors.Get("generic melt"), glm::vec4(190 / 255.0f, 155 / 255.0f, 105 / 255.0f, 1));
    // A miss is said once per phase and load, not at every lookup (every frame).
    for (int twice = 0; twice < 2; ++twice)
        EXPECT_EQ(reader.colors.Get("Olivine {1}"), glm::vec4(0.2f, 0.55f, 0.95f, 1.0f));
    const std::vector<LogMessage> said = reader.colors.TakeMessages();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].severity, Caution);
    EXPECT_EQ(said[0].text, "Mineral Olivine {1} not found.");
    EXPECT_TRUE(reader.colors.TakeMessages().empty()) << "said twice";
    reader.colors.AddPhasesOf(::Run());  // a load that failed: nothing new
    reader.colors.Get("Olivine {1}");
    EXPECT_TRUE(reader.colors.TakeMessages().empty());
    // PopulateColors never replaces an entry.
    reader.colors.table["olivine {1}"] = glm::vec4(1, 1, 1, 1);
    EXPECT_EQ(reader.colors.Get("olivine {1}"), glm::vec4(1, 1, 1, 1));
}

// New phases get opaque colours within range, and different phases different ones.
TEST(Colors, RandomColoursAreOpaqueAndDistinct) {
    std::srand(1);
    std::vector<glm::vec4> seen;
    for (int i = 0; i < 50; ++i) {
        const glm::vec4 c = PhaseColors::RandomColor();
        EXPECT_EQ(c.a, 1.0f);
        for (float v : {c.r, c.g, c.b}) EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << v;
        for (const glm::vec4& other : seen) EXPECT_NE(c, other);
        seen.push_back(c);
    }
}

TEST(Colors, NewPhasesKeepTheirRandomColourAcrossLoads) {
    fixture::TempDir dir;
    fixture::Model reader;
    xlsxw::RowSpec header = fixture::Header();
    header.cells[25].text = "Temperature Step rutile {1}";
    header.cells[26].text = "Temperature Step Total rutile {1}";
    header.cells[29].text = "Recharge Mass zircon {1}";
    fixture::Data rfc = fixture::Plain(4, "RFC");
    fixture::Write(dir.File("a.xlsx"), {header, fixture::Row(rfc), fixture::Row(fixture::Plain(6, "FC"))});
    ASSERT_TRUE(reader.Load(dir.File("a.xlsx")));
    ASSERT_EQ(reader.colors.table.count("rutile {1}"), 1u);
    EXPECT_EQ(reader.colors.table.count("zircon {1}"), 0u);  // recharge phases get no random colour
    reader.colors.TakeMessages();
    glm::vec4 first = reader.colors.Get("rutile {1}");
    EXPECT_TRUE(reader.colors.TakeMessages().empty());
    EXPECT_EQ(first.a, 1.0f);
    fixture::Write(dir.File("b.xlsx"), {fixture::Header(), fixture::Row(fixture::Plain(4, "FC"))});
    ASSERT_TRUE(reader.Load(dir.File("b.xlsx")));
    ASSERT_FALSE(reader.Load(dir.File("missing.xlsx")));
    EXPECT_EQ(reader.colors.Get("rutile {1}"), first);
}

// The "Open" browser's listing: folders first, then workbooks, each by name; other
// files, hidden entries and lock files left out; an unreadable folder says why.
TEST(FolderScan, BrowserListing) {
    fixture::TempDir dir;
    std::filesystem::create_directories(dir.File("zeta"));
    std::filesystem::create_directories(dir.File("alpha"));
    std::filesystem::create_directories(dir.File(".hidden"));
    for (const char* f : {"b.xlsx", "A.XLSX", "notes.txt", ".~lock.b.xlsx#", "~$b.xlsx", "c.xlsx.bak"})
        std::ofstream(dir.File(f)) << "x";
    std::string error;
    const auto entries = ListFolder(dir.path(), error);
    EXPECT_TRUE(error.empty());
    std::vector<std::string> names;
    for (const FolderEntry& e : entries) names.push_back(e.name + (e.folder ? "/" : ""));
    EXPECT_EQ(names, (std::vector<std::string>{"alpha/", "zeta/", "A.XLSX", "b.xlsx"}));
    EXPECT_TRUE(ListFolder(dir.File("missing"), error).empty());
    EXPECT_FALSE(error.empty());
}
