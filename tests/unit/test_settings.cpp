// The settings kept between sessions: where the file lives, a round trip, and damaged or
// odd files that must neither crash nor lose the defaults.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <fstream>
#include <iterator>
#include <string>

#include "event_log.h"
#include "folder_scan.h"
#include "fixture.h"
#include "settings_store.h"

namespace {
// Keeps just the text of each message, in order, so that a test can compare a whole log with one
// expected list and ignore whatever else a message carries.
std::vector<std::string> Texts(const std::vector<LogMessage>& messages) {
    std::vector<std::string> texts;
    for (const LogMessage& m : messages) texts.push_back(m.text);
    return texts;
}
}  // namespace

// SettingsPath is called again after each change to the environment and must give a new answer
// each time, so it cannot hold on to an earlier result. The environment belongs to the whole
// process, which is why the test puts both variables back at the end.
TEST(Settings, PathFollowsXdgThenHome) {
    const char* old_xdg = std::getenv("XDG_CONFIG_HOME");
    const char* old_home = std::getenv("HOME");
    // The text is copied because a later setenv or unsetenv may invalidate the pointer getenv
    // returned. After this the pointers are only compared with null, which tells a variable that
    // was unset from one that was set but empty.
    const std::string saved_xdg = old_xdg ? old_xdg : "", saved_home = old_home ? old_home : "";
    setenv("HOME", "/home/petro", 1);
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(SettingsPath(), "/cfg/varnok-visualizer/settings.json");
    setenv("XDG_CONFIG_HOME", "relative/cfg", 1);  // invalid: ignored
    EXPECT_EQ(SettingsPath(), "/home/petro/.config/varnok-visualizer/settings.json");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsPath(), "/home/petro/.config/varnok-visualizer/settings.json");
    // With both variables gone there is no base folder left, and the answer is an empty path
    // rather than a relative one.
    unsetenv("HOME");
    EXPECT_EQ(SettingsPath(), "");
    // Both variables are unset by now, so one that was missing at the start needs no action. The
    // checks above are EXPECT, not ASSERT, so a failure still reaches these two lines.
    if (old_xdg) setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1);
    if (old_home) setenv("HOME", saved_home.c_str(), 1);
}

TEST(Settings, LayoutFileBesideTheSettings) {
    EXPECT_EQ(LayoutPath("/cfg/varnok-visualizer/settings.json"), "/cfg/varnok-visualizer/imgui.ini");
    EXPECT_EQ(LayoutPath(""), "");  // no configuration folder: no layout file anywhere
}

