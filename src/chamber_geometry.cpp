// Block-mode and pixel-mode geometry of every step, built from the model as plain arrays.

#include "chamber_geometry.h"

#include <cmath>
#include <unordered_map>

#include "xlsx_interface.h"

namespace {

// Turns the steps of the model into vertex, index and colour arrays, in two forms. The block form
// stacks rectangles for cumulates, magma and wallrock and notes for every step which quads and
// fluid indices belong to it. The pixel form lays cumulate mass cell by cell into 50 columns and
// takes it out of the melt held there. Both take their scale from the drawing total of the last
// step and put height h at y = -h. Steps must be walked in order, because a layer or column starts
// from what the step before left.
constexpr float kZ = 0.5f;
constexpr double kPi = 3.14159265358979323846;

// A NaN mass counts as nothing, so that one absent value does not turn a whole sum, and every
// height made from it, into NaN.
double OrZero(double v) { return std::isnan(v) ? 0.0 : v; }

// Drawing total: magma plus (with an initial wallrock) the wallrock of the last step.
double DrawingTotal(const XLSXReader& reader, const VarnokState& last) {
    double total = last.m_magma;
    if (reader.initial_wallrock) total += OrZero(last.m_wallrock);
    return total;
}

// Colours by name, looked up once per build: a name missing from the table is
// reported once, not once per quad.
class Colours {
public:
    explicit Colours(const XLSXReader& r) : reader(r) {}
    const glm::vec4& operator()(const std::string& name) {
        auto it = cache.find(name);
        // The returned reference stays good while more colours are added, since an unordered_map
        // does not move its elements when it grows.
        if (it == cache.end()) it = cache.emplace(name, reader.GetColor(name)).first;
        return it->second;
    }

private:
    const XLSXReader& reader;
    std::unordered_map<std::string, glm::vec4> cache;
};

}  // namespace

// The drawing total maps to 1000 units: a mass of 50 in a total of 200 gives 50 * 1000 / 200 =
// 250.
float MassHeight(double mass, double total) {
    const float scaled = static_cast<float>(mass) * 1000.0f;
    return static_cast<float>(static_cast<double>(scaled) / total);
}

// Red and green rise faster than blue, so hotter rock turns yellower. At 700, c is about 0.124,
// red and green 0.684, blue 0.584 and alpha 1.124.
glm::vec4 WallrockTemperatureColor(double t) {
    const float T = static_cast<float>(t);
    const float c = T / 5666.0f;
    const float rg = T / 7000.0f + c + 0.46f;
    return glm::vec4(rg, rg, c + 0.46f, c + 1.0f);
}

// Four vertices of x, y, z, u, v, then two triangles that share the diagonal. With a null colour
// nothing is added to `colors`, so a mesh must be given colours for all of its quads or for none,
// or colours and vertices no longer line up.
void Mesh::AddQuad(float x0, float x1, float y_top, float y_bottom, const glm::vec4* color) {
    const std::uint32_t b = VertexCount();
    const float v[20] = {x0, y_top, kZ, 0, 0, x0, y_bottom, kZ, 0, 1, x1, y_bottom, kZ, 1, 1, x1, y_top, kZ, 1, 0};
    vertices.insert(vertices.end(), v, v + 20);
    const std::uint32_t i[6] = {b, b + 1, b + 2, b + 2, b + 3, b};
    indices.insert(indices.end(), i, i + 6);
    if (color) colors.insert(colors.end(), 4, *color);
}

// Writes the centre and then 48 rim points, in triangle fan order. `cy` is a height, so it is
// negated here like the other heights.
void Mesh::AddCircle(float radius, float cx, float cy, float z) {
    const std::uint32_t b = VertexCount();
    const float centre[5] = {cx, -cy, z, 0.5f, 0.5f};
    vertices.insert(vertices.end(), centre, centre + 5);
    for (int k = 0; k < 48; ++k) {
        // Dividing by 47 puts the last rim point (k = 47) back on the first one, which closes the
        // disc.
        const double theta = 2.0 * kPi * k / 47.0;
        const float c = static_cast<float>(std::cos(theta));
        const float s = static_cast<float>(std::sin(theta));
        const float v[5] = {cx + radius * c, radius * s - cy, z, (c + 1) / 2, (1 - s) / 2};
        vertices.insert(vertices.end(), v, v + 5);
    }
    for (std::uint32_t k = 0; k < 49; ++k) indices.push_back(b + k);
}

