/*
 * Maps data values to pixels and back with two inverse linear formulas, and builds on them the
 * fitted ranges, ticks, labels, pan and zoom, hit test and point reduction of a plot. The
 * functions keep no state: a PlotFrame carries ranges, edges and axis directions, and results
 * return by value or through reference arguments. Fitting, hit testing and thinning skip
 * non-finite values, so NaN can mark a gap. The tick functions answer an unusable range with an
 * empty list.
 */
#include "plot_math.h"

#include <algorithm>
#include <cmath>
#include <cfloat>
#include <climits>
#include <cstdio>

// The range needs a nonzero width, since it is the divisor. Values outside it are extrapolated,
// not clamped. For a range of 0 to 10 on pixels 100 to 300, 2.5 gives t = 0.25 and pixel 150, or
// 250 when inverted.
double PlotToPixel(double v, const PlotRange& r, double p0, double p1, bool inverted) {
    const double t = (v - r.min) / (r.max - r.min);
    return inverted ? p1 + (p0 - p1) * t : p0 + (p1 - p0) * t;
}

double PixelToPlot(double p, const PlotRange& r, double p0, double p1, bool inverted) {
    const double t = inverted ? (p - p1) / (p0 - p1) : (p - p0) / (p1 - p0);
    return r.min + t * (r.max - r.min);
}

bool FitRange(const std::vector<const std::vector<float>*>& series, PlotRange& out) {
    double lo = INFINITY, hi = -INFINITY;
    for (const std::vector<float>* s : series)
        for (float v : *s)
            if (std::isfinite(v)) {
                lo = std::min(lo, static_cast<double>(v));
                hi = std::max(hi, static_cast<double>(v));
            }
    // Without a finite value lo is still +infinity and hi -infinity, so this test fails before
    // `out` is touched.
    if (!(lo <= hi)) return false;
    if (lo == hi) {
        // A range without width would make PlotToPixel divide by zero. Zero has no size to take 5
        // % of, hence its fixed half; a constant 40 becomes 38 to 42.
        const double half = lo == 0 ? 0.5 : std::fabs(lo) * 0.05;
        out = {lo - half, hi + half};
        return true;
    }
    const double pad = (hi - lo) * 0.02;
    out = {lo - pad, hi + pad};
    return true;
}

std::vector<double> PlotTicks(const PlotRange& r, double pixels, double label_pixels) {
    std::vector<double> ticks;
    const double span = r.max - r.min;
    // The negated comparisons also reject NaN, which a plain `<= 0` would let through.
    if (!std::isfinite(span) || !(span > 0) || !(pixels > 0)) return ticks;
    // Each label takes its width plus a gap of 12 pixels: 400 pixels and labels of 28 allow 10
    // ticks. At least one is allowed, so the division below stays valid on a narrow axis.
    const double most = std::max(1.0, std::floor(pixels / (std::max(label_pixels, 1.0) + 12.0)));
    const double raw = span / most;
    // Rounds the raw spacing up to 1, 2, 5 or 10 times its power of ten. Span 30 with 10 ticks
    // gives raw 3 and magnitude 1; steps 1 and 2 would need 30 and 15 intervals, so 5 is taken.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = 10 * magnitude;
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (span / (m * magnitude) <= most) {
            step = m * magnitude;
            break;
        }
    if (!(step > 0) || !std::isfinite(step)) return ticks;
    // The billionth of a step admits a last tick that rounding pushed just past the maximum. The
    // cap of 1000 ends the loop even where v is so large that adding the step no longer changes
    // it.
    for (double v = std::ceil(r.min / step) * step; v <= r.max + step * 1e-9 && ticks.size() < 1000; v += step)
        ticks.push_back(std::fabs(v) < step * 1e-9 ? 0.0 : v);
    return ticks;
}

double PlotTickStep(const std::vector<double>& ticks) { return ticks.size() < 2 ? 0 : ticks[1] - ticks[0]; }

std::string PlotTickLabel(double v, double step) {
    // As many decimals as the step has: 0.2 and 5 as ever, and a typed 7.5 or 0.25 whole.
    int decimals = step > 0 ? std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9))) : 2;
    while (step > 0 && decimals < 10) {
        const double scaled = step * std::pow(10.0, decimals);
        if (std::fabs(scaled - std::round(scaled)) <= 1e-6 * scaled) break;
        ++decimals;
    }
    decimals = std::min(decimals, 10);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    std::string text = buffer;
    if (text.find_first_not_of("-0.") == std::string::npos && text[0] == '-') text.erase(0, 1);  // no "-0"
    return text;
}

