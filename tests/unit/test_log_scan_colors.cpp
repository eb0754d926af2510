// Event log entries, the workbook folder scan and the phase colour table.

#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include <glm/glm.hpp>

#include "event_log.h"
#include "fixture.h"
#include "folder_scan.h"
#include "phase_colors.h"
#include "run_loader.h"

// Pins down the event log's text and time format, the names two folder listings return, and the
// colour a phase name gets. The folder tests create real entries in a temporary directory and sort
// the result first only where the function's own order is not under test. The colour tests follow
// one chain of lookup: a chosen colour, then the table that starts from the built-in list and
// grows with loads, then a colour derived from the name alone. The time zone test changes the
// process environment, so it has to put it back before it ends.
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
    // Bound once and read again after the adds: the size check below holds only if GetLog hands
    // out the live log and not a copy.
    const auto& log = event_log.GetLog();
    // The log may already hold entries, so the checks count from this mark: case i is entry mark +
    // i.
    const std::size_t mark = log.size();
    for (const Case& c : cases) event_log.AddLog(c.message, c.severity);
    ASSERT_EQ(log.size(), mark + std::size(cases));
    // "Www Mmm dd hh:mm:ss yyyy"
    auto is_stamp = [](const std::string& t) {
        // Names are packed in threes, so a whole name is found at a multiple of 3: "Tue" at 6
        // passes, "unM" at 1 does not.
        const std::string days = "SunMonTueWedThuFriSat", months = "JanFebMarAprMayJunJulAugSepOctNovDec";
        auto digits = [&](std::size_t at, std::size_t n) {
            for (std::size_t i = at; i < at + n; ++i)
                if (t[i] < '0' || t[i] > '9') return false;
            return true;
        };
        // The length test comes first because the later substr and index calls rely on 24
        // characters. The npos tests are needed as well: for a 64-bit size_t, npos is itself
        // divisible by 3 and would pass the remainder test. A day of the month padded with a space
        // fails, since both places must be digits.
        return t.size() == 24 && days.find(t.substr(0, 3)) % 3 == 0 && days.find(t.substr(0, 3)) != std::string::npos &&
               months.find(t.substr(4, 3)) % 3 == 0 && months.find(t.substr(4, 3)) != std::string::npos &&
               t[3] == ' ' && t[7] == ' ' && digits(8, 2) && t[10] == ' ' && digits(11, 2) && t[13] == ':' &&
               digits(14, 2) && t[16] == ':' && digits(17, 2) && t[19] == ' ' && digits(20, 4);
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string text = Elog::Format(log[mark + i]);
        EXPECT_EQ(log[mark + i].severity, cases[i].severity);
        EXPECT_EQ(log[mark + i].text, cases[i].message);
        // Stops the test here on a short text, because substr(24) throws when the string has fewer
        // than 24 characters.
        ASSERT_GE(text.size(), 24u);
        EXPECT_TRUE(is_stamp(text.substr(0, 24))) << text;
        EXPECT_EQ(text.substr(24), cases[i].expected_tail);
    }
    EXPECT_STREQ(Elog::Prefix(static_cast<Severity>(7)), "");
}

