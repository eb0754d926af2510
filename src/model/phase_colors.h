#pragma once
// The phase colour table: built-in colours by phase name, lookup with a fallback, and
// random colours given to phases the table does not know. It lasts as long as the
// viewer runs, so a phase keeps its colour from one load to the next.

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

    // The colour of a name; the fallback colour for a name the table lacks, said once per
    // name and load (not at every lookup: views look colours up every frame) in a message
    // that TakeMessages hands over.
    glm::vec4 Get(const std::string& name) const;
    // The messages of lookups that missed since the last call.
    std::vector<LogMessage> TakeMessages() const { return std::exchange(unsaid, {}); }
    bool Has(const std::string& name) const { return table.count(name) != 0; }
    // Gives every cumulate and wallrock phase of the run's last step that the table
    // lacks a random colour. A loaded run starts a new load: its misses are said afresh.
    void AddPhasesOf(const Run& run);

    // Fallback colour for names the table lacks.
    static constexpr float kFallback[4] = {0.2f, 0.55f, 0.95f, 1.0f};
    // A random colour as a load gives it to a new phase (C library rand, never seeded).
    static glm::vec4 RandomColor();

    std::unordered_map<std::string, glm::vec4> table;

private:
    mutable std::unordered_set<std::string> misses_said;
    mutable std::vector<LogMessage> unsaid;
};

// The built-in entries, in table order (for tests and panels).
const std::vector<std::pair<const char*, glm::vec4>>& BuiltInColors();