// Fills one object, saves it, and loads into a second one that starts from the defaults. A key
// that is not written or not read back therefore shows up as a default value, provided the value
// chosen here differs from it. A new setting needs a line in both halves.
TEST(Settings, RoundTrip) {
    fixture::TempDir dir;
    const std::string path = dir.File("config/varnok-visualizer/settings.json");
    ViewSettings chosen;
    chosen.block_mode = false;
    chosen.grid = true;
    chosen.timestep = 0.25f;
    chosen.steps_per_tick = 100;
    chosen.background[0] = 0.5f;
    chosen.y_axis_tick_choice = 2;
    chosen.right_plot = 1;
    chosen.phase_names_colored = true;
    chosen.plot_oxide_shown[3] = false;
    chosen.plot_page = 1;
    chosen.explore.x = "Melt SiO2";
    chosen.explore.y = {"Melt MgO", "Melt FeO"};
    chosen.explore.log_y = true;
    chosen.explore.style = 2;
    chosen.explore.events = false;
    chosen.explore.diagram = kDiagramTas;
    chosen.explore.tas_mark_every = 20;
    chosen.explore.look.show_title = false;
    chosen.explore.look.title = "Liquid line of descent";
    chosen.explore.look.y_title = "Na2O + K2O (wt%)";
    chosen.explore.look.x_typed = true;
    chosen.explore.look.x_from = 40.5;
    chosen.explore.look.x_to = 70;
    chosen.explore.look.legend = kLegendInsideLowerLeft;
    // Two entries with only the second changed: the untouched first one has to be saved too, or
    // the marker would come back at the wrong index.
    chosen.explore.look.series.resize(2);
    chosen.explore.look.series[1].marker = kMarkerDiamond;
    chosen.plot_looks[kSubsystemPlot].log_y = true;
    chosen.plot_looks[kSubsystemPlot].x_tick = 50;
    chosen.compare_by_step = true;
    chosen.theme = 1;
    chosen.phase_colours = {{"garnet {1}", {1, 0, 0.25f}}, {"titanite {1}", {0, 0.5f, 1}}};
    // JSON text must be UTF-8, and the byte 0xff never occurs in UTF-8. Here it sits in a map key,
    // so keys need the same byte-preserving treatment as values.
    chosen.run_names = {{"/data/r1/out.xlsx", "granite AFC, 2 kbar"}, {"/data/\xff/out.xlsx", "Latin-1 folder"}};
    chosen.browse_folder = "/data/runs";
    // A hex escape takes in every hex digit that follows. The u after \xe9 is not one, so this
    // literal need not be split in two.
    chosen.output_folder = "/data/fig\xe9ures";  // Latin-1: not UTF-8
    chosen.recent = {"/data/runs/b.xlsx", "/data/runs/a.xlsx", "/data/\xff.xlsx"};  // not UTF-8: no throw
    chosen.open_runs = {{"/data/runs/a.xlsx", 7}, {"/data/\xff/b.xlsx", 2000}};
    chosen.shown_path = "/data/\xff/b.xlsx";
    chosen.compare_with = {"/data/\xff/b.xlsx"};
    chosen.interface_size = 175;
    std::vector<LogMessage> ignored;
    ASSERT_TRUE(SaveSettings(path, chosen, ignored));
    ViewSettings read;
    ASSERT_TRUE(LoadSettings(path, read, ignored));
    EXPECT_FALSE(read.block_mode);
    EXPECT_TRUE(read.grid);
    EXPECT_FLOAT_EQ(read.timestep, 0.25f);
    EXPECT_EQ(read.steps_per_tick, 100);
    EXPECT_FLOAT_EQ(read.background[0], 0.5f);
    EXPECT_EQ(read.y_axis_tick_choice, 2);
    EXPECT_EQ(read.right_plot, 1);
    EXPECT_TRUE(read.phase_names_colored);
    EXPECT_FALSE(read.plot_oxide_shown[3]);
    // The neighbour of the entry switched off. It shows that the flags are restored one by one,
    // not as a group; the unset partners log_x, y_typed and compare_own_scale are checked below
    // for the same reason.
    EXPECT_TRUE(read.plot_oxide_shown[4]);
    EXPECT_EQ(read.plot_page, 1);
    EXPECT_EQ(read.explore.x, "Melt SiO2");
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma in the list would split the macro's arguments.
    EXPECT_EQ(read.explore.y, (std::vector<std::string>{"Melt MgO", "Melt FeO"}));
    EXPECT_TRUE(read.explore.log_y);
    EXPECT_FALSE(read.explore.log_x);
    EXPECT_EQ(read.explore.style, 2);
    EXPECT_EQ(read.explore.diagram, kDiagramTas);
    EXPECT_EQ(read.explore.tas_mark_every, 20);
    EXPECT_FALSE(read.explore.look.show_title);
    EXPECT_EQ(read.explore.look.title, "Liquid line of descent");
    EXPECT_EQ(read.explore.look.x_title, "");
    EXPECT_EQ(read.explore.look.y_title, "Na2O + K2O (wt%)");
    EXPECT_TRUE(read.explore.look.x_typed);
    EXPECT_FALSE(read.explore.look.y_typed);
    EXPECT_EQ(read.explore.look.x_from, 40.5);
    EXPECT_EQ(read.explore.look.x_to, 70);
    // The single checks above name the field at fault; this one compares the two looks as a unit
    // with their own equality.
    EXPECT_TRUE(read.explore.look == chosen.explore.look);
    EXPECT_TRUE(read.plot_looks[kSubsystemPlot] == chosen.plot_looks[kSubsystemPlot]);
    // Only the look at kSubsystemPlot was changed, so this one must still equal a fresh PlotLook.
    // It would differ if the saved looks were read back into the wrong slots.
    EXPECT_TRUE(read.plot_looks[kMeltPlot] == PlotLook());
    EXPECT_FALSE(read.explore.events);
    EXPECT_TRUE(read.compare_by_step);
    EXPECT_FALSE(read.compare_own_scale);
    EXPECT_EQ(read.theme, 1);
    EXPECT_EQ(read.phase_colours, chosen.phase_colours);
    EXPECT_EQ(read.run_names, chosen.run_names);
    EXPECT_EQ(read.open_runs, chosen.open_runs);
    EXPECT_EQ(read.shown_path, chosen.shown_path);
    EXPECT_EQ(read.compare_with, chosen.compare_with);
    EXPECT_EQ(read.interface_size, 175);
    EXPECT_EQ(read.browse_folder, "/data/runs");
    EXPECT_EQ(read.output_folder, "/data/fig\xe9ures");
    // ASSERT, because the lines below index into the list.
    ASSERT_EQ(read.recent.size(), 3u);
    EXPECT_EQ(read.recent[0], "/data/runs/b.xlsx");
    EXPECT_EQ(read.recent[2], "/data/\xff.xlsx");  // the path's own bytes, not a replacement
}

