/*
 * Keeps the viewer's settings in one JSON file. LoadSettings lays the file over the settings it is
 * given, key by key: a missing or unusable value leaves what was there, and the caller's object
 * changes in a single assignment at the end. SettingsText goes the other way and sheds content
 * when the text exceeds the size ReadSettingsFile accepts; SaveSettingsText then writes it. Both
 * directions walk the same Fields table, so the name of a simple value is spelled once. A file
 * that cannot be used is moved aside, where possible, before a later save can replace it.
 */
#include "settings_store.h"

#include "composition.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "event_log.h"
#include "pending_file.h"
#include "plot_recipe.h"

using nlohmann::json;

namespace {

// A settings file is a few kilobytes; anything much larger is not one.
constexpr long long kMaxSettingsBytes = 1 << 20;
// More runs than anyone keeps open; a file listing more is not the viewer's.
constexpr std::size_t kMaxKeptRuns = 256;

// The fields kept, each with its name in the file.
template <typename Visit>
void Fields(ViewSettings& s, Visit&& visit) {
    // One entry here both saves and loads a value. The loader reads a bool as a JSON boolean and
    // anything else as a number, so strings, lists and paths are handled outside this table. A new
    // number that has limits also needs a line in InRange, which lets unlisted names through.
    visit("block_mode", s.block_mode);
    visit("grid", s.grid);
    visit("wallrock_outline", s.wallrock_outline);
    visit("timestep", s.timestep);
    visit("steps_per_tick", s.steps_per_tick);
    visit("interface_size", s.interface_size);
    visit("theme", s.theme);
    visit("show_labels_and_axes", s.show_labels_and_axes);
    visit("phase_names_colored", s.phase_names_colored);
    visit("show_subsystem_labels", s.show_subsystem_labels);
    visit("show_subsystem_wt", s.show_subsystem_wt);
    visit("show_subsystem_temperatures", s.show_subsystem_temperatures);
    visit("show_y_axis", s.show_y_axis);
    visit("y_axis_tick_choice", s.y_axis_tick_choice);
    visit("show_x_axis_bottom", s.show_x_axis_bottom);
    visit("show_x_axis_top", s.show_x_axis_top);
    visit("melt_oxide_index", s.melt_oxide_index);
    visit("show_cumulate_labels", s.show_cumulate_labels);
    visit("show_wallrock_labels", s.show_wallrock_labels);
    visit("cumulate_as_mass", s.cumulate_as_mass);
    visit("wallrock_as_mass", s.wallrock_as_mass);
    visit("simple_solids_as_wt", s.simple_solids_as_wt);
    visit("right_plot", s.right_plot);
    visit("plot_page", s.plot_page);
    // Members of nested structs get flat, prefixed keys, so these values sit at the top level of
    // the file like the others.
    visit("explore_log_x", s.explore.log_x);
    visit("explore_log_y", s.explore.log_y);
    visit("explore_style", s.explore.style);
    visit("explore_events", s.explore.events);
    visit("explore_diagram", s.explore.diagram);
    visit("explore_tas_short_names", s.explore.tas_short_names);
    visit("explore_tas_divide", s.explore.tas_divide);
    visit("explore_tas_mark_every", s.explore.tas_mark_every);
    visit("explore_harker_oxides", s.explore.harker_oxides);
    visit("explore_harker_columns", s.explore.harker_columns);
    visit("explore_harker_anhydrous", s.explore.harker_anhydrous);
    visit("plot_picture_screen_background", s.plot_picture.screen_background);
    visit("plot_picture_step_marker", s.plot_picture.step_marker);
    visit("plot_picture_in_mm", s.plot_picture.in_mm);
    visit("plot_picture_width_mm", s.plot_picture.width_mm);
    visit("plot_picture_height_mm", s.plot_picture.height_mm);
    visit("plot_picture_dpi", s.plot_picture.dpi);
    visit("compare_by_step", s.compare_by_step);
    visit("plot_compare_colour_by_line", s.plot_compare_colour_by_line);
    visit("samples_anhydrous", s.samples_anhydrous);
    visit("samples_error_bars", s.samples_error_bars);
    visit("fit_oxides", s.fit_oxides);
    visit("compare_own_scale", s.compare_own_scale);
    visit("export_kind", s.export_kind);
    visit("export_window", s.export_window);
    visit("export_stride", s.export_stride);
    visit("export_fps", s.export_fps);
    visit("figure_width", s.figure_width);
    visit("figure_height", s.figure_height);
    visit("figure_key", s.figure_key);
    visit("figure_caption", s.figure_caption);
}

// A path as the file keeps it: a string when it is UTF-8, else its bytes in hex
// ({"hex": "2f64..."}), so that any file name the system allows comes back unchanged.
json PathValue(const std::string& path) {
    // The dump is a trial run whose text is thrown away: building a json string does not check its
    // bytes, dumping it does.
    try {
        (void)json(path).dump();  // throws on bytes that are not UTF-8
        return path;
    } catch (const json::exception&) {
        static const char* digits = "0123456789abcdef";
        std::string hex;
        // The byte must be unsigned: as a signed char, 0xe9 would be negative and index outside
        // `digits`. The high half comes first, so '/' (0x2f) gives 2 and then 15, written "2f".
        for (unsigned char c : path) {
            hex += digits[c >> 4];
            hex += digits[c & 15];
        }
        return json{{"hex", hex}};
    }
}

// The inverse of PathValue. `path` is assigned only on success, so callers can pass a live setting
// and keep its value when the entry is bad. An empty string is accepted; callers that need a real
// path check for that themselves.
bool PathFrom(const json& value, std::string& path) {
    if (value.is_string()) {
        path = value.get<std::string>();
        return true;
    }
    // A value that is no object yields its own end(), so the test below covers both a wrong type
    // and a missing key.
    auto it = value.is_object() ? value.find("hex") : value.end();
    if (it == value.end() || !it->is_string()) return false;
    const std::string hex = it->get<std::string>();
    // Checked up front because std::stoi would throw on "zz" and quietly read "4z" as 4. Capital
    // digits are refused too, as PathValue writes small ones.
    if (hex.size() % 2 != 0 || hex.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
    std::string bytes;
    // Two digits make one byte: "2f" becomes 47, which is '/'.
    for (std::size_t i = 0; i < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    path = bytes;
    return true;
}

// Tests the value as a double, before the loader converts it to the field's own type, so that a
// huge number for a listed name is refused instead of overflowing in the conversion. Names are
// those of the Fields table; a name misspelled here would silently go unchecked.
bool InRange(const char* name, double v) {
    const std::string n = name;
    if (n == "timestep") return v >= kTimestepMin && v <= kTimestepMax;
    if (n == "steps_per_tick") return v >= kStepsPerTickMin && v <= kStepsPerTickMax;
    // Zero lies outside the normal range but is a valid setting of its own, so it is tested apart.
    // The figure sizes below follow the same pattern.
    if (n == "interface_size") return v == 0 || (v >= kInterfaceSizeMin && v <= kInterfaceSizeMax);
    if (n == "export_stride") return v >= 1 && v <= 1000000;
    if (n == "export_fps") return v >= kFpsMin && v <= kFpsMax;
    if (n == "y_axis_tick_choice") return v >= 0 && v <= 2;
    if (n == "theme") return v == 0 || v == 1;
    if (n == "plot_picture_width_mm" || n == "plot_picture_height_mm") return v >= Plot::kPictureMmMin && v <= Plot::kPictureMmMax;
    if (n == "plot_picture_dpi") return v >= Plot::kPictureDpiMin && v <= Plot::kPictureDpiMax;
    if (n == "melt_oxide_index") return v >= 0 && v <= 16;
    if (n == "right_plot" || n == "plot_page") return v == 0 || v == 1;
    if (n == "explore_style") return v >= 0 && v <= 2;
    if (n == "explore_diagram") return v >= 0 && v < kDiagrams;
    if (n == "explore_harker_columns") return v >= 2 && v <= 4;
    // Below 1 << kCompared, a whole number has no bit set at position kCompared or higher. The
    // same bound holds for fit_oxides.
    if (n == "explore_harker_oxides") return v >= 0 && v < (1 << kCompared);
    if (n == "explore_tas_mark_every") return v >= 0 && v <= 1000;
    if (n == "export_kind") return v >= 0 && v <= 2;
    if (n == "figure_width") return v == 0 || (v >= kFigureMin && v <= kFigureMax);
    if (n == "figure_height") return v == 0 || (v >= kFigureMin && v <= kFigureMax);
    if (n == "fit_oxides") return v >= 0 && v < (1 << kCompared);
    // Names without a limit pass; the loader has already made sure the number is finite.
    return true;
}

}  // namespace

// Gives an empty path when neither variable is usable. LoadSettings then leaves the settings as
// given, and SaveSettingsText returns false without a message. With only HOME=/home/u set, the
// base is /home/u/.config.
std::string SettingsPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // A relative XDG_CONFIG_HOME is invalid by the XDG rules, and ignored.
    if (xdg && xdg[0] == '/') base = xdg;
    else if (const char* home = std::getenv("HOME"); home && home[0]) base = std::string(home) + "/.config";
    else return {};
    return base + "/varnok-visualizer/settings.json";
}

std::string LayoutPath(const std::string& settings_path) {
    // Without this test the join would give a bare "imgui.ini", which lands in the working
    // directory.
    if (settings_path.empty()) return {};
    return (std::filesystem::path(settings_path).parent_path() / "imgui.ini").string();
}

namespace {
// The file's text when it is a regular file of at most kMaxSettingsBytes; else "" with
// the reason in `error` (empty when there is simply no file).
std::string ReadSettingsFile(const std::string& path, std::string& error, bool& present) {
    present = false;
    // Opened without blocking, then checked: a FIFO or a device of that name must not hang
    // the start or feed it without end.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A file that does not exist is a normal first start and stays silent. Any other failure,
        // such as a denied permission, counts as present so that LoadSettings reports it.
        if (errno != ENOENT) {
            present = true;
            error = std::strerror(errno);
        }
        return {};
    }
    present = true;
    std::string text;
    struct stat info {};
    // The open descriptor is examined, not the path, so the checks hold for the very file that is
    // read even if the name is replaced meanwhile.
    if (fstat(fd, &info) != 0) error = std::strerror(errno);
    else if (!S_ISREG(info.st_mode)) error = "it is not a regular file";
    else if (info.st_size > kMaxSettingsBytes) error = "it is larger than 1 MiB";
    else {
        // The size is fixed from here on: text appended to the file during the read is not picked
        // up, which keeps the size bound true.
        text.resize(static_cast<std::size_t>(info.st_size));
        std::size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = read(fd, &text[got], text.size() - got);
            // A signal can interrupt a read before any byte arrives; that is no failure, so the
            // read is repeated.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        // Cuts off the unfilled tail when the file turned out shorter than fstat said; otherwise
        // zero bytes would follow the text.
        text.resize(got);
    }
    close(fd);
    return error.empty() ? text : std::string();
}
}  // namespace

