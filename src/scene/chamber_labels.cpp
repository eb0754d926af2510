/*
 * Label texts are gathered in a fixed order, each at the height in window pixels where its mass
 * stands, and their boxes then go to one pass that shifts them apart. That pass moves boxes only
 * up or down and settles them first come, first served, so the order in which labels are added is
 * also their priority. Boxes and labels share an index throughout, which is how a shifted height
 * finds its way back to its text. Non-finite positions are weeded out before any comparison.
 */
#include "chamber_labels.h"

#include <algorithm>
#include <cmath>

#include "block_geometry.h"
#include "overlay_layout.h"

namespace {
// The comparisons are strict, so boxes that only share an edge do not overlap; SeparateLabels
// relies on this when it sets a box flush against another.
bool Overlap(const LabelBox& a, const LabelBox& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
bool Finite(float v) { return std::isfinite(v); }
}  // namespace

std::vector<bool> SeparateLabels(std::vector<LabelBox>& boxes, const std::vector<LabelBox>& obstacles, float top,
                                 float bottom) {
    std::vector<bool> placed(boxes.size(), false);
    std::vector<LabelBox> taken = obstacles;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        LabelBox& box = boxes[i];
        // Written as a negation so that a NaN height is refused too. It also keeps the clamp below
        // valid, whose lower bound must not exceed its upper one.
        if (!Finite(box.x) || !Finite(box.y) || !(box.height <= bottom - top)) continue;
        auto free = [&](float y) {
            LabelBox b = box;
            b.y = y;
            for (const LabelBox& t : taken)
                if (Overlap(b, t)) return false;
            return true;
        };
        // The nearest free place: every edge of a box in the way is a candidate, above
        // and below, as are the bounds.
        const float wanted = std::clamp(box.y, top, bottom - box.height);
        // With bounds far enough away, a box 20 high wanted at y 100 against a taken one spanning
        // 90 to 120 gets the candidates 70 and 120; 120 wins, being 20 away instead of 30.
        std::vector<float> candidates = {wanted, top, bottom - box.height};
        for (const LabelBox& t : taken) {
            candidates.push_back(t.y - box.height);
            candidates.push_back(t.y + t.height);
        }
        float best = 0, distance = INFINITY;
        for (float y : candidates) {
            if (!(y >= top && y + box.height <= bottom)) continue;
            const float d = std::fabs(y - box.y);
            // The distance is tested first, so the scan over taken boxes runs only for an
            // improvement. On a tie the earlier candidate stays, which for a single obstacle is
            // the place above it.
            if (d < distance && free(y)) {
                best = y;
                distance = d;
            }
        }
        // Still infinite means that no candidate was free. The box is not added to the taken ones,
        // so it blocks nothing after it.
        if (!std::isfinite(distance)) continue;
        box.y = best;
        placed[i] = true;
        taken.push_back(box);
    }
    return placed;
}

