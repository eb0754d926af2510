#pragma once
// What the block and pixel geometry builders share. Internal to the scene layer.

#include <cmath>
#include <string>
#include <unordered_map>

#include "phase_colors.h"
#include "run.h"

namespace geometry {

inline double OrZero(double v) { return std::isnan(v) ? 0.0 : v; }

// Drawing total: magma plus (with an initial wallrock) the wallrock of the last step.
inline double DrawingTotal(const Run& run, const VarnokState& last) {
    double total = last.m_magma;
    if (run.initial_wallrock) total += OrZero(last.m_wallrock);
    return total;
}

// Colours by name, looked up once per build: a name missing from the table is
// reported once, not once per quad.
class Colours {
public:
    explicit Colours(const PhaseColors& table) : table(table) {}
    const glm::vec4& operator()(const std::string& name) {
        auto it = cache.find(name);
        if (it == cache.end()) it = cache.emplace(name, table.Get(name)).first;
        return it->second;
    }

private:
    const PhaseColors& table;
    std::unordered_map<std::string, glm::vec4> cache;
};

}  // namespace geometry
