// Block-mode geometry of every step, built from the run as plain arrays.

#include "block_geometry.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "geometry_common.h"

using geometry::Colours;
using geometry::DrawingTotal;
using geometry::OrZero;

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

bool FluidAsCircle(const Run& run) {
    if (run.steps.empty()) return true;
    const VarnokState& last = run.Last();
    const double total = DrawingTotal(run, last);
    // A disc whose area is the fluid's share, unless it would stand taller than the
    // last step's magma; then a full-width layer for every step.
    return !(2.0 * std::sqrt(last.m_fluid / (total * kPi)) > (last.m_melt + last.m_fluid) / total);
}

void PlaceFluid(const Run& run, const VarnokState& S, bool as_circle, float& size, float& y) {
    const double total = DrawingTotal(run, run.Last());
    const double cum_mass = OrZero(S.m_cumulate_total);
    const double fluid_mass = OrZero(S.m_fluid);
    const float h_cum = MassHeight(cum_mass, total);
    const float h_top = MassHeight(cum_mass + S.m_melt + fluid_mass, total);
    if (as_circle) {
        const float area = ToFloat((h_top - h_cum) * 1000.0 * fluid_mass / (S.m_melt + fluid_mass));
        size = std::sqrt(area / static_cast<float>(kPi));
        y = -(h_top - size);
    } else {
        size = MassHeight(fluid_mass, total);
        y = -h_top;
    }
}

glm::vec4 WallrockTemperatureColor(double t) {
    const float T = ToFloat(t);
    const float c = T / 5666.0f;
    const float rg = T / 7000.0f + c + 0.46f;
    return glm::vec4(rg, rg, c + 0.46f, c + 1.0f);
}

BlockGeometry BuildBlockGeometry(const Run& run, const PhaseColors& colors, std::size_t budget) {
    BlockGeometry g;
    if (run.steps.empty()) return g;
    Colours colour(colors);
    const VarnokState& last = run.Last();
    const double total = DrawingTotal(run, last);
    g.fluid_as_circle = FluidAsCircle(run);

    const bool composition_possible = run.initial_wallrock && run.wallrock_steps.size() >= 2;
    const std::int32_t composition_from = composition_possible ? run.wallrock_steps[1] : 0;
    const glm::vec4 black(0, 0, 0, 1);

    Mesh& cumulate = g.blocks;  // every step's cumulate layers
    Mesh& rest = g.rest;        // every step's wallrock and magma
    // At most a quad per phase, per wallrock phase, for the wallrock's fluid and melt and
    // for the magma: reserved at once.
    std::size_t cumulate_room = 0, rest_room = 0;
    for (const auto& entry : run.steps) {
        cumulate_room += entry.second.cumulate_phases.size();
        rest_room += entry.second.wallrock_phases.size() + 3;
    }
    // A quad's vertices, indices and colours, and per step its outline box, its record and
    // the pixel mode's melt columns.
    const std::size_t quad_bytes = 20 * sizeof(float) + 6 * sizeof(std::uint32_t) + 4 * sizeof(glm::vec4);
    const std::size_t need = (cumulate_room + rest_room) * quad_bytes + run.steps.size() * (168 + sizeof(BlockStep) + 400);
    if (need > budget)
        throw std::length_error("its " + std::to_string(run.steps.size()) + " steps would take some " +
                                std::to_string(need >> 20) + " MiB to draw, more than the " +
                                std::to_string(budget >> 20) + " MiB a drawing may take");
    cumulate.ReserveQuads(cumulate_room, true);
    rest.ReserveQuads(rest_room, true);
    g.outline.ReserveQuads(run.steps.size(), true);
    g.steps.reserve(run.steps.size());
    float layer_bottom = 0;
    float wallrock_thickness = 0;
    std::uint32_t k = 0;
    for (const auto& [number, S] : run.steps) {
        ++k;
        const double cum_mass = OrZero(S.m_cumulate_total);
        const double fluid_mass = OrZero(S.m_fluid);
        const double top_mass = cum_mass + S.m_melt + fluid_mass;
        const double wr = run.initial_wallrock ? S.m_wallrock : 0.0;
        const float h_cum = MassHeight(cum_mass, total);
        const float h_top = MassHeight(top_mass, total);
        const float h_wr = MassHeight(top_mass + wr, total);
        BlockStep step;

        // Cumulate layer of this step: one slice per phase, widths by step mass.
        double sum = 0;
        for (const auto& phase : S.cumulate_phases)
            if (phase.second.first > 0) sum += phase.second.first;
        step.cumulate_first = cumulate.VertexCount() / 4;
        float x = -500;
        for (const auto& [name, masses] : S.cumulate_phases) {
            const double m = masses.first;
            if (std::isnan(m) || m < 0) continue;
            const float width = ToFloat(m / sum * 1000.0);
            cumulate.AddQuad(x, x + width, -h_cum, -layer_bottom, &colour(name));
            x += width;
            ++step.cumulate_quads;
        }

        // Fluid body: its size and place; the shape is shared.
        PlaceFluid(run, S, g.fluid_as_circle, step.fluid_size, step.fluid_y);

        // Wallrock: its phases from the second wallrock step on, else a block coloured by temperature.
        const std::uint32_t wallrock_start = rest.VertexCount() / 4;
        const double wr_mass = OrZero(S.m_wallrock);
        if (run.wallrock_hidden) {
            // A wallrock without a mass is not drawn.
        } else if (composition_possible && S.step >= composition_from) {
            x = -500;
            auto slice = [&](double mass, const glm::vec4& c) {
                const float width = ToFloat(mass / wr_mass * 1000.0);
                rest.AddQuad(x, x + width, -h_wr, -h_top, &c);
                x += width;
            };
            for (const auto& [name, mass] : S.wallrock_phases) {
                if (std::isnan(mass) || mass < 0) continue;
                if (wallrock_thickness == 0) wallrock_thickness = h_wr - h_top;
                slice(mass, colour(name));
            }
            if (S.m_wallrock_fluid > 1e-5) slice(S.m_wallrock_fluid, colour("fluid"));
            if (S.m_wallrock_melt > 1e-5) slice(S.m_wallrock_melt, colour("melt"));
        } else {
            if (wallrock_thickness == 0) wallrock_thickness = h_wr - h_top;
            const glm::vec4 c = WallrockTemperatureColor(S.t_wallrock);
            rest.AddQuad(-500, 500, -h_wr, -h_top, &c);
        }
        step.wallrock_quads = rest.VertexCount() / 4 - wallrock_start;
        step.wallrock_first = wallrock_start;

        // Outline: how far down from the wallrock's top it reached when first drawn.
        g.outline.AddQuad(-499, 499, 1 - h_wr, wallrock_thickness - h_wr, &black);

        step.magma_quad = rest.VertexCount() / 4;
        rest.AddQuad(-500, 500, -h_top, -h_cum, &colour("generic melt"));
        g.steps.push_back(step);
        layer_bottom = h_cum;
    }
    return g;
}

