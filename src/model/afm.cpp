#include "afm.h"

#include <cmath>
#include <limits>

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kHeight = std::sqrt(3.0) / 2;
}  // namespace

TernaryXY TernaryOf(const AfmPoint& p) {
    const double sum = p.a + p.f + p.m;
    if (!(sum > 0) || !std::isfinite(sum) || p.a < 0 || p.f < 0 || p.m < 0) return {kNaN, kNaN};
    const double f = 100 * p.f / sum, m = 100 * p.m / sum;
    return {m + f / 2, f * kHeight};
}

TernaryXY AfmPlace(double alkalis, double feot, double mgo) { return TernaryOf({alkalis, feot, mgo}); }

const std::vector<AfmPoint>& TholeiiticBoundary() {
    // The curve as Irvine & Baragar (1971, their Fig. 2) draw it, read at steps of M:
    // it rises from the A-F side to F of about 54 near M = 22 and falls towards M.
    static const std::vector<AfmPoint> line = [] {
        const double points[][2] = {{0, 24},  {2, 30},  {5, 38},  {10, 46}, {15, 50.5}, {20, 53},  {25, 53.5},
                                    {30, 52}, {35, 49.5}, {40, 46.5}, {45, 43}, {50, 39}, {55, 34.5}, {60, 30}};
        std::vector<AfmPoint> out;
        for (const auto& [m, f] : points) out.push_back({100 - m - f, f, m});
        return out;
    }();
    return line;
}

bool IsTholeiitic(double alkalis, double feot, double mgo) {
    const double sum = alkalis + feot + mgo;
    if (!(sum > 0) || !std::isfinite(sum) || alkalis < 0 || feot < 0 || mgo < 0) return false;
    const double f = 100 * feot / sum, m = 100 * mgo / sum;
    const std::vector<AfmPoint>& line = TholeiiticBoundary();
    // F of the boundary at this M; past its ends, its end's.
    if (m <= line.front().m) return f > line.front().f;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const AfmPoint& p = line[i];
        const AfmPoint& q = line[i + 1];
        if (m <= q.m) return f > p.f + (q.f - p.f) * (m - p.m) / (q.m - p.m);
    }
    return f > line.back().f;
}