TEST(EventLog, TimeStampHasTheFixedCtimeForm) {
    const char* old = std::getenv("TZ");
    // Copied before setenv, which may invalidate the pointer getenv returned; afterwards old
    // serves only to tell whether TZ was set.
    std::string saved = old ? old : "";
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the new TZ; the second call, after the restore, does the same
    // for the tests that follow.
    tzset();
    EXPECT_EQ(Elog::TimeStamp(0), "Thu Jan 01 00:00:00 1970");
    // 1797132120 s is 20800 whole days and 12120 s, which is 03:22:00. 20800 leaves 3 when divided
    // by 7, so the weekday is three after Thursday: Sunday.
    EXPECT_EQ(Elog::TimeStamp(1797132120), "Sun Dec 13 03:22:00 2026");
    // Reached even when a check above fails, since EXPECT does not return from the test. An unset
    // TZ is unset again rather than left empty.
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST(FolderScan, ListsWorkbooksWithoutLockFiles) {
    fixture::TempDir dir;
    for (const char* name : {"a.xlsx", "B.XLSX", ".~lock.a.xlsx#", "~$a.xlsx", "notes.txt", "run.xlsx.old", "run.Xlsx"})
        std::ofstream(dir.File(name)) << "x";
    // A folder with a workbook's name is listed like a file by this scan.
    std::filesystem::create_directory(dir.File("data.xlsx"));
    auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    // "run.xlsx.old" is listed, so the extension need not end the name, while the mixed-case
    // "run.Xlsx" is not. Sorting is by byte, which puts capitals before small letters and "~"
    // last.
    EXPECT_EQ(sorted(ScanWorkbookFolder(dir.path(), true)),
              (std::vector<std::string>{"B.XLSX", "a.xlsx", "data.xlsx", "run.xlsx.old"}));
    // The Load tab's rescan keeps owner files.
    EXPECT_EQ(sorted(ScanWorkbookFolder(dir.path(), false)),
              (std::vector<std::string>{"B.XLSX", "a.xlsx", "data.xlsx", "run.xlsx.old", "~$a.xlsx"}));
    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(ScanWorkbookFolder(dir.File("missing"), true).empty());
}

TEST(Colors, TableLookupsAndMisses) {
    fixture::Model reader;
    EXPECT_EQ(reader.colors.table.size(), BuiltInColors().size());
    EXPECT_EQ(reader.colors.Get("olivine {1}"), glm::vec4(0, 131 / 255.0f, 0, 1));
    EXPECT_EQ(reader.colors.Get("melt {1}"), glm::vec4(224 / 255.0f, 138 / 255.0f, 56 / 255.0f, 1));
    EXPECT_EQ(reader.colors.Get("quartz {1}"), glm::vec4(0.95f, 0.95f, 0.95f, 1));
    EXPECT_EQ(reader.colors.Get("generic melt"), glm::vec4(190 / 255.0f, 155 / 255.0f, 105 / 255.0f, 1));
    // A miss gets the name's derived colour, at every lookup the same.
    for (int twice = 0; twice < 2; ++twice) EXPECT_EQ(reader.colors.Get("Olivine {1}"), DerivedColour("Olivine {1}"));
    std::vector<LogMessage> said;
    // The leading :: is needed: gtest's Test class has a member function Run, which would hide the
    // global type inside a test body.
    reader.colors.AddPhasesOf(::Run(), said);  // a load that failed: nothing new
    EXPECT_TRUE(said.empty());
    // Also shows that the missed lookups of "Olivine {1}" above added nothing to the table.
    EXPECT_EQ(reader.colors.table.size(), BuiltInColors().size());
}

// A chosen colour comes before the table's and the derived one, and is given back when
// the choice is dropped.
TEST(Colors, ChosenColoursComeFirst) {
    PhaseColors colors;
    // Choose reports whether the choice changed, so an empty choice on a fresh object returns
    // false.
    EXPECT_FALSE(colors.Choose({}));
    ASSERT_TRUE(colors.Choose({{"olivine {1}", {1, 0, 1}}, {"titanite {1}", {0, 0, 1}}}));
    EXPECT_EQ(colors.Get("olivine {1}"), glm::vec4(1, 0, 1, 1));
    EXPECT_EQ(colors.Get("titanite {1}"), glm::vec4(0, 0, 1, 1));
    // Default passes over the choice: Get gives (1, 0, 1) at this point, Default still the table's
    // green.
    EXPECT_EQ(colors.Default("olivine {1}"), glm::vec4(0, 131 / 255.0f, 0, 1));
    EXPECT_FALSE(colors.Choose({{"olivine {1}", {1, 0, 1}}, {"titanite {1}", {0, 0, 1}}})) << "the same choice again";
    ASSERT_TRUE(colors.Choose({}));
    EXPECT_EQ(colors.Get("olivine {1}"), glm::vec4(0, 131 / 255.0f, 0, 1));
    EXPECT_EQ(colors.Get("titanite {1}"), DerivedColour("titanite {1}"));
}

// Different phases of the table are told apart: only the numbered variants of one phase
// ("olivine {1}", "olivine {2}") and the fluid's two names share a colour.
TEST(Colors, TablePhasesAreDistinct) {
    auto base = [](std::string name) {
        // Cuts the variant number: "olivine {1}" and "olivine {2}" both become "olivine", and a
        // name without " {" stays whole.
        const std::size_t brace = name.find(" {");
        return brace == std::string::npos ? name : name.substr(0, brace);
    };
    const auto& table = BuiltInColors();
    for (std::size_t i = 0; i < table.size(); ++i)
        for (std::size_t j = i + 1; j < table.size(); ++j) {
            // Variants of one phase may share a colour, so a pair with equal base names is not
            // measured.
            if (base(table[i].first) == base(table[j].first)) continue;
            EXPECT_GE(DeltaE(table[i].second, table[j].second), 8.0f) << table[i].first << " / " << table[j].first;
        }
    EXPECT_GT(DeltaE(PhaseColors().Get("biotite {1}"), PhaseColors().Get("garnet {1}")), 30.0f);
}

// Phases the table lacks: the colour is the name's alone (whatever was loaded before, in
// any program: the values are fixed), apart from the table's colours and from each other.
TEST(Colors, DerivedColoursAreFixedAndApart) {
    const struct {
        const char* name;
        int r, g, b;
    } fixed[] = {{"titanite {1}", 99, 182, 236}, {"rutile {1}", 130, 59, 144}, {"zircon {1}", 103, 185, 54}};
    for (const auto& f : fixed) {
        const glm::vec4 c = DerivedColour(f.name);
        // Compared as rounded bytes: a channel that comes back from the float division as 98.99999
        // counts as 99, where plain truncation would give 98.
        EXPECT_EQ(glm::ivec3(glm::round(glm::vec3(c) * 255.0f)), glm::ivec3(f.r, f.g, f.b)) << f.name;
    }
    const std::vector<std::string> names = {"titanite {1}",   "rutile {1}",    "zircon {1}",    "ilmenite {1}",
                                            "magnetite {1}",  "cordierite {1}", "sapphirine {1}", "epidote {1}",
                                            "hematite {1}",   "pyrrhotite {1}", "staurolite {1}", "kyanite {1}"};
    // This object has already looked up other phases; its answers must equal those of a fresh one,
    // so a colour cannot depend on the order of lookups.
    PhaseColors after_others;
    after_others.Get("zircon {1}");
    after_others.Get("pyrrhotite {1}");
    for (std::size_t i = 0; i < names.size(); ++i) {
        const glm::vec4 c = DerivedColour(names[i]);
        EXPECT_EQ(c.a, 1.0f);
        EXPECT_EQ(PhaseColors().Get(names[i]), c);
        EXPECT_EQ(after_others.Get(names[i]), c);
        for (const auto& entry : BuiltInColors()) EXPECT_GE(DeltaE(c, entry.second), kDerivedApart) << names[i] << " / " << entry.first;
        // With j below i each pair of names is measured once, 66 pairs for the 12 names.
        for (std::size_t j = 0; j < i; ++j) EXPECT_GE(DeltaE(c, DerivedColour(names[j])), 8.0f) << names[i] << " / " << names[j];
    }
}

// Loads a workbook with two phases of its own, then one with the plain header, then a missing one,
// and expects the colours to stay put throughout.
TEST(Colors, NewPhasesKeepTheirColourAcrossLoads) {
    fixture::TempDir dir;
    fixture::Model reader;
    // A separate copy is edited, so the second workbook can be written with the unchanged header.
    xlsxw::RowSpec header = fixture::Header();
    header.cells[25].text = "Temperature Step rutile {1}";
    header.cells[26].text = "Temperature Step Total rutile {1}";
    header.cells[29].text = "Recharge Mass zircon {1}";
    fixture::Data rfc = fixture::Plain(4, "RFC");
    fixture::Write(dir.File("a.xlsx"), {header, fixture::Row(rfc), fixture::Row(fixture::Plain(6, "FC"))});
    ASSERT_TRUE(reader.Load(dir.File("a.xlsx")));
    // ASSERT, because the later checks on rutile mean little unless the load added it to the
    // table.
    ASSERT_EQ(reader.colors.table.count("rutile {1}"), 1u);
    EXPECT_EQ(reader.colors.table.count("zircon {1}"), 0u);  // recharge phases are not added ...
    // ... but said once with the load's messages, and given their derived colour.
    const std::vector<std::string> texts = reader.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Mineral zircon {1} not found."), 1) << ::testing::PrintToString(texts);
    // Rutile was added to the table by the same load, so it is not reported as missing.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Mineral rutile {1} not found."), 0);
    EXPECT_EQ(reader.colors.Get("zircon {1}"), DerivedColour("zircon {1}"));
    EXPECT_EQ(reader.colors.Get("rutile {1}"), DerivedColour("rutile {1}"));
    fixture::Write(dir.File("b.xlsx"), {fixture::Header(), fixture::Row(fixture::Plain(4, "FC"))});
    ASSERT_TRUE(reader.Load(dir.File("b.xlsx")));
    ASSERT_FALSE(reader.Load(dir.File("missing.xlsx")));
    // Neither a load whose header lacks rutile nor a failed load may alter its colour.
    EXPECT_EQ(reader.colors.Get("rutile {1}"), DerivedColour("rutile {1}"));
}

// The "Open" browser's listing: folders first, then workbooks, each by name; other
// files, hidden entries and lock files left out; an unreadable folder says why.
TEST(FolderScan, BrowserListing) {
    fixture::TempDir dir;
    std::filesystem::create_directories(dir.File("zeta"));
    std::filesystem::create_directories(dir.File("alpha"));
    std::filesystem::create_directories(dir.File(".hidden"));
    // "c.xlsx.bak" is left out here, although ScanWorkbookFolder above lists "run.xlsx.old": the
    // two functions match names differently.
    for (const char* f : {"b.xlsx", "A.XLSX", "notes.txt", ".~lock.b.xlsx#", "~$b.xlsx", "c.xlsx.bak"})
        std::ofstream(dir.File(f)) << "x";
    std::string error;
    const auto entries = ListFolder(dir.path(), error);
    EXPECT_TRUE(error.empty());
    std::vector<std::string> names;
    // The slash marks folders, so one comparison checks name, kind and order together. The list is
    // not sorted first, because the order is ListFolder's own promise.
    for (const FolderEntry& e : entries) names.push_back(e.name + (e.folder ? "/" : ""));
    EXPECT_EQ(names, (std::vector<std::string>{"alpha/", "zeta/", "A.XLSX", "b.xlsx"}));
    EXPECT_TRUE(ListFolder(dir.File("missing"), error).empty());
    // The same string was found empty after the good listing, so this text comes from the failed
    // call.
    EXPECT_FALSE(error.empty());
}
