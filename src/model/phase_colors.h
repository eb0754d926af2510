#pragma once
// The phase colour table: built-in colours by phase name, colours derived from the name
// for phases the table does not know (the same in every program and session, whatever
// was loaded before), and the colours the user chose, which come before both.

#include <array>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

#include "event_log.h"

struct Run;

class PhaseColors {
public:
    // Starts with the built-in table.
    PhaseColors();

    // The colour of a name: the chosen one, else the table's, else the one derived from
    // the name. A plain lookup: views look colours up every frame.
    glm::vec4 Get(const std::string& name) const;
    // The colour a name has when the user has not chosen one.
    glm::vec4 Default(const std::string& name) const;
    // The colours the user chose (RGB in [0, 1]), replacing any chosen before. Returns
    // whether they differ from those in use (drawings made with the old ones are stale).
    bool Choose(const std::map<std::string, std::array<float, 3>>& chosen_colours);
    bool Has(const std::string& name) const { return table.count(name) != 0; }
    // Gives every phase of the run that the table lacks its derived colour: the
    // cumulate and wallrock phases of the last step join the table quietly; any other
    // (a recharge phase, a phase gone by the last step) is said once in `messages`,
    // "Mineral X not found.", as a load's other messages are.
    void AddPhasesOf(const Run& run, std::vector<LogMessage>& messages);

    std::unordered_map<std::string, glm::vec4> table;

private:
    std::map<std::string, std::array<float, 3>> chosen;
    std::unordered_map<std::string, glm::vec4> derived;  // the runs' phases the table lacks
};

// The built-in entries, in table order (for tests and panels).
const std::vector<std::pair<const char*, glm::vec4>>& BuiltInColors();

// The colour a phase the table lacks gets: a function of the name alone, opaque, neither
// very dark nor very light, and apart from every built-in colour (DeltaE at least
// kDerivedApart), so that it is not mistaken for a known phase.
glm::vec4 DerivedColour(const std::string& name);
constexpr float kDerivedApart = 15.0f;
// The CIE 1976 colour difference of two sRGB colours (about 2.3: just noticeable).
float DeltaE(const glm::vec4& a, const glm::vec4& b);