std::vector<double> PlotLogTicks(const PlotRange& r, double pixels, double label_pixels) {
    std::vector<double> ticks;
    if (!std::isfinite(r.min) || !std::isfinite(r.max) || !(r.max > r.min) || !(pixels > 0)) return ticks;
    // Beyond what a double holds as a value, no tick can be labelled.
    if (r.min < -300 || r.max > 300) return ticks;
    if (r.max - r.min >= 1) {
        const double most = std::max(1.0, std::floor(pixels / (std::max(label_pixels, 1.0) + 12.0)));
        const double first = std::ceil(r.min), last = std::floor(r.max);
        // Thins whole powers to every k-th: powers 0 to 12 with room for 5 give ceil(13 / 5) = 3,
        // so the ticks are 0, 3, 6, 9 and 12.
        const double every = std::max(1.0, std::ceil((last - first + 1) / most));
        for (double d = std::ceil(first / every) * every; d <= last; d += every) ticks.push_back(d);
        if (ticks.size() >= 3) return ticks;
        // A decade or two: 1, 2 and 5 of each, where they fit.
        std::vector<double> finer;
        // Starts a decade early because its 2 and 5 may lie in the range: 0.5 to 1.6 yields 0.699,
        // 1 and 1.301.
        for (double d = std::floor(r.min); d <= r.max; ++d)
            for (double m : {1.0, 2.0, 5.0}) {
                const double v = d + std::log10(m);
                if (v >= r.min && v <= r.max) finer.push_back(v);
            }
        return static_cast<double>(finer.size()) <= most ? finer : ticks;
    }
    // Within a decade, round values matter more than round powers, so the ticks are chosen on the
    // values and turned back into powers.
    const PlotRange values{std::pow(10.0, r.min), std::pow(10.0, r.max)};
    for (double v : PlotTicks(values, pixels, label_pixels))
        if (v > 0) ticks.push_back(std::log10(v));
    return ticks;
}

std::string PlotLogTickLabel(double v) {
    char buffer[64];
    const double value = std::pow(10.0, v);
    // Whole powers print exactly (0.001, not 0.00100000000000000002).
    std::snprintf(buffer, sizeof buffer, "%.4g", value);
    return buffer;
}

// The transform is linear, so dx pixels mean the same data distance everywhere and measuring at
// one edge is enough; inverted axes get their sign from FromX. With 0 to 10 over 100 pixels, dx =
// 20 gives -2 to 8.
void PanRanges(const PlotFrame& f, double dx, double dy, PlotRange& x, PlotRange& y) {
    const double sx = f.FromX(f.left - dx) - f.FromX(f.left);
    const double sy = f.FromY(f.top - dy) - f.FromY(f.top);
    x = {f.x.min + sx, f.x.max + sx};
    y = {f.y.min + sy, f.y.max + sy};
}

// Scaling both ends' distances from the data under the pointer leaves that value in place: 0 to 10
// about 4, one notch in, becomes 0.4 to 9.4.
void ZoomRanges(const PlotFrame& f, double px, double py, double notches, PlotRange& x, PlotRange& y) {
    const double k = std::pow(0.9, notches);
    const double mx = f.FromX(px), my = f.FromY(py);
    x = {mx + (f.x.min - mx) * k, mx + (f.x.max - mx) * k};
    y = {my + (f.y.min - my) * k, my + (f.y.max - my) * k};
}

void BoxRanges(const PlotFrame& f, double x0, double y0, double x1, double y1, PlotRange& x, PlotRange& y) {
    const double a = f.FromX(x0), b = f.FromX(x1), c = f.FromY(y0), d = f.FromY(y1);
    x = {std::min(a, b), std::max(a, b)};
    y = {std::min(c, d), std::max(c, d)};
}

bool FitPoints(const std::vector<PlotPoints>& series, PlotRange& x, PlotRange& y) {
    std::vector<std::vector<float>> xs, ys;
    for (const PlotPoints& s : series) {
        if (s.hidden || s.count <= 0) continue;
        xs.emplace_back(s.xs, s.xs + s.count);
        ys.emplace_back(s.ys, s.ys + s.count);
    }
    // Pointers are taken only once xs and ys are complete, as growing them would move the vectors
    // pointed to.
    std::vector<const std::vector<float>*> xp, yp;
    for (const auto& v : xs) xp.push_back(&v);
    for (const auto& v : ys) yp.push_back(&v);
    const bool fitted_x = FitRange(xp, x);
    const bool fitted_y = FitRange(yp, y);
    return fitted_x && fitted_y;
}