namespace {
// A colour as the file keeps it: three numbers in [0, 1]; anything else leaves `rgb` as it was.
bool ColourFrom(const json& value, float rgb[3]) {
    if (!value.is_array() || value.size() != 3) return false;
    // All three numbers are checked before the first is stored, so `rgb` is never left half
    // changed.
    for (const auto& v : value)
        if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= 1)) return false;
    for (std::size_t i = 0; i < 3; ++i) rgb[i] = value[i].get<float>();
    return true;
}

// Bounds on the chosen phase colours a file may bring (a phase name is a few words).
constexpr std::size_t kMaxPhaseName = 256, kMaxPhaseColours = 1024;
// Limits for the names given to runs. Length is counted in bytes, so a name with accented letters
// reaches 127 sooner than its letter count suggests.
constexpr std::size_t kMaxRunName = 127, kMaxRunNames = 256;

// Moves a damaged settings file to "<path>.damaged" (or "<path>.damaged (2)"...: an earlier
// one is never replaced); the name it took, or "" when it is no regular file or could not
// be moved.
std::string KeepAside(const std::string& path) {
    // Only a file's contents can be damaged: a pipe, a folder or a device stays where it is.
    struct stat info {};
    // lstat does not follow links, so a settings file that is a symbolic link also stays in place.
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return "";
    for (int n = 1; n < 100; ++n) {
        // For n = 1 the name is "settings.json.damaged", for n = 2 "settings.json.damaged (2)".
        const std::string aside = path + ".damaged" + (n == 1 ? "" : " (" + std::to_string(n) + ")");
        // A hard link fails rather than replace what is there.
        if (link(path.c_str(), aside.c_str()) == 0) {
            // The old name goes only after the new one exists, so the contents have a name at each
            // moment.
            unlink(path.c_str());
            return aside;
        }
        // Only a taken name is worth another number. Other errors, such as a file system without
        // hard links, would meet the next name as well.
        if (errno != EEXIST) return "";
    }
    return "";
}

