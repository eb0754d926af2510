/*
 * Writes a plot recipe as indented JSON text and reads it back, and converts the look on its own
 * to and from a JSON value. RecipeText calls LookJson, and both index the name tables with clamped
 * values, so choices are stored as words. LoadRecipe passes a file's bytes to ReadRecipe, which
 * calls ReadLook; a field that is missing or of the wrong type mostly keeps the caller's value.
 * Within the text, only bad JSON, a wrong kind or an unknown diagram is refused, and the caller's
 * recipe then stays unchanged. Both directions repeat the same keys by hand, so a key must be
 * renamed on both sides.
 */
#include "plot_recipe.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

using nlohmann::json;

namespace {

constexpr const char* kRecipeKind = "varnok-plot recipe";
constexpr std::size_t kMaxRecipeBytes = 1 << 20;

// The field's own type decides which JSON type is accepted. A missing name or a mismatched value
// leaves the field as it was, which is how defaults survive a partial recipe.
template <typename T>
void Take(const json& object, const char* name, T& field) {
    const auto it = object.find(name);
    if (it == object.end()) return;
    if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean()) field = it->get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        // The limit counts bytes, not characters: 255 are taken, and 256 leave the old text in
        // place.
        if (it->is_string() && it->get<std::string>().size() < 256) field = it->get<std::string>();
    } else {
        // Numbers pass through double, so an int field drops the fraction: a dpi of 299.9 is read
        // as 299.
        if (it->is_number() && std::isfinite(it->get<double>())) field = static_cast<T>(it->get<double>());
    }
}

// Alpha is not stored; ReadLook sets it back to 1.
json Colour(const glm::vec4& c) { return json::array({c.r, c.g, c.b}); }

// Returns the index of an exact, case-sensitive match in `names`, or `fallback` when the field is
// missing, not a string or unknown.
int Named(const json& object, const char* name, const char* const* names, int count, int fallback) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string()) return fallback;
    for (int i = 0; i < count; ++i)
        if (it->get<std::string>() == names[i]) return i;
    return fallback;
}

// A name's position is the value kept in the style field, so reordering the table changes what
// existing choices mean.
const char* const kStyleNames[3] = {"both", "lines", "points"};
const char* const kFormats[3] = {"png", "svg", "pdf"};

}  // namespace

json LookJson(const PlotLook& look) {
    json out = json::object();
    out["show_title"] = look.show_title;
    out["title"] = look.title;
    out["x_title"] = look.x_title;
    out["y_title"] = look.y_title;
    // A range is written only when it was typed, so the key's presence carries the flag and no
    // separate boolean is needed.
    if (look.x_typed) out["x_range"] = json::array({look.x_from, look.x_to});
    if (look.y_typed) out["y_range"] = json::array({look.y_from, look.y_to});
    out["x_tick"] = look.x_tick;
    out["y_tick"] = look.y_tick;
    out["log_y"] = look.log_y;
    out["legend"] = kLegendNames[std::clamp(look.legend, 0, kLegendPlaces - 1)];
    out["text_pt"] = look.text_pt;
    out["series"] = json::array();
    for (const SeriesLook& s : look.series) {
        json one = json::object();
        if (s.own_colour) one["colour"] = Colour(s.colour);
        // Any negative dash is written as "own". On reading, a name not found in kDashNames falls
        // back to -1, which closes the round trip.
        one["dash"] = s.dash < 0 ? "own" : kDashNames[std::min(s.dash, kDashes - 1)];
        one["width"] = s.width;
        one["marker"] = kMarkerNames[std::clamp(s.marker, 0, kMarkerShapes - 1)];
        out["series"].push_back(one);
    }
    return out;
}

