/*
 * Places a composition in the total-alkali-silica diagram by testing its point against a table of
 * polygons, and tells alkaline from subalkaline by comparing it with a line of straight segments.
 * The table and the line are built on first use and then shared by later calls. TasFieldOfMelt is
 * the way in from a run's raw oxides: it normalises them to anhydrous before the lookup, while the
 * other functions expect values that are anhydrous already.
 */
#include "tas.h"

#include <cmath>

#include "composition.h"

namespace {
// Field corners of Le Bas et al. (1986), Fig. 2; the open sides close at the diagram's
// bounds (35 and 100 % SiO2, 20 % alkalis).
std::vector<TasField> MakeFields() {
    // Neighbouring fields repeat their common corners, so a corner has to be changed in each field
    // that has it or a gap or overlap appears: (49.4, 7.3) stands in S1, S2, U1 and U2. The last
    // point is the label's place and plays no part in the lookup.
    return {
        {"Pc", "picrobasalt", {{41, 0}, {45, 0}, {45, 3}, {41, 3}}, {43, 1.5}},
        {"B", "basalt", {{45, 0}, {52, 0}, {52, 5}, {45, 5}}, {48.5, 2.5}},
        {"O1", "basaltic andesite", {{52, 0}, {57, 0}, {57, 5.9}, {52, 5}}, {54.5, 2.7}},
        {"O2", "andesite", {{57, 0}, {63, 0}, {63, 7}, {57, 5.9}}, {60, 3.2}},
        {"O3", "dacite", {{63, 0}, {77, 0}, {69, 8}, {63, 7}}, {67.5, 4}},
        {"R", "rhyolite", {{77, 0}, {100, 0}, {100, 20}, {69, 20}, {69, 8}}, {75, 9}},
        {"S1", "trachybasalt", {{45, 5}, {52, 5}, {49.4, 7.3}}, {48.8, 5.8}},
        {"S2", "basaltic trachyandesite", {{52, 5}, {57, 5.9}, {53, 9.3}, {49.4, 7.3}}, {53, 7}},
        {"S3", "trachyandesite", {{57, 5.9}, {63, 7}, {57.6, 11.7}, {53, 9.3}}, {57.8, 8.6}},
        {"T", "trachyte/trachydacite", {{63, 7}, {69, 8}, {69, 17.73}, {57.6, 11.7}}, {64.5, 11.5}},
        {"U1", "tephrite/basanite", {{41, 3}, {45, 3}, {45, 5}, {49.4, 7.3}, {45, 9.4}, {41, 7}}, {43.5, 6}},
        {"U2", "phonotephrite", {{49.4, 7.3}, {53, 9.3}, {48.4, 11.5}, {45, 9.4}}, {49, 9.4}},
        {"U3", "tephriphonolite", {{53, 9.3}, {57.6, 11.7}, {52.5, 14}, {48.4, 11.5}}, {53, 11.7}},
        {"Ph", "phonolite", {{57.6, 11.7}, {69, 17.73}, {69, 20}, {40.2, 20}, {52.5, 14}}, {57, 15.5}},
        {"F", "foidite", {{35, 3}, {41, 3}, {41, 7}, {52.5, 14}, {40.2, 20}, {35, 20}}, {40, 11}},
    };
}

// Whether p lies inside the polygon or on its edge.
bool Inside(const std::vector<TasPoint>& outline, const TasPoint& p) {
    // Even-odd rule: count the edges crossed by a ray from p towards more silica. For (48, 2) in
    // the basalt box the ray meets the side at 52 but not the one at 45, one crossing, so inside.
    bool inside = false;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const TasPoint& a = outline[i];
        const TasPoint& b = outline[j];
        // On the edge a-b: collinear and within its box.
        const double cross = (b.silica - a.silica) * (p.alkalis - a.alkalis) - (b.alkalis - a.alkalis) * (p.silica - a.silica);
        if (std::fabs(cross) < 1e-9 && p.silica >= std::fmin(a.silica, b.silica) - 1e-12 &&
            p.silica <= std::fmax(a.silica, b.silica) + 1e-12 && p.alkalis >= std::fmin(a.alkalis, b.alkalis) - 1e-12 &&
            p.alkalis <= std::fmax(a.alkalis, b.alkalis) + 1e-12)
            return true;
        // The first condition is false for an edge of constant alkalis, which keeps the division
        // below from dividing by zero.
        if ((a.alkalis > p.alkalis) != (b.alkalis > p.alkalis) &&
            p.silica < (b.silica - a.silica) * (p.alkalis - a.alkalis) / (b.alkalis - a.alkalis) + a.silica)
            inside = !inside;
    }
    return inside;
}
}  // namespace

const std::vector<TasField>& TasFields() {
    // Callers get pointers into this vector, and it lasts for the whole program, so they need not
    // copy a field.
    static const std::vector<TasField> fields = MakeFields();
    return fields;
}

const TasField* TasFieldOf(double silica, double alkalis) {
    if (!std::isfinite(silica) || !std::isfinite(alkalis)) return nullptr;
    // A point on a shared edge is tried a hair towards more silica, then more alkalis.
    for (const TasPoint p : {TasPoint{silica + 1e-7, alkalis}, TasPoint{silica, alkalis + 1e-7}, TasPoint{silica, alkalis}})
        for (const TasField& field : TasFields())
            if (Inside(field.outline, p)) return &field;
    return nullptr;
}

const std::vector<TasPoint>& AlkalineDivide() {
    // Irvine & Baragar (1971), Fig. 3.
    static const std::vector<TasPoint> divide = {{39.2, 0},  {40, 0.4}, {43.2, 2}, {45, 2.8}, {48, 4},     {50, 4.75},
                                                 {53.7, 6}, {55, 6.4}, {60, 8},  {65, 8.8}, {77.4, 10}};
    return divide;
}

bool IsAlkaline(double silica, double alkalis) {
    if (!std::isfinite(silica) || !std::isfinite(alkalis)) return false;
    const std::vector<TasPoint>& d = AlkalineDivide();
    // Left of the first corner the divide continues flat at its alkalis, 0; right of the last one
    // it continues at 10.
    if (silica <= d.front().silica) return alkalis > d.front().alkalis;
    for (std::size_t i = 1; i < d.size(); ++i)
        if (silica <= d[i].silica) {
            // Linear between two corners, which must therefore stay in rising silica. At 49 %
            // SiO2, halfway from (48, 4) to (50, 4.75), the divide is at 4.375; a point exactly on
            // it counts as subalkaline.
            const double t = (silica - d[i - 1].silica) / (d[i].silica - d[i - 1].silica);
            return alkalis > d[i - 1].alkalis + t * (d[i].alkalis - d[i - 1].alkalis);
        }
    return alkalis > d.back().alkalis;
}

const TasField* TasFieldOfMelt(const std::vector<double>& melt_composition) {
    // FromRunOxides gets a bare pointer and cannot see the length, so it is checked here.
    if (melt_composition.size() < 16) return nullptr;
    const Comparable dry = Anhydrous(FromRunOxides(melt_composition.data()));
    return TasFieldOf(dry[cSiO2], TotalAlkalis(dry));
}