// The settings as JSON with every field as given.
std::string SettingsJson(const ViewSettings& settings);
}  // namespace

// Returns true when the file was read and also when there is none, or no path: the given settings
// then stand. False means something is there that could not be used; one warning is added and
// `settings` is untouched. A single bad value inside a good file is skipped without a message.
bool LoadSettings(const std::string& path, ViewSettings& settings, std::vector<LogMessage>& messages) {
    if (path.empty()) return true;
    std::string error;
    bool present = false;
    const std::string text = ReadSettingsFile(path, error, present);
    if (!present) return true;
    json doc;
    try {
        // A read error is thrown here so that it shares the handler with text that does not parse:
        // both are kept aside and reported alike.
        if (!error.empty()) throw std::runtime_error(error);
        doc = json::parse(text);
        if (!doc.is_object()) throw std::runtime_error("not a JSON object");
    } catch (const std::exception& e) {
        // Kept aside before anything is saved over it: the user's colours, folders and
        // recent workbooks may still be read out of it by hand.
        const std::string aside = KeepAside(path);
        messages.push_back({"\nSettings file " + path + " ignored: it is damaged (" + e.what() + ")" +
                                (aside.empty() ? "." : "; it is kept as " + aside + "."),
                            Warning});
        return false;
    }
    // Starts from the caller's values, so a key the file lacks keeps its default.
    ViewSettings loaded = settings;
    Fields(loaded, [&](const char* name, auto& field) {
        using T = std::decay_t<decltype(field)>;
        auto it = doc.find(name);
        if (it == doc.end()) return;
        // The kinds do not mix: a 1 in the file does not turn on a bool, and true does not fill a
        // number.
        if constexpr (std::is_same_v<T, bool>) {
            if (it->is_boolean()) field = it->template get<bool>();
        } else {
            if (it->is_number() && std::isfinite(it->template get<double>()) && InRange(name, it->template get<double>()))
                field = it->template get<T>();
        }
    });
    if (auto it = doc.find("background"); it != doc.end()) ColourFrom(*it, loaded.background);
    if (auto it = doc.find("phase_colours"); it != doc.end() && it->is_object()) {
        // When the key is there, its list replaces the current one instead of merging, so a colour
        // removed by the user does not return from the defaults. The other lists below are cleared
        // for the same reason.
        loaded.phase_colours.clear();
        for (const auto& [name, value] : it->items()) {
            std::array<float, 3> colour;
            // `colour` starts without a value and is stored only once ColourFrom has filled it.
            // Entries past the limit are dropped, while the rest of the file still counts.
            if (!name.empty() && name.size() <= kMaxPhaseName && loaded.phase_colours.size() < kMaxPhaseColours &&
                ColourFrom(value, colour.data()))
                loaded.phase_colours[name] = colour;
        }
    }
    if (auto it = doc.find("run_names"); it != doc.end() && it->is_array()) {
        loaded.run_names.clear();
        for (const auto& entry : *it) {
            std::string path;
            // An entry that is no object gives its own end(), which the next test reads as "no
            // name"; contains and PathFrom are then not reached.
            const auto name = entry.is_object() ? entry.find("name") : entry.end();
            if (name == entry.end() || !name->is_string() || !entry.contains("path") || !PathFrom(entry["path"], path))
                continue;
            const std::string text = name->get<std::string>();
            // The path is the key, so one listed twice keeps the later name.
            if (!path.empty() && !text.empty() && text.size() <= kMaxRunName && loaded.run_names.size() < kMaxRunNames)
                loaded.run_names[path] = text;
        }
    }
    // Taken whole or not at all: one value that is not a boolean, or a length other than 16,
    // leaves the flags as they were.
    if (auto it = doc.find("plot_oxide_shown"); it != doc.end() && it->is_array() && it->size() == 16) {
        bool ok = true;
        for (const auto& v : *it) ok = ok && v.is_boolean();
        if (ok)
            for (std::size_t i = 0; i < 16; ++i) loaded.plot_oxide_shown[i] = (*it)[i].get<bool>();
    }
    // The result of PathFrom can be ignored here because it leaves the folder alone on failure.
    if (auto it = doc.find("browse_folder"); it != doc.end()) PathFrom(*it, loaded.browse_folder);
    if (auto it = doc.find("output_folder"); it != doc.end()) PathFrom(*it, loaded.output_folder);
    // The Explore plot's columns, by name: a run without them shows what it has.
    if (auto it = doc.find("explore_x"); it != doc.end() && it->is_string() && !it->get<std::string>().empty())
        loaded.explore.x = it->get<std::string>();
    if (auto it = doc.find("explore_y"); it != doc.end() && it->is_array()) {
        // An empty list in the file is respected and leaves no columns. Beyond 64 names the rest
        // are ignored.
        loaded.explore.y.clear();
        for (const auto& v : *it)
            if (v.is_string() && loaded.explore.y.size() < 64) loaded.explore.y.push_back(v.get<std::string>());
    }
    // Each plot's look; the Explore plot's texts and ranges of earlier versions, one key each.
    if (auto it = doc.find("explore_look"); it != doc.end()) {
        ReadLook(*it, loaded.explore.look);
    } else {
        // Reached when `explore_look` is absent. Each key is taken by itself, so a bad title does
        // not cost the ranges. The first pair in each list spells out the type that the shorter
        // ones are converted to.
        PlotLook& look = loaded.explore.look;
        for (auto [name, text] : {std::pair<const char*, std::string*>{"explore_title", &look.title},
                                  {"explore_x_title", &look.x_title},
                                  {"explore_y_title", &look.y_title}})
            if (auto t = doc.find(name); t != doc.end() && t->is_string() && t->get<std::string>().size() < 256)
                *text = t->get<std::string>();
        for (auto [name, flag] : {std::pair<const char*, bool*>{"explore_show_title", &look.show_title},
                                  {"explore_x_typed", &look.x_typed},
                                  {"explore_y_typed", &look.y_typed}})
            if (auto t = doc.find(name); t != doc.end() && t->is_boolean()) *flag = t->get<bool>();
        for (auto [name, number] : {std::pair<const char*, double*>{"explore_x_from", &look.x_from},
                                    {"explore_x_to", &look.x_to},
                                    {"explore_y_from", &look.y_from},
                                    {"explore_y_to", &look.y_to}})
            if (auto t = doc.find(name); t != doc.end() && t->is_number()) *number = t->get<double>();
        // Called after the texts, flags and ranges are in, since it works on the look as a whole.
        HoldLook(look);
    }
    // Looks are found by key and nothing is cleared first, so a plot the file does not mention
    // keeps its look.
    if (auto it = doc.find("plot_looks"); it != doc.end() && it->is_object())
        for (int k = 0; k < kFixedPlots; ++k)
            if (auto one = it->find(kFixedPlotKeys[k]); one != it->end()) ReadLook(*one, loaded.plot_looks[k]);
    if (auto it = doc.find("browse_by_date"); it != doc.end() && it->is_boolean()) loaded.browse_by_date = it->get<bool>();
    if (auto it = doc.find("recent"); it != doc.end() && it->is_array()) {
        loaded.recent.clear();
        for (const auto& v : *it) {
            std::string path;
            // Keeps the first eight usable paths in file order; an unreadable entry does not use
            // up a place.
            if (loaded.recent.size() < 8 && PathFrom(v, path)) loaded.recent.push_back(path);
        }
    }
    if (auto it = doc.find("open_runs"); it != doc.end() && it->is_array()) {
        loaded.open_runs.clear();
        for (const auto& entry : *it) {
            ViewSettings::KeptRun kept;
            const auto step = entry.is_object() ? entry.find("step") : entry.end();
            // A run without a usable path cannot be opened again, so the entry is skipped even if
            // its step is fine.
            if (!entry.is_object() || !entry.contains("path") || !PathFrom(entry["path"], kept.path) || kept.path.empty())
                continue;
            // Steps start at 1, so a stored 0 or -3 becomes 1. A missing or fractional step keeps
            // KeptRun's own default.
            if (step != entry.end() && step->is_number_integer()) kept.step = std::max(1, step->get<int>());
            if (loaded.open_runs.size() < kMaxKeptRuns) loaded.open_runs.push_back(kept);
        }
    }
    if (auto it = doc.find("shown_run"); it != doc.end()) PathFrom(*it, loaded.shown_path);
    if (auto it = doc.find("compare_with"); it != doc.end() && it->is_array()) {
        loaded.compare_with.clear();
        for (const auto& v : *it) {
            std::string path;
            if (loaded.compare_with.size() < kMaxKeptRuns && PathFrom(v, path)) loaded.compare_with.push_back(path);
        }
    }
    // The single point where the caller's settings change.
    settings = loaded;
    return true;
}