// The last argument is the longest the list may grow. After a, b, c it reads c, b, a; the second a
// moves to the front instead of being added, giving a, c, b. Then d makes four, and the oldest, b,
// drops off the end.
TEST(Settings, RecentWorkbooksNewestFirstWithoutRepeats) {
    std::vector<std::string> recent;
    for (const char* p : {"a", "b", "c", "a"}) RememberRecent(recent, p, 3);
    EXPECT_EQ(recent, (std::vector<std::string>{"a", "c", "b"}));
    RememberRecent(recent, "d", 3);
    EXPECT_EQ(recent, (std::vector<std::string>{"d", "a", "c"}));
}

// A damaged file is ignored with one log line; values of the wrong kind or out of range
// keep the defaults, while the usable ones are taken.
TEST(Settings, DamagedAndOddFiles) {
    fixture::TempDir dir;
    const std::string path = dir.File("settings.json");
    const ViewSettings defaults;
    // Four ways to be unusable: JSON cut short, an empty file, valid JSON whose top level is an
    // array instead of an object, and bytes that are not UTF-8.
    for (const char* text : {"{\"grid\": tru", "", "[1, 2]", "\xff\xfe"}) {
        SCOPED_TRACE(text);
        // The stream is a temporary, destroyed at the end of the statement, so the text is flushed
        // and the file closed before LoadSettings opens it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        ViewSettings s;
        std::vector<LogMessage> messages;
        EXPECT_FALSE(LoadSettings(path, s, messages));
        const auto log = Texts(messages);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("Settings file " + path + " ignored"), std::string::npos) << log[0];
        EXPECT_EQ(s.block_mode, defaults.block_mode);
        EXPECT_EQ(s.timestep, defaults.timestep);
    }
    // Each value is judged by itself. The number 1 is no boolean for grid, and one component of 2
    // rejects the whole background. The list explore_y loses its 3 but keeps "SiO2". Of the
    // colours only olivine survives: garnet has a component above 1, one name is empty, and spinel
    // has a string where three numbers belong.
    std::ofstream(path, std::ios::trunc) << R"({"grid": 1, "timestep": 99, "steps_per_tick": 5000, "right_plot": 7, "y_axis_tick_choice": -1,
        "background": [2, 0, 0], "plot_oxide_shown": [true], "block_mode": false, "unknown": {"x": 1},
        "explore_x": 5, "explore_y": ["SiO2", 3], "explore_style": 9,
        "phase_colours": {"olivine {1}": [0, 1, 0.5], "garnet {1}": [1, 2, 0], "": [0, 0, 0], "spinel {1}": "black"}})";
    ViewSettings s;
    std::vector<LogMessage> ignored;
    // True although most values are refused: a file that parses to an object counts as loaded, and
    // unusable values or unknown keys in it do not make it damaged.
    EXPECT_TRUE(LoadSettings(path, s, ignored));
    EXPECT_EQ(s.grid, defaults.grid);
    EXPECT_EQ(s.timestep, defaults.timestep);
    EXPECT_EQ(s.steps_per_tick, defaults.steps_per_tick);
    EXPECT_EQ(s.right_plot, defaults.right_plot);
    EXPECT_EQ(s.y_axis_tick_choice, defaults.y_axis_tick_choice);
    EXPECT_EQ(s.background[0], defaults.background[0]);
    EXPECT_FALSE(s.block_mode);
    EXPECT_EQ(s.explore.x, defaults.explore.x);
    EXPECT_EQ(s.explore.y, (std::vector<std::string>{"SiO2"}));
    EXPECT_EQ(s.explore.style, defaults.explore.style);
    EXPECT_EQ(s.phase_colours, (std::map<std::string, std::array<float, 3>>{{"olivine {1}", {0, 1, 0.5f}}}));
    // No file at all: nothing to say, defaults kept.
    ViewSettings fresh;
    std::vector<LogMessage> messages;
    // A missing file is a success, as on a first start, so false is left to mean that something
    // was there and could not be used.
    EXPECT_TRUE(LoadSettings(dir.File("none.json"), fresh, messages));
    EXPECT_TRUE(messages.empty());
}

