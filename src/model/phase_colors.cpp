// The phase colour table: built-in colours, colours derived from the name for phases
// the table does not know, and the user's choices.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "phase_colors.h"

#include "event_log.h"
#include "run.h"

namespace {
// A colour in CIELAB, where straight-line distance roughly follows perceived difference; DeltaE
// rests on that. l runs from 0 for black to 100 for white.
struct Lab {
    float l, a, b;
};

// sRGB (D65) to CIELAB.
Lab ToLab(const glm::vec4& c) {
    // Undoes the sRGB transfer curve, since the matrix below holds only for linear light.
    auto linear = [](float u) { return u <= 0.04045f ? u / 12.92f : std::pow((u + 0.055f) / 1.055f, 2.4f); };
    const float r = linear(c.r), g = linear(c.g), b = linear(c.b);
    // x and z are divided by the D65 white point, so white gives about 1 for all three, hence l
    // near 100 and a and b near 0.
    const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
    // The straight piece near zero avoids the cube root's unbounded slope there. Black gives
    // 16/116, which makes l come out at 0.
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
    return {116.0f * f(y) - 16.0f, 500.0f * (f(x) - f(y)), 200.0f * (f(y) - f(z))};
}

// A 64-bit mixer (splitmix64): the candidates a name's hash seeds.
std::uint64_t Mix(std::uint64_t& state) {
    // The caller's state moves on with each call, so repeated calls give a sequence. Overflow
    // wraps, as unsigned arithmetic defines, and is part of the mixing.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

glm::vec4 Bytes(int r, int g, int b) { return glm::vec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }
glm::vec4 Floats(float r, float g, float b) { return glm::vec4(r, g, b, 1.0f); }
}  // namespace

// Built on first use and then shared by reference, so it is ready even for callers that run during
// static initialisation. Names match exactly: "fluid {1}" and "fluid" are separate entries.
const std::vector<std::pair<const char*, glm::vec4>>& BuiltInColors() {
    static const std::vector<std::pair<const char*, glm::vec4>> table = {
        {"aegirine {1}", Bytes(0, 255, 0)},
        {"aenigmatite {1}", Bytes(69, 48, 0)},
        {"alloy-liquid {1}", Bytes(150, 150, 170)},
        {"alloy-liquid {2}", Bytes(150, 150, 170)},
        {"alloy-solid {1}", Bytes(95, 95, 110)},
        {"alloy-solid {2}", Bytes(95, 95, 110)},
        {"amphibole {1}", Bytes(50, 75, 25)},
        {"amphibole {2}", Bytes(50, 75, 25)},
        {"apatite {1}", Bytes(47, 255, 239)},
        {"biotite {1}", Bytes(100, 48, 0)},
        {"biotite {2}", Bytes(133, 48, 0)},
        {"clinopyroxene {1}", Bytes(133, 211, 0)},
        {"clinopyroxene {2}", Bytes(100, 211, 150)},
        {"clinopyroxene {3}", Bytes(133, 211, 0)},
        {"corundum {1}", Bytes(200, 48, 0)},
        {"cristobalite {1}", Bytes(235, 225, 200)},
        {"cummingtonite {1}", Bytes(110, 90, 20)},
        {"cummingtonite {2}", Bytes(110, 90, 20)},
        {"fayalite {1}", Bytes(70, 120, 20)},
        {"feldspar {1}", Bytes(203, 203, 167)},
        {"feldspar {2}", Bytes(222, 168, 167)},
        {"garnet {1}", Bytes(150, 30, 50)},
        {"garnet {2}", Bytes(125, 0, 0)},
        {"hornblende {1}", Bytes(71, 61, 0)},
        {"hornblende {2}", Bytes(71, 61, 0)},
        {"kalsilite {1}", Bytes(160, 150, 130)},
        {"kalsilite {2}", Bytes(160, 150, 130)},
        {"leucite {1}", Bytes(175, 175, 175)},
        {"leucite {2}", Bytes(175, 175, 175)},
        {"melilite {1}", Bytes(220, 196, 116)},
        {"melilite {2}", Bytes(220, 196, 116)},
        {"muscovite {1}", Bytes(225, 210, 235)},
        {"nepheline {1}", Bytes(175, 190, 235)},
        {"nepheline {2}", Bytes(175, 190, 235)},
        {"olivine {1}", Bytes(0, 131, 0)},
        {"olivine {2}", Bytes(0, 131, 0)},
        {"ortho-oxide {1}", Bytes(45, 30, 70)},
        {"ortho-oxide {2}", Bytes(45, 30, 70)},
        {"orthopyroxene {1}", Bytes(229, 128, 22)},
        {"orthopyroxene {2}", Bytes(249, 148, 22)},
        {"orthopyroxene {3}", Bytes(229, 128, 22)},
        {"perovskite {1}", Bytes(75, 45, 30)},
        {"quartz {1}", Floats(0.95f, 0.95f, 0.95f)},
        {"rhm-oxide {1}", Bytes(80, 0, 0)},
        {"rhm-oxide {2}", Bytes(80, 0, 0)},
        {"spinel {1}", Bytes(0, 0, 0)},
        {"spinel {2}", Bytes(0, 0, 0)},
        {"tridymite {1}", Bytes(110, 120, 135)},
        {"whitlockite {1}", Bytes(80, 0, 255)},
        {"sillimanite {1}", Bytes(180, 180, 55)},
        {"fluid {1}", Floats(0.1f, 0.5f, 0.9f)},
        {"calcite {1}", Bytes(224, 209, 100)},
        {"aragonite {1}", Bytes(204, 209, 100)},
        {"magnesite {1}", Bytes(175, 210, 125)},
        {"siderite {1}", Bytes(168, 209, 100)},
        {"dolomite {1}", Bytes(205, 180, 80)},
        {"spurrite {1}", Bytes(240, 185, 110)},
        {"tilleyite {1}", Bytes(235, 230, 150)},
        {"diamond {1}", Bytes(224, 229, 255)},
        {"graphite {1}", Bytes(55, 55, 55)},
        {"melt {1}", Bytes(224, 138, 56)},
        {"water {1}", Bytes(54, 140, 149)},
        {"generic melt", Bytes(190, 155, 105)},
        {"melt", Bytes(200, 85, 53)},
        {"fluid", Floats(0.1f, 0.5f, 0.9f)},
        {"wallrock", Floats(0.5f, 0.5f, 0.5f)},
    };
    return table;
}

// Each object gets its own copy. Phases added later never reach BuiltInColors, so derived colours
// do not depend on what was loaded.
PhaseColors::PhaseColors() {
    for (const auto& [name, color] : BuiltInColors()) table.emplace(name, color);
}

// Alpha plays no part.
float DeltaE(const glm::vec4& a, const glm::vec4& b) {
    const Lab p = ToLab(a), q = ToLab(b);
    return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

glm::vec4 DerivedColour(const std::string& name) {
    // FNV-1a of the name seeds a sequence of candidate colours; the first that is apart
    // from every built-in colour is taken (else the one farthest from them). Candidates
    // are spread over the whole range, so different names land on different colours
    // rather than all in the one gap the table leaves.
    std::uint64_t state = 0xCBF29CE484222325ull;
    // Reading the bytes as unsigned char gives the same hash whether plain char is signed or not.
    // A change to the hash, the mixer or the tests below would recolour the phases the table
    // lacks.
    for (unsigned char c : name) state = (state ^ c) * 0x100000001B3ull;
    glm::vec4 best(0.5f, 0.5f, 0.5f, 1.0f);
    // Below any real distance, so the first candidate of fitting lightness replaces the grey. The
    // grey is returned only if all attempts fail the lightness test.
    float best_apart = -1.0f;
    for (int attempt = 0; attempt < 512; ++attempt) {
        // The low three bytes become red, green and blue: bits ending in 0x336699 give red 153,
        // green 102 and blue 51, or 0.6, 0.4 and 0.2.
        const std::uint64_t bits = Mix(state);
        const glm::vec4 candidate(static_cast<float>(bits & 0xFF) / 255.0f, static_cast<float>((bits >> 8) & 0xFF) / 255.0f,
                                  static_cast<float>((bits >> 16) & 0xFF) / 255.0f, 1.0f);
        const float lightness = ToLab(candidate).l;
        if (lightness < 30.0f || lightness > 85.0f) continue;
        float apart = 1e9f;
        // Measured against the built-in list, not a PhaseColors table, which grows with loads and
        // would make the result depend on their order.
        for (const auto& entry : BuiltInColors()) apart = std::min(apart, DeltaE(candidate, entry.second));
        if (apart >= kDerivedApart) return candidate;
        if (apart > best_apart) {
            best_apart = apart;
            best = candidate;
        }
    }
    return best;
}

// The last step's phases must join the table first: the pass over all steps then finds them with
// Has and stays silent about them. Storing the colours also spares later lookups the candidate
// search, which can take hundreds of distance rounds per name.
void PhaseColors::AddPhasesOf(const Run& run, std::vector<LogMessage>& messages) {
    if (!run.Loaded()) return;
    const VarnokState& last = run.Last();
    // Has is asked first to avoid deriving a colour for nothing; emplace would not replace an
    // existing entry anyway.
    for (const auto& phase : last.cumulate_phases)
        if (!Has(phase.first)) table.emplace(phase.first, DerivedColour(phase.first));
    for (const auto& phase : last.wallrock_phases)
        if (!Has(phase.first)) table.emplace(phase.first, DerivedColour(phase.first));
    // The run's other phases: each said once per load. Steps share their columns, so
    // names repeat; the check is a hash lookup a phase a step.
    std::unordered_set<std::string> said;
    auto other = [&](const std::string& name) {
        // The insert fails for a name already said in this call, which ends the matter before a
        // colour is derived again.
        if (Has(name) || !said.insert(name).second) return;
        // Kept apart from `table`, so Has stays false and the next load that brings this phase
        // reports it again. An entry from an earlier load is left as it is.
        derived.emplace(name, DerivedColour(name));
        messages.push_back({"Mineral " + name + " not found.", Caution});
    };
    for (const auto& [number, state] : run.steps) {
        for (const auto& phase : state.cumulate_phases) other(phase.first);
        for (const auto& phase : state.wallrock_phases) other(phase.first);
        for (const auto& phase : state.recharge_phases) other(phase.first);
    }
}

// `derived` only saves time: DerivedColour depends on the name alone, so a name in neither map
// gets the colour it would have had there.
glm::vec4 PhaseColors::Default(const std::string& name) const {
    if (auto it = table.find(name); it != table.end()) return it->second;
    if (auto it = derived.find(name); it != derived.end()) return it->second;
    return DerivedColour(name);
}

glm::vec4 PhaseColors::Get(const std::string& name) const {
    if (auto it = chosen.find(name); it != chosen.end()) return glm::vec4(it->second[0], it->second[1], it->second[2], 1.0f);
    return Default(name);
}

// Compares the whole map exactly, so any changed channel, added name or removed name counts. An
// empty map drops all choices, and Get falls back to Default.
bool PhaseColors::Choose(const std::map<std::string, std::array<float, 3>>& chosen_colours) {
    if (chosen_colours == chosen) return false;
    chosen = chosen_colours;
    return true;
}