// Building the text and writing it are separate steps; the result is that of SaveSettingsText.
bool SaveSettings(const std::string& path, const ViewSettings& settings, std::vector<LogMessage>& messages) {
    return SaveSettingsText(path, SettingsText(settings), messages);
}

std::string SettingsText(const ViewSettings& settings) {
    // A file the next start would refuse is never written: the fields that can grow without
    // bound (column names from a workbook, phase names, paths) give way, least needed first.
    std::string text = SettingsJson(settings);
    // The limit is inclusive on both sides: the reader refuses sizes above it, so a text of
    // exactly 1048576 bytes is written and read back.
    if (static_cast<long long>(text.size()) <= kMaxSettingsBytes) return text;
    // Trimming works on a copy, so the running viewer loses nothing; just the saved text is
    // poorer.
    ViewSettings smaller = settings;
    // Resets the whole Explore choice, its look and options included, not just the column names.
    smaller.explore = ExploreChoice();
    text = SettingsJson(smaller);
    if (static_cast<long long>(text.size()) > kMaxSettingsBytes) {
        smaller.run_names.clear();
        text = SettingsJson(smaller);
    }
    while (static_cast<long long>(text.size()) > kMaxSettingsBytes && !smaller.phase_colours.empty()) {
        // Drops half of what is left, rounded up, from the end of the map: 5 colours go to 2, then
        // 1, then 0. Rounding up means each round removes at least one, so the loop ends, and
        // halving keeps the number of times the JSON is rebuilt small.
        for (std::size_t drop = (smaller.phase_colours.size() + 1) / 2; drop > 0; --drop)
            smaller.phase_colours.erase(std::prev(smaller.phase_colours.end()));
        text = SettingsJson(smaller);
    }
    // The last resort: open and recent runs, the comparison and both folders go together.
    if (static_cast<long long>(text.size()) > kMaxSettingsBytes) {
        smaller.recent.clear();
        smaller.open_runs.clear();
        smaller.compare_with.clear();
        smaller.shown_path.clear();
        smaller.browse_folder.clear();
        smaller.output_folder.clear();
        text = SettingsJson(smaller);
    }
    return text;
}