void Mesh::Append(const Mesh& other) {
    // Taken before the vertices are added: the other mesh counts its indices from 0, so with 8
    // vertices already here its index 0 must become 8.
    const std::uint32_t b = VertexCount();
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (std::uint32_t i : other.indices) indices.push_back(b + i);
    colors.insert(colors.end(), other.colors.begin(), other.colors.end());
}

// Cumulate layers add up over the steps, while magma, wallrock, fluid and outline are made anew
// for each step. The counts in BlockStep tell which part of the shared meshes a step owns.
BlockGeometry BuildBlockGeometry(const XLSXReader& reader) {
    BlockGeometry g;
    if (reader.steps.empty()) return g;
    Colours colour(reader);
    const VarnokState& last = reader.steps.rbegin()->second;
    const double total = DrawingTotal(reader, last);
    g.total = total;
    // A disc whose area is the fluid's share, unless it would stand taller than the
    // last step's magma; then a full-width layer for every step.
    g.fluid_as_circle =
        !(2.0 * std::sqrt(last.m_fluid / (total * kPi)) > (last.m_melt + last.m_fluid) / total);

    const bool composition_possible = reader.initial_wallrock && reader.wallrock_steps.size() >= 2;
    const std::int32_t composition_from = composition_possible ? reader.wallrock_steps[1] : 0;
    const glm::vec4 black(0, 0, 0, 1);

    Mesh cumulate, rest;  // joined at the end: all cumulate layers first
    // Height of the cumulates after the previous step; the new layer lies between this and h_cum.
    float layer_bottom = 0;
    float wallrock_thickness = 0;
    std::uint32_t k = 0;
    for (const auto& [number, S] : reader.steps) {
        ++k;
        const double cum_mass = OrZero(S.m_cumulate_total);
        const double fluid_mass = OrZero(S.m_fluid);
        const double top_mass = cum_mass + S.m_melt + fluid_mass;
        const double wr = reader.initial_wallrock ? S.m_wallrock : 0.0;
        const float h_cum = MassHeight(cum_mass, total);
        const float h_top = MassHeight(top_mass, total);
        const float h_wr = MassHeight(top_mass + wr, total);
        BlockStep step;

        // Cumulate layer of this step: one slice per phase, widths by step mass.
        double sum = 0;
        // The comparison is false for NaN, so phases without a mass do not enter the sum that the
        // widths are divided by.
        for (const auto& phase : S.cumulate_phases)
            if (phase.second.first > 0) sum += phase.second.first;
        step.cumulate_first = cumulate.VertexCount() / 4;
        float x = -500;
        for (const auto& [name, masses] : S.cumulate_phases) {
            const double m = masses.first;
            if (std::isnan(m) || m < 0) continue;
            // Masses 30 and 10 give widths 750 and 250, which fill the chamber from -500 to 500.
            const float width = static_cast<float>(m / sum * 1000.0);
            cumulate.AddQuad(x, x + width, -h_cum, -layer_bottom, &colour(name));
            x += width;
            ++step.cumulate_quads;
        }

        // Fluid body.
        step.fluid_first = static_cast<std::uint32_t>(g.fluid.indices.size());
        if (g.fluid_as_circle) {
            // The fluid's share of the magma rectangle. With h_cum 250, h_top 500, melt 40 and
            // fluid 10, the area is 250 * 1000 * 0.2 = 50000 and r is about 126.
            const float area = static_cast<float>((h_top - h_cum) * 1000.0 * fluid_mass / (S.m_melt + fluid_mass));
            const float r = std::sqrt(area / static_cast<float>(kPi));
            // Centred one radius below the magma's top, so the disc touches that top from below.
            g.fluid.AddCircle(r, 250, h_top - r);
        } else {
            const float h_f = MassHeight(fluid_mass, total);
            g.fluid.AddQuad(-500, 500, -h_top, -(h_top - h_f), nullptr);
        }
        step.fluid_count = static_cast<std::uint32_t>(g.fluid.indices.size()) - step.fluid_first;

        // Wallrock: its phases from the second wallrock step on, else a block coloured by temperature.
        const std::uint32_t wallrock_start = rest.VertexCount() / 4;
        const double wr_mass = OrZero(S.m_wallrock);
        if (composition_possible && S.step >= composition_from) {
            x = -500;
            // Widths are shares of the whole wallrock mass, so phases, fluid and melt divide one
            // row: in a wallrock of 80, a phase of 60 takes 750 and a melt of 20 takes 250. `x` is
            // captured by reference and moves on with each slice.
            auto slice = [&](double mass, const glm::vec4& c) {
                const float width = static_cast<float>(mass / wr_mass * 1000.0);
                rest.AddQuad(x, x + width, -h_wr, -h_top, &c);
                x += width;
            };
            for (const auto& [name, mass] : S.wallrock_phases) {
                if (std::isnan(mass) || mass < 0) continue;
                // Zero means not yet known. The first thickness other than zero is kept for all
                // later steps, whatever the wallrock shrinks or grows to.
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
        step.wallrock_first = wallrock_start;  // made global below

        // Outline: how far down from the wallrock's top it reached when first drawn.
        g.outline.AddQuad(-499, 499, 1 - h_wr, wallrock_thickness - h_wr, &black);

        step.magma_quad = rest.VertexCount() / 4;
        rest.AddQuad(-500, 500, -h_top, -h_cum, &colour("generic melt"));
        g.steps.push_back(step);
        layer_bottom = h_cum;
    }
    // Must be read before the mesh is moved from on the next line.
    const std::uint32_t cumulate_quads = cumulate.VertexCount() / 4;
    g.blocks = std::move(cumulate);
    g.blocks.Append(rest);
    // These two positions were counted within `rest`, which now follows the cumulates: with 12
    // cumulate quads, quad 0 of `rest` is quad 12. cumulate_first needs no shift, as the cumulates
    // come first.
    for (BlockStep& step : g.steps) {
        step.wallrock_first += cumulate_quads;
        step.magma_quad += cumulate_quads;
    }
    return g;
}

namespace {

// Both lists receive the same running total, with this step's indices included: additions of 6, 0
// and 12 are recorded as 6, 6, 18. A step that adds nothing is recorded too, to keep one entry per
// step.
void RecordRunningTotal(PixelBuffer& b, std::uint32_t added) {
    const std::uint32_t count = b.index_count_by_step.empty() ? added : b.index_count_by_step.back() + added;
    const std::uint32_t start = b.index_start_by_step.empty() ? added : b.index_start_by_step.back() + added;
    b.index_count_by_step.push_back(count);
    b.index_start_by_step.push_back(start);
}

// Spreads a mass added to the chamber over every column's melt.
void RaiseMelt(std::vector<Column>& columns, double mass, float unit_mass) {
    if (!std::isfinite(mass)) return;
    // Mass becomes cells, is shared out over the columns and turned into a height. The check after
    // it also stops an infinite rise, as from a unit mass of zero.
    const float rise = static_cast<float>(mass) / unit_mass / kPixelColumns * kCellHeight;
    if (!std::isfinite(rise)) return;
    for (Column& c : columns) c.magma_height += rise;
}

}  // namespace

// `columns` carries the state from step to step: the cumulate height, the melt left above it and
// the free part of the cell being filled.
PixelGeometry BuildPixelGeometry(const XLSXReader& reader) {
    PixelGeometry g;
    if (reader.steps.empty()) return g;
    Colours colour(reader);
    const VarnokState& last = reader.steps.rbegin()->second;
    const VarnokState& first = reader.steps.begin()->second;
    const double total = DrawingTotal(reader, last);
    // The grid has 50 by 40 = 2000 cells, so a total of 200 makes one cell worth 0.1.
    g.unit_mass = static_cast<float>(total / 2000.0);
    // A scale that is not a positive number places no pixels at all.
    const bool placeable = std::isfinite(g.unit_mass) && g.unit_mass > 0;

    // The run starts from a melt mass of 100: at 0.1 per cell that is 1000 cells, or 20 cell
    // heights in each of the 50 columns.
    const float initial_melt = 100.0f / g.unit_mass / kPixelColumns * kCellHeight;
    g.columns.assign(kPixelColumns, Column{25, 0, placeable ? initial_melt : 0.0f});

    // One buffer per cumulate phase, in the order the phases of step 1 iterate.
    std::unordered_map<std::string, std::size_t> buffer_of;
    for (const auto& phase : first.cumulate_phases) {
        buffer_of.emplace(phase.first, g.cumulate.size());
        PixelBuffer b;
        b.name = phase.first;
        b.color = colour(phase.first);
        g.cumulate.push_back(std::move(b));
    }
    g.melt.name = "generic melt";
    g.melt.color = colour("generic melt");

    // Grid: the cell borders.
    const glm::vec4 grey(0.5f, 0.5f, 0.5f, 0.5f);
    auto line = [&](float x0, float y0, float x1, float y1) {
        const std::uint32_t b = g.grid.VertexCount();
        const float v[10] = {x0, y0, kZ, 0, 1, x1, y1, kZ, 1, 0};
        g.grid.vertices.insert(g.grid.vertices.end(), v, v + 10);
        g.grid.indices.push_back(b);
        g.grid.indices.push_back(b + 1);
        g.grid.colors.insert(g.grid.colors.end(), 2, grey);
    };
    for (int i = 0; i <= 50; ++i) line(-500.0f + 20.0f * i, 0, -500.0f + 20.0f * i, -1000);
    for (int j = 0; j <= 40; ++j) line(-500, -25.0f * j, 500, -25.0f * j);

    // Kept across phases and steps, so the next phase goes on in the very cell where the last one
    // ended.
    int current = 0;
    for (const auto& [number, S] : reader.steps) {
        for (const auto& [name, masses] : S.cumulate_phases) {
            auto found = buffer_of.find(name);
            if (found == buffer_of.end()) continue;  // every step has step 1's phases
            PixelBuffer& b = g.cumulate[found->second];
            std::uint32_t added = 0;
            const double m = masses.first;
            if (placeable && m > 1e-5) {
                float remaining = static_cast<float>(m) / g.unit_mass * kCellHeight;
                // The melt is finite: once a whole round over the columns places nothing,
                // the rest of this phase's mass has no room and is dropped.
                int idle = 0;
                // `remaining` is a height to be laid down column by column. 62.5 on fresh columns
                // with ample melt places 25, 25 and 12.5; the third column stays current with 12.5
                // free.
                while (std::isfinite(remaining) && remaining > 0 && idle < kPixelColumns) {
                    Column& col = g.columns[static_cast<std::size_t>(current)];
                    const float x0 = kColumnWidth * static_cast<float>(current) - 500.0f;
                    const float x1 = x0 + kColumnWidth;
                    const float magma = std::isfinite(col.magma_height) ? col.magma_height : 0.0f;
                    // Limited by the melt left in the column and by the room in its cell; a
                    // negative melt height counts as none.
                    const float take = std::max(0.0f, std::min(magma, col.pixel_free));
                    if (remaining > take) {
                        if (take > 0) {
                            b.mesh.AddQuad(x0, x1, -(col.cumulate_height + take), -col.cumulate_height, nullptr);
                            added += 6;
                            idle = 0;
                        } else {
                            ++idle;
                        }
                        // The column is left for the next one, so it gets a whole new cell for the
                        // next round, even if it ran out of melt before the cell was full.
                        col.pixel_free = 25;
                        col.cumulate_height += take;
                        col.magma_height = magma - take;
                        remaining -= take;
                        ++current;
                    } else {
                        b.mesh.AddQuad(x0, x1, -(col.cumulate_height + remaining), -col.cumulate_height, nullptr);
                        added += 6;
                        col.cumulate_height += remaining;
                        col.pixel_free -= remaining;
                        col.magma_height = magma - remaining;
                        // The column stays current even when its cell is exactly full; the next
                        // phase then takes 0 there and moves on.
                        remaining = 0;
                    }
                    if (current > 49) current = 0;
                }
            }
            RecordRunningTotal(b, added);
        }

        // Done after the cumulates and before the melt is drawn, so added mass shows in this step
        // but can only crystallise from the next one.
        if (S.event_type == EventAFC) RaiseMelt(g.columns, S.m_added_step, g.unit_mass);
        if (S.event_type == EventRFC) RaiseMelt(g.columns, S.m_recharge_step, g.unit_mass);

        const std::uint32_t start = static_cast<std::uint32_t>(g.melt.mesh.indices.size());
        for (int c = 0; c < kPixelColumns; ++c) {
            const Column& col = g.columns[static_cast<std::size_t>(c)];
            const float x0 = kColumnWidth * static_cast<float>(c) - 500.0f;
            g.melt.mesh.AddQuad(x0, x0 + kColumnWidth, -(col.cumulate_height + col.magma_height), -col.cumulate_height,
                                nullptr);
        }
        // 50 columns of 6 indices. The melt is drawn whole for every step, so its start is the
        // step's own offset: 0, 300, 600.
        g.melt.index_count_by_step.push_back(300);
        g.melt.index_start_by_step.push_back(start);
    }
    return g;
}
