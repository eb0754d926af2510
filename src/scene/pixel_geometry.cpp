// Pixel-mode geometry of every step: unit-mass cells settling column by column.

#include "pixel_geometry.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "geometry_common.h"

using geometry::Colours;
using geometry::DrawingTotal;

namespace {

void RecordRunningTotal(PixelBuffer& b, std::uint32_t added) {
    const std::uint32_t count = b.index_count_by_step.empty() ? added : b.index_count_by_step.back() + added;
    const std::uint32_t start = b.index_start_by_step.empty() ? added : b.index_start_by_step.back() + added;
    b.index_count_by_step.push_back(count);
    b.index_start_by_step.push_back(start);
}

// A column's pile stops growing at twice the chamber's height: nothing above the chamber
// is seen, and a run whose scale makes cells absurdly small cannot make unbounded geometry.
constexpr float kPileCap = 2000;
// Melt heights are kept within this so that they stay finite floats.
constexpr double kMeltCap = 1e9;

// Spreads a mass added to the chamber over every column's melt.
void RaiseMelt(std::vector<Column>& columns, double mass, float unit_mass) {
    const double rise = mass / unit_mass / kPixelColumns * kCellHeight;
    if (!std::isfinite(rise)) return;
    for (Column& c : columns) c.magma_height = static_cast<float>(std::min(kMeltCap, c.magma_height + rise));
}

// Takes the fluid that left the melt out of every column's melt, in proportion, so
// that the melt and the fluid are not both drawn for the same mass.
void LowerMelt(std::vector<Column>& columns, double mass, float unit_mass) {
    const double fall = mass / unit_mass / kPixelColumns * kCellHeight * kPixelColumns;
    double total = 0;
    for (const Column& c : columns) total += c.magma_height;
    if (!(fall > 0) || !(total > 0)) return;
    const double keep = std::max(0.0, 1.0 - fall / total);
    for (Column& c : columns) c.magma_height = static_cast<float>(c.magma_height * keep);
}

}  // namespace

float PixelUnitMass(const Run& run) {
    if (!run.Loaded()) return 0.0f;
    const double unit = DrawingTotal(run, run.Last()) / 2000.0;
    // A scale that a float cannot hold places no pixels.
    return std::isfinite(unit) && unit > 0 && unit < 1e30 ? static_cast<float>(unit) : 0.0f;
}

Mesh PixelGrid() {
    Mesh grid;
    const glm::vec4 grey(0.5f, 0.5f, 0.5f, 0.5f);
    for (int i = 0; i <= 50; ++i) grid.AddLine(-500.0f + 20.0f * i, 0, -500.0f + 20.0f * i, -1000, grey);
    for (int j = 0; j <= 40; ++j) grid.AddLine(-500, -25.0f * j, 500, -25.0f * j, grey);
    return grid;
}

PixelGeometry BuildPixelGeometry(const Run& run, const PhaseColors& colors) {
    PixelGeometry g;
    if (run.steps.empty()) return g;
    Colours colour(colors);
    const VarnokState& first = run.steps.begin()->second;
    g.unit_mass = PixelUnitMass(run);
    // A scale that is not a positive number places no pixels at all.
    const bool placeable = std::isfinite(g.unit_mass) && g.unit_mass > 0;

    const float initial_melt =
        placeable ? static_cast<float>(std::min(kMeltCap, 100.0 / g.unit_mass / kPixelColumns * kCellHeight)) : 0.0f;
    g.columns.assign(kPixelColumns, Column{25, 0, initial_melt});

    // One buffer per cumulate phase, in the order the phases of step 1 iterate.
    std::unordered_map<std::string, std::size_t> buffer_of;
    for (const auto& phase : first.cumulate_phases) {
        buffer_of.emplace(phase.first, g.cumulate.size());
        PixelBuffer b;
        b.name = phase.first;
        b.color = colour(phase.first);
        g.cumulate.push_back(std::move(b));
    }
    g.melt_color = colour("generic melt");
    g.melt.reserve(run.steps.size() * kPixelColumns);

    g.grid = PixelGrid();

    int current = 0;
    for (const auto& [number, S] : run.steps) {
        for (const auto& [name, masses] : S.cumulate_phases) {
            auto found = buffer_of.find(name);
            if (found == buffer_of.end()) continue;  // every step has step 1's phases
            PixelBuffer& b = g.cumulate[found->second];
            std::uint32_t added = 0;
            const double m = masses.first;
            if (placeable && m > 1e-5) {
                // In double: a float remainder stops shrinking once it is 2^24 times a cell.
                double remaining = m / g.unit_mass * kCellHeight;
                // The melt is finite: once a whole round over the columns places nothing,
                // the rest of this phase's mass has no room and is dropped.
                int idle = 0;
                while (std::isfinite(remaining) && remaining > 0 && idle < kPixelColumns) {
                    Column& col = g.columns[static_cast<std::size_t>(current)];
                    const float x0 = kColumnWidth * static_cast<float>(current) - 500.0f;
                    const float x1 = x0 + kColumnWidth;
                    const float magma = std::isfinite(col.magma_height) ? col.magma_height : 0.0f;
                    const float room = col.cumulate_height < kPileCap ? col.pixel_free : 0.0f;
                    const float take = std::max(0.0f, std::min(magma, room));
                    if (remaining > take) {
                        if (take > 0) {
                            b.mesh.AddQuad(x0, x1, -(col.cumulate_height + take), -col.cumulate_height, nullptr);
                            added += 6;
                            idle = 0;
                        } else {
                            ++idle;
                        }
                        col.pixel_free = 25;
                        col.cumulate_height += take;
                        col.magma_height = magma - take;
                        remaining -= take;
                        ++current;
                    } else {
                        const float rest = static_cast<float>(remaining);
                        b.mesh.AddQuad(x0, x1, -(col.cumulate_height + rest), -col.cumulate_height, nullptr);
                        added += 6;
                        col.cumulate_height += rest;
                        col.pixel_free -= rest;
                        col.magma_height = magma - rest;
                        remaining = 0;
                    }
                    if (current > 49) current = 0;
                }
            }
            RecordRunningTotal(b, added);
        }

        if (S.event_type == EventAFC) RaiseMelt(g.columns, S.m_added_step, g.unit_mass);
        if (S.event_type == EventRFC) RaiseMelt(g.columns, S.m_recharge_step, g.unit_mass);
        if (placeable) LowerMelt(g.columns, S.m_fluid_step, g.unit_mass);

        for (const Column& col : g.columns) g.melt.push_back({col.cumulate_height, col.magma_height});
    }
    return g;
}

Mesh MeltColumns(const std::vector<MeltColumn>& melt, int step) {
    Mesh m;
    if (step < 1 || static_cast<std::size_t>(step) > melt.size() / kPixelColumns) return m;
    const std::size_t first = static_cast<std::size_t>(step - 1) * kPixelColumns;
    for (int c = 0; c < kPixelColumns; ++c) {
        const MeltColumn& col = melt[first + static_cast<std::size_t>(c)];
        const float x0 = kColumnWidth * static_cast<float>(c) - 500.0f;
        m.AddQuad(x0, x0 + kColumnWidth, -(col.cumulate_height + col.magma_height), -col.cumulate_height, nullptr);
    }
    return m;
}