namespace {
std::string SettingsJson(const ViewSettings& settings) {
    json doc = json::object();
    // Fields takes a changeable reference because the loader writes through it; here the visitor
    // only reads, and the copy satisfies the type.
    ViewSettings copy = settings;
    Fields(copy, [&](const char* name, auto& field) { doc[name] = field; });
    doc["background"] = {settings.background[0], settings.background[1], settings.background[2]};
    doc["plot_oxide_shown"] = settings.plot_oxide_shown;
    // The empty object is written even with no colours. On loading, an empty one clears the list,
    // while a missing key would leave the defaults in place. The empty arrays below serve the same
    // purpose.
    doc["phase_colours"] = json::object();
    for (const auto& [name, colour] : settings.phase_colours) doc["phase_colours"][name] = colour;
    doc["run_names"] = json::array();
    // A list of pairs instead of an object keyed by path, because a path that is not UTF-8 becomes
    // a {"hex": ...} object, which cannot be a JSON key.
    for (const auto& [path, name] : settings.run_names)
        doc["run_names"].push_back({{"path", PathValue(path)}, {"name", name}});
    doc["browse_folder"] = PathValue(settings.browse_folder);
    doc["browse_by_date"] = settings.browse_by_date;
    doc["output_folder"] = PathValue(settings.output_folder);
    doc["explore_x"] = settings.explore.x;
    doc["explore_y"] = settings.explore.y;
    doc["explore_look"] = LookJson(settings.explore.look);
    doc["plot_looks"] = json::object();
    // Stored under names, not positions, so reordering the plots does not hand one plot's look to
    // another.
    for (int k = 0; k < kFixedPlots; ++k) doc["plot_looks"][kFixedPlotKeys[k]] = LookJson(settings.plot_looks[k]);
    doc["recent"] = json::array();
    for (const std::string& path : settings.recent) doc["recent"].push_back(PathValue(path));
    doc["open_runs"] = json::array();
    for (const ViewSettings::KeptRun& kept : settings.open_runs)
        doc["open_runs"].push_back({{"path", PathValue(kept.path)}, {"step", kept.step}});
    doc["shown_run"] = PathValue(settings.shown_path);
    doc["compare_with"] = json::array();
    for (const std::string& path : settings.compare_with) doc["compare_with"].push_back(PathValue(path));
    // Paths are kept as bytes above; anything else that is not UTF-8 is replaced, not thrown over.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + '\n';
}
}  // namespace

// Expects a text from SettingsText, which has been cut to the size the loader accepts; no size is
// checked here.
bool SaveSettingsText(const std::string& path, const std::string& text, std::vector<LogMessage>& messages) {
    if (path.empty()) return false;
    const std::filesystem::path file(path);
    std::error_code ec;
    // The error code is not looked at: it keeps the call from throwing, and a folder that could
    // not be made shows up as a failed write just below.
    std::filesystem::create_directories(file.parent_path(), ec);
    // A temporary file of this writer's own, renamed over the file when whole: two
    // viewers saving at once each replace it with a complete one.
    std::string why, placed;
    WriteWhole(path, text.data(), text.size(), true, placed, why);
    if (!why.empty()) messages.push_back({"\nSettings not saved to " + path + " (" + why + ").", Warning});
    // Success is judged by `why` being empty, the same test that decides on the warning, so a
    // failed write returns false and leaves a message.
    return why.empty();
}
