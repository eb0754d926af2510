#pragma once
// The AFM ternary: A = Na2O+K2O, F = FeOt, M = MgO (wt%, taken to 100 together), placed
// in a triangle with A at the lower left, M at the lower right and F at the top, 100 units
// a side; and the boundary between tholeiitic (above) and calc-alkaline (below) series
// after Irvine & Baragar (1971).

#include <vector>

struct AfmPoint {
    double a = 0, f = 0, m = 0;  // parts of 100
};

struct TernaryXY {
    double x = 0, y = 0;  // A at (0, 0), M at (100, 0), F at (50, 86.6)
};

// The point of a composition's A, F and M (in any units, taken to 100 together); NaN
// coordinates when they are not numbers, negative, or all zero.
TernaryXY AfmPlace(double alkalis, double feot, double mgo);
TernaryXY TernaryOf(const AfmPoint& p);
// The tholeiitic/calc-alkaline boundary, from the A-F side towards M.
const std::vector<AfmPoint>& TholeiiticBoundary();
// Whether a composition lies above the boundary (tholeiitic); false where it has no value.
bool IsTholeiitic(double alkalis, double feot, double mgo);