void ReadLook(const json& value, PlotLook& look) {
    if (!value.is_object()) return;
    Take(value, "show_title", look.show_title);
    Take(value, "title", look.title);
    Take(value, "x_title", look.x_title);
    Take(value, "y_title", look.y_title);
    // A missing key leaves the flag and limits alone. A value that is present but is not a pair of
    // numbers, such as null or [1], turns the typed range off and keeps the old limits.
    auto range = [&](const char* name, bool& on, double& from, double& to) {
        const auto it = value.find(name);
        if (it == value.end()) return;
        on = it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number();
        if (on) {
            from = (*it)[0].get<double>();
            to = (*it)[1].get<double>();
        }
    };
    range("x_range", look.x_typed, look.x_from, look.x_to);
    range("y_range", look.y_typed, look.y_from, look.y_to);
    Take(value, "x_tick", look.x_tick);
    Take(value, "y_tick", look.y_tick);
    Take(value, "log_y", look.log_y);
    look.legend = Named(value, "legend", kLegendNames, kLegendPlaces, look.legend);
    Take(value, "text_pt", look.text_pt);
    if (const auto it = value.find("series"); it != value.end() && it->is_array()) {
        // A list replaces the whole series rather than merging with it. An entry that is not an
        // object still adds a default SeriesLook, so later entries keep their positions.
        look.series.clear();
        for (const json& one : *it) {
            SeriesLook s;
            if (one.is_object()) {
                if (const auto c = one.find("colour"); c != one.end() && c->is_array() && c->size() == 3 &&
                                                       (*c)[0].is_number() && (*c)[1].is_number() && (*c)[2].is_number()) {
                    s.own_colour = true;
                    s.colour = glm::vec4((*c)[0].get<float>(), (*c)[1].get<float>(), (*c)[2].get<float>(), 1);
                }
                s.dash = Named(one, "dash", kDashNames, kDashes, -1);
                Take(one, "width", s.width);
                s.marker = Named(one, "marker", kMarkerNames, kMarkerShapes, kMarkerOwn);
            }
            look.series.push_back(s);
            if (look.series.size() >= 64) break;
        }
    }
    // Must stay last: the numbers taken above have been checked for type but not for range.
    HoldLook(look);
}

std::string RecipeText(const PlotRecipe& recipe) {
    const ExploreChoice& c = recipe.choice;
    json out = json::object();
    out["kind"] = kRecipeKind;
    out["version"] = 1;
    std::string diagram = kDiagramNames[std::clamp(c.diagram, 0, kDiagrams - 1)];
    // The cast matters because std::tolower is undefined for negative values, which a plain char
    // can hold.
    for (char& ch : diagram) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    out["diagram"] = diagram;
    out["x"] = c.x;
    out["y"] = c.y;
    out["log_x"] = c.log_x;
    out["log_y"] = c.log_y;
    out["style"] = kStyleNames[std::clamp(c.style, 0, 2)];
    out["events"] = c.events;
    out["tas"] = {{"short_names", c.tas_short_names}, {"divide", c.tas_divide}, {"mark_every", c.tas_mark_every}};
    json panels = json::array();
    // Each oxide's index is its bit in the mask: index 3 is tested with 1 << 3 = 8. The names come
    // out in HarkerOxides() order.
    for (int oxide : HarkerOxides())
        if (c.harker_oxides & (1 << oxide)) panels.push_back(kComparedNames[oxide]);
    out["harker"] = {{"panels", panels}, {"columns", c.harker_columns}, {"anhydrous", c.harker_anhydrous}};
    out["look"] = LookJson(c.look);
    json picture = json::object();
    // Only the pair of sizes in use is written, since ReadRecipe tells the unit from which keys
    // are present.
    if (recipe.in_mm) {
        picture["width_mm"] = recipe.width_mm;
        picture["height_mm"] = recipe.height_mm;
    } else {
        picture["width_px"] = recipe.width_px;
        picture["height_px"] = recipe.height_px;
    }
    picture["dpi"] = recipe.dpi;
    picture["format"] = recipe.format;
    out["picture"] = picture;
    return out.dump(2) + '\n';
}

