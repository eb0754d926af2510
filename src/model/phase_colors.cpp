// The phase colour table: built-in colours, lookup with fallback, random colours for
// phases the table does not know.

#include <cstdint>
#include <cstdlib>

#include "phase_colors.h"

#include "event_log.h"
#include "run.h"

namespace {
glm::vec4 Bytes(int r, int g, int b) { return glm::vec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }
glm::vec4 Floats(float r, float g, float b) { return glm::vec4(r, g, b, 1.0f); }
}  // namespace

const std::vector<std::pair<const char*, glm::vec4>>& BuiltInColors() {
    static const std::vector<std::pair<const char*, glm::vec4>> table = {
        {"aegirine {1}", Bytes(0, 255, 0)},
        {"aenigmatite {1}", Bytes(69, 48, 0)},
        {"alloy-liquid {1}", Floats(0.5f, 0.5f, 0.5f)},
        {"alloy-liquid {2}", Floats(0.5f, 0.5f, 0.5f)},
        {"alloy-solid {1}", Floats(0.5f, 0.5f, 0.5f)},
        {"alloy-solid {2}", Floats(0.5f, 0.5f, 0.5f)},
        {"amphibole {1}", Bytes(71, 61, 0)},
        {"amphibole {2}", Bytes(71, 61, 0)},
        {"apatite {1}", Bytes(47, 255, 239)},
        {"biotite {1}", Bytes(100, 48, 0)},
        {"biotite {2}", Bytes(133, 48, 0)},
        {"clinopyroxene {1}", Bytes(133, 211, 0)},
        {"clinopyroxene {2}", Bytes(100, 211, 150)},
        {"clinopyroxene {3}", Bytes(133, 211, 0)},
        {"corundum {1}", Bytes(200, 48, 0)},
        {"cristobalite {1}", Bytes(255, 255, 255)},
        {"cummingtonite {1}", Bytes(71, 61, 0)},
        {"cummingtonite {2}", Bytes(71, 61, 0)},
        {"fayalite {1}", Bytes(0, 131, 0)},
        {"feldspar {1}", Bytes(203, 203, 167)},
        {"feldspar {2}", Bytes(222, 168, 167)},
        {"garnet {1}", Bytes(100, 48, 0)},
        {"garnet {2}", Bytes(125, 0, 0)},
        {"hornblende {1}", Bytes(71, 61, 0)},
        {"hornblende {2}", Bytes(71, 61, 0)},
        {"kalsilite {1}", Bytes(133, 133, 133)},
        {"kalsilite {2}", Bytes(133, 133, 133)},
        {"leucite {1}", Bytes(175, 175, 175)},
        {"leucite {2}", Bytes(175, 175, 175)},
        {"melilite {1}", Bytes(220, 196, 116)},
        {"melilite {2}", Bytes(220, 196, 116)},
        {"muscovite {1}", Bytes(218, 216, 227)},
        {"nepheline {1}", Bytes(201, 207, 227)},
        {"nepheline {2}", Bytes(201, 207, 227)},
        {"olivine {1}", Bytes(0, 131, 0)},
        {"olivine {2}", Bytes(0, 131, 0)},
        {"ortho-oxide {1}", Bytes(0, 0, 0)},
        {"ortho-oxide {2}", Bytes(0, 0, 0)},
        {"orthopyroxene {1}", Bytes(229, 128, 22)},
        {"orthopyroxene {2}", Bytes(249, 148, 22)},
        {"orthopyroxene {3}", Bytes(229, 128, 22)},
        {"perovskite {1}", Bytes(0, 0, 0)},
        {"quartz {1}", Floats(0.95f, 0.95f, 0.95f)},
        {"rhm-oxide {1}", Bytes(80, 0, 0)},
        {"rhm-oxide {2}", Bytes(80, 0, 0)},
        {"spinel {1}", Bytes(0, 0, 0)},
        {"spinel {2}", Bytes(0, 0, 0)},
        {"tridymite {1}", Bytes(125, 125, 125)},
        {"whitlockite {1}", Bytes(80, 0, 255)},
        {"sillimanite {1}", Bytes(201, 201, 90)},
        {"fluid {1}", Floats(0.1f, 0.5f, 0.9f)},
        {"calcite {1}", Bytes(224, 209, 100)},
        {"aragonite {1}", Bytes(204, 209, 100)},
        {"magnesite {1}", Bytes(204, 209, 100)},
        {"siderite {1}", Bytes(168, 209, 100)},
        {"dolomite {1}", Bytes(204, 209, 100)},
        {"spurrite {1}", Bytes(224, 209, 100)},
        {"tilleyite {1}", Bytes(224, 209, 100)},
        {"diamond {1}", Bytes(224, 229, 255)},
        {"graphite {1}", Bytes(20, 20, 20)},
        {"melt {1}", Bytes(224, 138, 56)},
        {"water {1}", Bytes(54, 140, 149)},
        {"generic melt", Bytes(190, 155, 105)},
        {"melt", Bytes(200, 85, 53)},
        {"fluid", Floats(0.1f, 0.5f, 0.9f)},
        {"wallrock", Floats(0.5f, 0.5f, 0.5f)},
    };
    return table;
}

PhaseColors::PhaseColors() {
    for (const auto& [name, color] : BuiltInColors()) table.emplace(name, color);
}

void PhaseColors::AddPhasesOf(const Run& run) {
    if (!run.Loaded()) return;
    misses_said.clear();
    const VarnokState& last = run.Last();
    for (const auto& phase : last.cumulate_phases)
        if (!Has(phase.first)) table.emplace(phase.first, RandomColor());
    for (const auto& phase : last.wallrock_phases)
        if (!Has(phase.first)) table.emplace(phase.first, RandomColor());
}

glm::vec4 PhaseColors::Get(const std::string& name) const {
    auto it = table.find(name);
    if (it != table.end()) return it->second;
    if (misses_said.insert(name).second) unsaid.push_back({"Mineral " + name + " not found.", Caution});
    return glm::vec4(kFallback[0], kFallback[1], kFallback[2], kFallback[3]);
}

glm::vec4 PhaseColors::RandomColor() {
    // Four draws, each modulo 255, make the bytes of a 32-bit integer (first draw in the
    // lowest byte), scaled into [0, 1). Blue is drawn first, then green, then red.
    auto component = []() {
        std::uint32_t packed = 0;
        for (int k = 0; k < 4; ++k)
            packed |= static_cast<std::uint32_t>(std::rand() % 255) << (8 * k);
        return static_cast<float>(packed * (1.0 / 4294967296.0));
    };
    float blue = component();
    float green = component();
    float red = component();
    return glm::vec4(red, green, blue, 1.0f);
}
