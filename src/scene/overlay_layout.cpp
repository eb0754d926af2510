/*
 * Turns masses and text sizes into pixel positions for axes and name tags, drawing nothing itself.
 * The mass axis first settles its tick, then lays out ticks and labels upwards from a baseline 10
 * pixels above the window's bottom. Tags are checked against those already placed, so their order
 * decides which one moves.
 */
#include "overlay_layout.h"

#include <cmath>
#include <cstdio>
#include <sstream>

std::string FloatAsString2(float x) {
    if (std::isnan(x)) return "nan";
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(2);
    out << static_cast<double>(x);
    return out.str();
}

double MassAxisTick(double M, int t, float H, float top) {
    const double Hb = H - top;
    double tick = t;
    if (!(std::isfinite(M) && M > 0 && t > 0 && Hb > 0) || M / tick <= Hb) return tick;
    // Too many ticks for the pixels: the next 1-2-5 multiple whose labels stand apart.
    const double factors[3] = {2, 5, 10};
    // The multiples rise, so the first that fits is the smallest. For 1000 g, tick 1 and 800
    // pixels, 20 gives 50 ticks needing 1000 pixels and is refused; 50 gives 20 ticks needing 400
    // and is taken.
    for (double decade = 1; std::isfinite(decade); decade *= 10)
        for (double f : factors) {
            tick = t * decade * f;
            if (M / tick * kMinTickSpacing <= Hb) return tick;
        }
    return tick;
}

namespace {
std::string TickText(double v) {
    char text[32];
    if (v < 1e15) std::snprintf(text, sizeof text, "%.0f", v);
    else std::snprintf(text, sizeof text, "%.3g", v);
    return text;
}
}  // namespace

MassAxis LayoutMassAxis(float M, int t_choice, float H, float cx, float top, float text_scale) {
    MassAxis axis;
    const float s = text_scale > 0 ? text_scale : 1.0f;
    const float y0 = H - 10;
    const float Hb = H - top;
    axis.lines.push_back({cx, y0, cx, top - 10});
    axis.texts.push_back({cx - 40 * s, top - 10 - 28 * s, "mass"});
    auto label = [&](const std::string& text, float y) {
        // Right-aligned by reckoning 10 pixels a character: at scale 1, "100" starts 40 pixels
        // left of the axis and ends 10 short of it.
        axis.texts.push_back({cx - (static_cast<float>(text.size()) * 10 + 10) * s, y, text});
    };
    const double t = MassAxisTick(M, t_choice, H, top);
    const double ratio = M / t;
    // A scale that is not a positive number has no ticks at all.
    const bool usable = std::isfinite(M) && M > 0 && t > 0 && ratio <= Hb;
    if (usable) {
        const int n = static_cast<int>(std::floor(ratio));
        // Mass M lies Hb above the baseline, at top - 10, whether or not a tick falls there: with
        // M 55 and tick 10 the ticks run from 0 to 50 and the full scale stands half a step
        // higher.
        const float step = static_cast<float>(Hb * t / M);
        const float half = step * 0.5f;
        double v = t;
        for (int i = 0; i <= n; ++i) {
            const float y = y0 - static_cast<float>(i) * step;
            axis.lines.push_back({cx, y, cx - (i % 2 == 0 ? 7.0f : 5.0f), y});
            if (i < n) axis.lines.push_back({cx, y - half, cx - 4, y - half});
            if (i > 0) {
                label(TickText(v), y - 10 * s);
                v += t;
            }
            if (i == n) axis.last = y - 10 * s;
        }
    }
    axis.lines.push_back({cx, top - 10, cx - 7, top - 10});
    const float full_y = top - 10 - 10 * s;
    // When M is a whole multiple of the tick, the last tick's label already stands here, so the
    // gap is 0 and no second one is written.
    if (usable && axis.last - full_y >= 15 * s) label(TickText(std::floor(static_cast<double>(M))), full_y);
    return axis;
}

std::vector<AxisLine> LayoutFractionAxis(float W, float H, bool top, float top_y) {
    const float cx = 0.5f * W, xw = 0.5f * W - 10, y0 = top ? top_y - 10 : H - 10;
    std::vector<AxisLine> lines = {{cx, y0, 10, y0}};
    for (int i = 0; i <= 10; ++i) {
        const float x = static_cast<float>(i) / 10.0f * xw + 10;
        const float L = (i == 0 || i == 5 || i == 10) ? 7.0f : 5.0f;
        lines.push_back({x, y0, x, top ? y0 + L : y0 - L});
    }
    return lines;
}

std::vector<RectangleL> PlaceTags(const std::vector<TagInput>& tags, float cx, float xw, float yb, double R,
                                  bool cumulate) {
    std::vector<RectangleL> placed;
    float x = 0;
    bool wrapped = false;
    for (const TagInput& tag : tags) {
        const float w = tag.width, h = tag.height;
        // Once one tag wraps, the later ones go flush right too, even a narrow one that would fit.
        if (wrapped || x + w > cx) {
            x = cx - w - 10;
            wrapped = true;
        }
        RectangleL r;
        r.left = x + 10;
        r.right = r.left + w;
        r.top = cumulate ? yb + 0.001f : yb;
        r.bottom = yb + h;
        const float shift = cumulate ? h + 0.001f : 22.0f;
        // Each move goes above the tag it hit, so the tags below are passed in order;
        // the bound only guards against coordinates too large to move at all.
        for (std::size_t guard = 0; guard < 4 * placed.size() + 4; ++guard) {
            bool overlap = false;
            for (const RectangleL& o : placed)
                if (r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom) {
                    overlap = true;
                    break;
                }
            if (!overlap) break;
            r.top -= shift;
            r.bottom -= shift;
        }
        placed.push_back(r);
        // Moves on by the phase's share, not the name's width: 25 of 100 over xw 400 is 100
        // pixels, so a wider name can be overlapped by the next tag, which then moves up.
        if (!wrapped) x = x + static_cast<float>(tag.mass / R) * xw;
    }
    return placed;
}