NearestPoint FindNearestPoint(const std::vector<PlotPoints>& series, const PlotFrame& frame, float px, float py,
                              float reach) {
    NearestPoint nearest;
    // Squared distances spare the root. The comparison is strict: with reach 5, an offset of (3,
    // 4) is not taken, and of equally near points the first wins.
    float best = reach * reach;
    for (std::size_t s = 0; s < series.size(); ++s) {
        const PlotPoints& p = series[s];
        if (p.hidden) continue;
        for (int i = 0; i < p.count; ++i) {
            if (!std::isfinite(p.xs[i]) || !std::isfinite(p.ys[i])) continue;
            const float dx = static_cast<float>(frame.ToX(p.xs[i])) - px;
            const float dy = static_cast<float>(frame.ToY(p.ys[i])) - py;
            const float d2 = dx * dx + dy * dy;
            if (d2 < best) {
                best = d2;
                nearest = {static_cast<int>(s), i};
            }
        }
    }
    return nearest;
}

ThinnedSeries ThinSeries(const PlotPoints& points, const PlotFrame& f, bool lines, bool markers, float margin) {
    ThinnedSeries out;
    const float left = static_cast<float>(f.left), right = static_cast<float>(f.right);
    const float top = static_cast<float>(f.top), bottom = static_cast<float>(f.bottom);
    bool have_prev = false;
    PlotPixel prev;
    // INT_MIN means no open column; the clamp to +-1e7 below keeps real columns from ever reaching
    // it.
    int column = INT_MIN;
    float col_x = 0, col_min = 0, col_max = 0;
    PlotPixel last_marker{-FLT_MAX, -FLT_MAX};
    int marker_column = INT_MIN;
    // Closes the open column with a vertical segment. A column of a single height adds none, since
    // the joining segments already pass through it.
    auto flush_column = [&]() {
        if (lines && column != INT_MIN && col_max > col_min && col_x >= left && col_x <= right)
            out.segments.push_back({{col_x, col_min}, {col_x, col_max}});
    };
    for (int i = 0; i < points.count; ++i) {
        const bool finite = std::isfinite(points.xs[i]) && std::isfinite(points.ys[i]);
        const PlotPixel p = finite ? PlotPixel{static_cast<float>(f.ToX(points.xs[i])), static_cast<float>(f.ToY(points.ys[i]))}
                                   : PlotPixel{NAN, NAN};
        // Tests the pixel, not just the data, so a value the frame maps to infinity also breaks
        // the line. The column is flushed before its state is reset, or its extent would be lost.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            flush_column();
            have_prev = false;
            column = INT_MIN;
            continue;
        }
        const bool inside = p.x >= left - margin && p.x <= right + margin && p.y >= top - margin && p.y <= bottom + margin;
        // Zoomed far in, points lie millions of pixels away: clamp before taking the column.
        const int this_column = static_cast<int>(std::clamp(std::floor(p.x), -1e7f, 1e7f));
        if (have_prev && this_column == column) {
            col_min = std::min(col_min, p.y);
            col_max = std::max(col_max, p.y);
        } else {
            flush_column();
            // Drops a segment only when both ends lie beyond the same edge; ends beyond different
            // edges may still cross the area.
            if (lines && have_prev &&
                !((prev.x < left && p.x < left) || (prev.x > right && p.x > right) || (prev.y < top && p.y < top) ||
                  (prev.y > bottom && p.y > bottom)))
                out.segments.push_back({prev, p});
            column = this_column;
            col_x = p.x;
            col_min = col_max = p.y;
        }
        const bool new_column = this_column != marker_column;
        if (markers && inside && new_column &&
            (std::fabs(p.x - last_marker.x) >= 2 || std::fabs(p.y - last_marker.y) >= 2)) {
            out.markers.push_back(p);
            last_marker = p;
        }
        // Set even when no marker was kept, so in a run of points sharing a column only the first
        // can get one.
        marker_column = this_column;
        prev = p;
        have_prev = true;
    }
    // No later point closes the last column.
    flush_column();
    return out;
}