// What lies at the settings path may be anything: each odd case is ignored with one log
// line saying why, at once (a FIFO must not block the start), and the defaults stay.
TEST(Settings, OddFilesAtThePath) {
    fixture::TempDir dir;
    const std::string fifo = dir.File("fifo.json"), folder = dir.File("folder.json"), zero = dir.File("zero.json"),
                      large = dir.File("large.json");
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here. A loader
    // that opened it that way would hang this test rather than fail it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    // The link leads to a device that yields zero bytes without end, so reading to the end of the
    // file would never finish. The verdict must come from the link's target, not from the link.
    std::filesystem::create_symlink("/dev/zero", zero);
    {
        std::ofstream out(large, std::ios::binary);
        // The padding alone is 1,048,576 bytes, so the JSON around it takes the file just over 1
        // MiB. The content is otherwise valid and sets grid to true, which lets the grid check
        // below show that none of it was applied.
        out << "{\"grid\": true, \"pad\": \"" << std::string(1 << 20, 'x') << "\"}";
    }
    const struct {
        std::string path;
        const char* why;
    } cases[] = {{fifo, "it is not a regular file"},
                 {folder, "it is not a regular file"},
                 {zero, "it is not a regular file"},
                 {large, "it is larger than 1 MiB"}};
    for (const auto& c : cases) {
        ViewSettings s;
        std::vector<LogMessage> messages;
        EXPECT_FALSE(LoadSettings(c.path, s, messages)) << c.path;
        const auto log = Texts(messages);
        ASSERT_EQ(log.size(), 1u) << c.path;
        // A regular file's damaged contents are kept aside; anything else stays where it is.
        const std::string kept = c.path == large ? "; it is kept as " + large + ".damaged" : "";
        EXPECT_EQ(log[0], "\nSettings file " + c.path + " ignored: it is damaged (" + c.why + ")" + kept + ".");
        EXPECT_FALSE(s.grid);
    }
}