bool ReadRecipe(const std::string& text, PlotRecipe& recipe, std::string& why) {
    // With exceptions turned off, a syntax error gives a discarded value, which the next test
    // turns into a reason for the caller.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        why = "it is not JSON";
        return false;
    }
    if (const auto kind = doc.find("kind"); kind == doc.end() || *kind != kRecipeKind) {
        why = "it is no plot recipe (it has no \"kind\": \"" + std::string(kRecipeKind) + "\")";
        return false;
    }
    // All reading goes into a copy that starts from the caller's recipe. This supplies the
    // defaults and lets a later refusal return without half-applied changes.
    PlotRecipe read = recipe;
    ExploreChoice& c = read.choice;
    if (const auto it = doc.find("diagram"); it != doc.end() && it->is_string()) {
        int found = -1;
        for (int i = 0; i < kDiagrams; ++i) {
            std::string name = kDiagramNames[i];
            for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (*it == name) found = i;
        }
        if (found < 0) {
            // The names are spelled out here, so a diagram added to kDiagramNames must be added to
            // this message too.
            why = "its diagram \"" + it->get<std::string>() + "\" is none of free, tas, harker, afm";
            return false;
        }
        c.diagram = found;
    }
    Take(doc, "x", c.x);
    if (const auto it = doc.find("y"); it != doc.end() && it->is_array()) {
        // A list replaces the old columns; entries that are not strings are skipped, and at most
        // 64 are kept.
        c.y.clear();
        for (const json& v : *it)
            if (v.is_string() && c.y.size() < 64) c.y.push_back(v.get<std::string>());
    }
    Take(doc, "log_x", c.log_x);
    Take(doc, "log_y", c.log_y);
    c.style = Named(doc, "style", kStyleNames, 3, c.style);
    Take(doc, "events", c.events);
    if (const auto tas = doc.find("tas"); tas != doc.end() && tas->is_object()) {
        Take(*tas, "short_names", c.tas_short_names);
        Take(*tas, "divide", c.tas_divide);
        Take(*tas, "mark_every", c.tas_mark_every);
        c.tas_mark_every = std::clamp(c.tas_mark_every, 0, 1000);
    }
    if (const auto harker = doc.find("harker"); harker != doc.end() && harker->is_object()) {
        if (const auto panels = harker->find("panels"); panels != harker->end() && panels->is_array()) {
            // The mask is rebuilt from zero, so an empty list selects no panels. Unknown names set
            // no bit, and a repeated name sets the same bit again.
            c.harker_oxides = 0;
            for (const json& v : *panels)
                for (int oxide : HarkerOxides())
                    if (v.is_string() && v.get<std::string>() == kComparedNames[oxide]) c.harker_oxides |= 1 << oxide;
        }
        Take(*harker, "columns", c.harker_columns);
        c.harker_columns = std::clamp(c.harker_columns, 2, 4);
        Take(*harker, "anhydrous", c.harker_anhydrous);
    }
    if (const auto look = doc.find("look"); look != doc.end()) ReadLook(*look, c.look);
    if (const auto picture = doc.find("picture"); picture != doc.end() && picture->is_object()) {
        // Millimetres win when both units are given. One key is enough to choose the unit; the
        // other dimension then keeps its earlier value.
        if (picture->contains("width_mm") || picture->contains("height_mm")) {
            read.in_mm = true;
            Take(*picture, "width_mm", read.width_mm);
            Take(*picture, "height_mm", read.height_mm);
        } else if (picture->contains("width_px") || picture->contains("height_px")) {
            read.in_mm = false;
            Take(*picture, "width_px", read.width_px);
            Take(*picture, "height_px", read.height_px);
        }
        Take(*picture, "dpi", read.dpi);
        read.format = kFormats[Named(*picture, "format", kFormats, 3, 0)];
    }
    // Both pairs of sizes are held in range whichever unit is used, and also when the recipe has
    // no picture object.
    read.width_mm = std::clamp(read.width_mm, 20.0f, 1000.0f);
    read.height_mm = std::clamp(read.height_mm, 20.0f, 1000.0f);
    read.width_px = std::clamp(read.width_px, 120, 4096);
    read.height_px = std::clamp(read.height_px, 100, 4096);
    read.dpi = std::clamp(read.dpi, 72, 1200);
    recipe = read;
    return true;
}

bool LoadRecipe(const std::string& path, PlotRecipe& recipe, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "it cannot be opened";
        return false;
    }
    std::string text;
    // One byte more than the limit is requested, so a file of exactly 1 MiB passes and a longer
    // one is detected without being read whole.
    text.resize(kMaxRecipeBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A short read sets the stream's fail state but gcount() is still right. An empty file becomes
    // empty text, which ReadRecipe reports as not JSON.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxRecipeBytes) {
        why = "it is larger than a recipe can be (1 MiB)";
        return false;
    }
    return ReadRecipe(text, recipe, why);
}