std::vector<ChamberLabel> LayoutChamberLabels(const Run& run, int step, const ChamberLabelOptions& options,
                                              const ChamberFrame& frame, const MeasureText& measure) {
    std::vector<ChamberLabel> labels;
    const VarnokState* state = run.State(step);
    if (!state) return labels;
    const VarnokState& S = *state;
    const float H = frame.height, cx = frame.AxisX(), Hb = frame.MassSpan();
    // A run with a full mass of 50 at a mass scale of 0.5 gives M = 100, so its labels reach only
    // half the span, as its chamber does.
    const float M = frame.FullScale(run.max_mass);
    const bool wallrock_shown = run.initial_wallrock && !run.wallrock_hidden;
    const int last_wallrock_step = LastWallrockStep(run, step);
    auto y_of = [&](double mass) { return frame.MassY(mass, M); };
    // The fluid disc's box in window pixels (none when the fluid is a layer).
    LabelBox disc{0, 0, 0, 0};
    if (FluidAsCircle(run)) {
        float r = 0, y = 0;
        PlaceFluid(run, S, true, r, y);
        // The radius is scaled by ScaleY in both directions, which keeps the disc round whatever
        // the window's width.
        const float radius = r * frame.ScaleY(), centre_x = frame.WindowX(kFluidDiscX), centre_y = frame.WindowY(y);
        if (Finite(radius) && radius > 0 && Finite(centre_y))
            disc = {centre_x - radius, centre_y - radius, 2 * radius, 2 * radius};
    }
    auto add = [&](std::string text, LabelFont font, float x, float y, LabelColour colour = LabelColour::White) {
        // Measured before the text is moved into the label on the next line.
        const auto size = measure(text, font);
        labels.push_back({std::move(text), font, colour, x, y, size.first, size.second});
    };
    // Subsystems: the cumulate at the bottom first, then the melt, the wallrock, the fluid.
    if (options.subsystem) {
        // Shares are of what is on show: melt 60 in magma 80 beside wallrock 20 reads as 60 %, but
        // as 75 % once the wallrock is hidden.
        const double total = S.m_magma + (wallrock_shown ? S.m_wallrock : 0.0);
        auto share = [&](double v) { return FloatAsString2(static_cast<float>(v / total * 100)) + " %"; };
        // The quotient is tested rather than the mass, so a zero total drops the label as well as
        // a NaN mass.
        const bool has_cumulate = std::isfinite(S.m_cumulate_total / total);
        const bool has_fluid = std::isfinite(S.m_fluid / total);
        if (has_cumulate) {
            std::string cumulate = "Cumulate ";
            if (options.shares && options.cumulate_share) cumulate += share(S.m_cumulate_total);
            add(cumulate, LabelFont::Large, 15, H - 42);
        }
        std::string melt = "Melt ";
        if (options.shares && options.melt_share) melt += share(S.m_melt);
        // The degree sign and the C are separate literals because a hex escape would otherwise
        // take the C as one more digit.
        if (options.temperatures && options.melt_temperature)
            melt += "\nT = " + FloatAsString2(static_cast<float>(S.t_magma)) + "\xC2\xB0" "C";
        add(melt, LabelFont::Large, 15, y_of(S.m_magma));
        if (wallrock_shown) {
            std::string wallrock = "Wallrock ";
            if (options.shares && options.wallrock_share) wallrock += share(S.m_wallrock);
            if (options.temperatures && options.wallrock_temperature)
                wallrock += "\nT = " + FloatAsString2(static_cast<float>(S.t_wallrock)) + "\xC2\xB0" "C";
            add(wallrock, LabelFont::Large, 15, y_of(S.m_magma + S.m_wallrock));
        }
        if (has_fluid) {
            std::string fluid = "Fluid ";
            if (options.shares && options.fluid_share) fluid += share(S.m_fluid);
            add(fluid, LabelFont::Large, 0.75f * cx - ((options.shares && options.fluid_share) ? 55.0f : 20.0f),
                y_of(S.m_magma));
            // Beside the disc, not on it.
            if (disc.width > 0) {
                // This is the fluid label just added; the reference holds only until the next add,
                // which may reallocate the vector.
                ChamberLabel& label = labels.back();
                // The margin of 15 can push the label back onto a wide disc; the disc is an
                // obstacle later, so the label then moves vertically.
                label.x = std::max(15.0f, disc.x - label.width - 8);
                label.y = disc.y + 0.5f * (disc.height - label.height);
            }
        }
        if (step == LastRechargeStep(run, step)) {
            // NaN counts as no mass here, since one NaN would spoil the marker's height and lose
            // it in the placing.
            const float f = std::isnan(S.m_fluid) ? 0.0f : static_cast<float>(S.m_fluid);
            const float c = std::isnan(S.m_cumulate_total) ? 0.0f : static_cast<float>(S.m_cumulate_total);
            // Halfway up the melt and fluid, above the cumulate: melt 60, no fluid and cumulate 20
            // of M = 100 give 0.5 of the span, then 20 pixels higher.
            add("RECHARGE", LabelFont::Large, 0.5f * cx - 55,
                H - ((static_cast<float>(S.m_melt) + f) * 0.5f + c) / M * Hb - 20,
                S.t_recharge > S.t_magma ? LabelColour::WarmRecharge : LabelColour::CoolRecharge);
        }
    }
    if (!options.oxide.empty())
        add(options.oxide + " " + FloatAsString2(static_cast<float>(options.oxide_value)) + " wt%", LabelFont::Large,
            0.5f * cx - 65, y_of(S.m_magma));

    // Phase name tags, laid out among themselves first.
    auto tags = [&](const std::vector<std::pair<std::string, double>>& phases, double reference, float base_line,
                    bool cumulate) {
        std::vector<TagInput> inputs;
        // These point into the caller's phase list, which must outlive the call. Skipped NaN
        // masses enter neither list, so both keep the same indices, and the rectangles are read
        // back by that index.
        std::vector<const std::string*> names;
        for (const auto& [name, mass] : phases) {
            if (std::isnan(mass)) continue;
            const auto size = measure(name, LabelFont::Small);
            inputs.push_back({size.first, size.second, mass});
            names.push_back(&name);
        }
        const std::vector<RectangleL> placed = PlaceTags(inputs, cx, frame.TagWidth(), base_line, reference, cumulate);
        for (std::size_t i = 0; i < placed.size(); ++i)
            labels.push_back({*names[i], LabelFont::Small, LabelColour::White, placed[i].left, placed[i].top,
                              inputs[i].width, inputs[i].height});
    };
    // The test for a positive mass also refuses NaN; the mass is the reference that the tags are
    // laid out against.
    if (options.cumulate_tags && S.m_cumulate_step > 0 && !S.cumulate_phases.empty()) {
        std::vector<std::pair<std::string, double>> phases;
        for (const auto& [name, masses] : S.cumulate_phases) phases.emplace_back(name, masses.first);
        tags(phases, S.m_cumulate_step, static_cast<float>((H - 30) - S.m_cumulate_total / M * Hb), true);
    }
    if (wallrock_shown && options.wallrock_tags && S.m_wallrock > 0 && last_wallrock_step != 1 &&
        !S.wallrock_phases.empty()) {
        std::vector<std::pair<std::string, double>> phases;
        for (const auto& [name, mass] : S.wallrock_phases) phases.emplace_back(name, mass);
        tags(phases, S.m_wallrock, static_cast<float>((H - 40) - S.m_magma / M * Hb), false);
    }

    // The fluid disc is no place for a label; nor is anything above the chamber.
    std::vector<LabelBox> obstacles;
    if (disc.width > 0) obstacles.push_back(disc);
    std::vector<LabelBox> boxes;
    for (const ChamberLabel& l : labels) boxes.push_back({l.x, l.y, l.width, l.height});
    // The upper bound follows the mass scale: a window 800 high with top 150 gives 140 at scale 1,
    // but 465 at scale 0.5.
    const std::vector<bool> placed = SeparateLabels(boxes, obstacles, frame.Area().top, H);
    std::vector<ChamberLabel> shown;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (!placed[i]) continue;
        // Only y is copied back, as the placing never changes x.
        labels[i].y = boxes[i].y;
        shown.push_back(std::move(labels[i]));
    }
    return shown;
}