// Two viewers saving at once: every read in between finds a whole file, and no temporary
// file is left behind.
TEST(Settings, TwoWritersNeverLeaveAHalfFile) {
    fixture::TempDir dir;
    const std::string path = dir.File("settings.json");
    ViewSettings a, b;
    a.grid = true;
    // The eight entries come to 1600 characters. With texts of such different length, a short save
    // written over a long one in place would leave a tail behind, and the file would no longer
    // parse.
    b.recent.assign(8, std::string(200, 'r'));  // a longer text than a's
    std::vector<LogMessage> ignored;
    // Done before the threads start, so that the first read already has a file to find.
    ASSERT_TRUE(SaveSettings(path, a, ignored));
    std::atomic<bool> stop{false};
    std::atomic<int> saves[2] = {{0}, {0}};
    auto writer = [&](const ViewSettings& s, int which) {
        // Each writer has its own log, because a vector may not be appended to from several
        // threads at once; the outer list is used by the main thread alone.
        std::vector<LogMessage> said;
        while (!stop)
            if (SaveSettings(path, s, said)) ++saves[which];
    };
    // std::thread copies its arguments, so cref is what passes the settings by reference. They,
    // and the locals the lambda captures, must outlive both threads, which the joins below ensure.
    std::thread first(writer, std::cref(a), 0), second(writer, std::cref(b), 1);
    // Read while both writers are at it: until each has saved many times over.
    constexpr int kSaves = 200;
    int reads = 0, damaged = 0;
    // All three conditions must be met before the loop ends: at least 300 reads and 200 saves from
    // each writer. A slow writer thus prolongs the reading instead of leaving it without
    // competition.
    for (; reads < 300 || saves[0] < kSaves || saves[1] < kSaves; ++reads) {
        ViewSettings read;
        // Counted, not asserted: an ASSERT would return from the test with both threads still
        // joinable, and destroying such a thread ends the program.
        if (!LoadSettings(path, read, ignored)) ++damaged;
        if (reads > 1000000) break;  // a writer that never saves is reported below
    }
    stop = true;
    // Both joins come before the folder is listed, since a save still under way could have its
    // temporary file there.
    first.join();
    second.join();
    EXPECT_GE(saves[0], kSaves);
    EXPECT_GE(saves[1], kSaves);
    EXPECT_EQ(damaged, 0) << "of " << reads << " reads";
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
    // Comparing the whole list rules out a leftover temporary file and also a copy kept aside as
    // damaged.
    EXPECT_EQ(left, std::vector<std::string>{"settings.json"});
}

TEST(Settings, UnwritableFolderSaysSo) {
    std::vector<LogMessage> messages;
    // The kernel provides /proc and lets nobody create folders in it, not even root. A folder
    // merely stripped of its write permission would not stop a test run as root.
    EXPECT_FALSE(SaveSettings("/proc/varnok-visualizer/settings.json", ViewSettings(), messages));
    EXPECT_EQ(Texts(messages),
              std::vector<std::string>{"\nSettings not saved to /proc/varnok-visualizer/settings.json (No such file or directory)."});
}

// "Return default" gives back every way of looking, and keeps the user's data: the
// workbooks opened, the folders, the export's name and the phase colours chosen.
TEST(Settings, ReturnToDefaultsKeepsTheUsersData) {
    ViewSettings s;
    s.block_mode = false;
    s.background[0] = 1;
    s.theme = 1;
    s.timestep = 0.1f;
    s.explore.y = {"Melt MgO"};
    s.figure_width = 800;
    s.phase_colours["olivine {1}"] = {1, 0, 1};
    s.run_names["/data/a.xlsx"] = "basalt";
    s.recent = {"/data/a.xlsx"};
    s.output_folder = "/data/figures";
    s.browse_folder = "/data";
    // The name is a fixed character array inside the settings, so sizeof gives its full capacity
    // and snprintf cuts a longer text to fit, terminator included.
    std::snprintf(s.export_name, sizeof s.export_name, "%s", "talk");
    ReturnToDefaults(s);
    const ViewSettings defaults;
    EXPECT_EQ(s.block_mode, defaults.block_mode);
    EXPECT_EQ(s.background[0], defaults.background[0]);
    EXPECT_EQ(s.theme, 0);
    EXPECT_EQ(s.timestep, defaults.timestep);
    EXPECT_EQ(s.explore.y, defaults.explore.y);
    EXPECT_EQ(s.figure_width, 0);
    // From here on the checks are reversed: these fields must still hold what was set above, not
    // the defaults.
    EXPECT_EQ(s.phase_colours.size(), 1u);
    EXPECT_EQ(s.run_names.size(), 1u);
    EXPECT_EQ(s.recent, (std::vector<std::string>{"/data/a.xlsx"}));
    EXPECT_EQ(s.output_folder, "/data/figures");
    EXPECT_EQ(s.browse_folder, "/data");
    EXPECT_STREQ(s.export_name, "talk");
}

