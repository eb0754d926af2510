#pragma once
// The total-alkali-silica (TAS) classification of volcanic rocks after Le Bas et al. (1986):
// the fields of the diagram (Na2O+K2O against SiO2, both anhydrous, wt%), their names and
// short names, which field a composition falls in, and the alkaline/subalkaline divide of
// Irvine & Baragar (1971). One table serves the state panel, the diagram and its tests.

#include <string>
#include <vector>

struct TasPoint {
    double silica = 0, alkalis = 0;  // SiO2 and Na2O+K2O, wt% anhydrous
};

struct TasField {
    const char* code;   // "B", "O1", ... as the diagram labels its fields
    const char* name;   // "basalt", "basaltic andesite", ...
    std::vector<TasPoint> outline;  // counter-clockwise, within 35..100 SiO2 and 0..20 alkalis
    TasPoint label;     // where the diagram writes its name
};

// Every field of the diagram.
const std::vector<TasField>& TasFields();
// The field a composition falls in, null outside every field (too little silica or
// alkalis, or not numbers). On a boundary the field of more silica (else more alkalis) wins.
const TasField* TasFieldOf(double silica, double alkalis);
// The divide between alkaline (above) and subalkaline (below) series, left to right.
const std::vector<TasPoint>& AlkalineDivide();
// Whether a composition lies above the divide (alkaline); false where it has no value.
bool IsAlkaline(double silica, double alkalis);
// The field of a run's melt composition (16 oxides in the run's order), taken anhydrous;
// null without a composition or outside every field.
const TasField* TasFieldOfMelt(const std::vector<double>& melt_composition);
