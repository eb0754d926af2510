#include "plot_math.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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
    if (!(lo <= hi)) return false;
    if (lo == hi) {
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
    if (!std::isfinite(span) || !(span > 0) || !(pixels > 0)) return ticks;
    const double most = std::max(1.0, std::floor(pixels / (std::max(label_pixels, 1.0) + 12.0)));
    const double raw = span / most;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = 10 * magnitude;
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (span / (m * magnitude) <= most) {
            step = m * magnitude;
            break;
        }
    if (!(step > 0) || !std::isfinite(step)) return ticks;
    for (double v = std::ceil(r.min / step) * step; v <= r.max + step * 1e-9 && ticks.size() < 1000; v += step)
        ticks.push_back(std::fabs(v) < step * 1e-9 ? 0.0 : v);
    return ticks;
}

double PlotTickStep(const std::vector<double>& ticks) { return ticks.size() < 2 ? 0 : ticks[1] - ticks[0]; }

std::string PlotTickLabel(double v, double step) {
    int decimals = step > 0 ? std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9))) : 2;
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
        const double every = std::max(1.0, std::ceil((last - first + 1) / most));
        for (double d = std::ceil(first / every) * every; d <= last; d += every) ticks.push_back(d);
        if (ticks.size() >= 3) return ticks;
        // A decade or two: 1, 2 and 5 of each, where they fit.
        std::vector<double> finer;
        for (double d = std::floor(r.min); d <= r.max; ++d)
            for (double m : {1.0, 2.0, 5.0}) {
                const double v = d + std::log10(m);
                if (v >= r.min && v <= r.max) finer.push_back(v);
            }
        return static_cast<double>(finer.size()) <= most ? finer : ticks;
    }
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