// A damaged settings file is kept aside before anything is saved: its colours, folders and
// recent workbooks are not wiped; an earlier one kept aside stays too.
TEST(Settings, ADamagedFileIsKeptAsideNotOverwritten) {
    fixture::TempDir dir;
    const std::string path = dir.File("settings.json");
    // Two rounds in the same folder: the first damaged file is kept as settings.json.damaged, and
    // the second finds that name taken and gets " (2)" added.
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        // NaN is not a JSON value, so parsing fails even though grid before it is well formed.
        const std::string damaged = "{\"grid\": true, \"background\": [NaN, 0, 0]}\n";
        { std::ofstream(path) << damaged; }
        ViewSettings s;
        std::vector<LogMessage> messages;
        EXPECT_FALSE(LoadSettings(path, s, messages));
        const std::string aside = path + ".damaged" + (time == 1 ? "" : " (2)");
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].text.find("damaged"), std::string::npos) << messages[0].text;
        EXPECT_NE(messages[0].text.find("it is kept as " + aside + "."), std::string::npos) << messages[0].text;
        std::ifstream kept(aside);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), damaged);
        s.grid = true;
        // The order matters: the load has already put the damaged text aside, so this save can
        // write a new file at the path without losing it.
        ASSERT_TRUE(SaveSettings(path, s, messages));
        ViewSettings read;
        EXPECT_TRUE(LoadSettings(path, read, messages));
        EXPECT_TRUE(read.grid);
    }
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged"));
}

// Whatever the user or a workbook puts into the settings, the file saved is one the next
// start reads: the fields without a natural bound give way, least needed first.
TEST(Settings, ASavedFileAlwaysLoads) {
    fixture::TempDir dir;
    const std::string path = dir.File("settings.json");
    ViewSettings s;
    s.grid = true;
    // Each of the three oversized fields is too much for the limit of 1,048,576 bytes by itself:
    // 1,100,000 here, 64 x 100,000 x 6 = 38.4 million for the y names, and over 1024 x 250 x 6 =
    // 1.5 million for the colours. Giving up just one or two of them would not be enough.
    s.explore.x = std::string(1100000, 'x');                           // a 1.1 MB column name
    s.explore.y.assign(64, std::string(100000, '\x01'));              // escaped six times over
    // The number at the end keeps the 1024 names distinct; without it the map would hold a single
    // entry.
    for (int i = 0; i < 1024; ++i) s.phase_colours[std::string(250, '\x02') + std::to_string(i)] = {0.5f, 0.5f, 0.5f};
    s.recent = {dir.File("a.xlsx")};
    std::vector<LogMessage> messages;
    ASSERT_TRUE(SaveSettings(path, s, messages));
    // The same limit above which LoadSettings refuses a file, so the two have to change together.
    EXPECT_LE(std::filesystem::file_size(path), 1u << 20);
    ViewSettings read;
    EXPECT_TRUE(LoadSettings(path, read, messages)) << (messages.empty() ? "" : messages.back().text);
    EXPECT_TRUE(read.grid);
    EXPECT_EQ(read.recent, s.recent) << "what fits is kept";
    // An ordinary file is saved whole.
    ViewSettings plain;
    plain.explore.x = "Melt SiO2";
    plain.phase_colours["olivine {1}"] = {1, 0, 0};
    ASSERT_TRUE(SaveSettings(path, plain, messages));
    ASSERT_TRUE(LoadSettings(path, read, messages));
    EXPECT_EQ(read.explore.x, "Melt SiO2");
    EXPECT_EQ(read.phase_colours.size(), 1u);
}

// The older keys belong directly to the top-level object, and their values must end up in
// explore.look. Renaming or dropping them in the loader would lose the texts of users who still
// have such a file.
TEST(Settings, EarlierExploreTextsAreRead) {
    // A file of the version before looks were kept whole: its keys one each.
    fixture::TempDir dir;
    const std::string path = dir.File("settings.json");
    {
        std::ofstream out(path);
        out << R"({"explore_title": "Old title", "explore_show_title": false, "explore_y_typed": true,
                   "explore_y_from": 2, "explore_y_to": 1})";
    }
    ViewSettings read;
    std::vector<LogMessage> ignored;
    // The range from 2 to 1 is refused by itself: the load still succeeds, and the title and its
    // switch are taken.
    ASSERT_TRUE(LoadSettings(path, read, ignored));
    EXPECT_EQ(read.explore.look.title, "Old title");
    EXPECT_FALSE(read.explore.look.show_title);
    EXPECT_FALSE(read.explore.look.y_typed);  // 2 to 1 cannot be drawn
}
