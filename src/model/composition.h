#pragma once
// Melt compositions made comparable: total iron, the anhydrous basis, and the quantities
// petrologists derive from the major oxides (Mg#, total alkalis, A/CNK, A/NK). One table
// of molar masses serves them all; runs and analysed samples go through the same code.

#include <array>
#include <cstddef>
#include <string>

struct Run;

// The oxides compared between runs and samples: iron as one total (FeOt), then the
// volatiles. `kCompared` in this order.
enum ComparedOxide {
    cSiO2, cTiO2, cAl2O3, cFeOt, cCr2O3, cMnO, cMgO, cNiO, cCoO, cCaO, cNa2O, cK2O, cP2O5, cH2O, cCO2, kCompared
};
extern const char* const kComparedNames[kCompared];  // "SiO2", ..., "FeOt", ...
constexpr bool IsVolatile(int oxide) { return oxide == cH2O || oxide == cCO2; }
// The major oxides a fit compares by default (SiO2 ... P2O5 without Cr, Ni, Co).
bool IsMajor(int oxide);

// Molar mass (g/mol) of one of the run's 16 oxides (kOxideNames order), from IUPAC's
// standard atomic weights; 0 for an index out of range.
double OxideMolarMass(int run_oxide);
// FeO per Fe2O3 by mass for the same iron: 2 M(FeO) / M(Fe2O3) = 0.8998.
double FeOPerFe2O3();

using Comparable = std::array<double, kCompared>;  // wt%, NaN where not given

// FeOt of iron given as FeO and Fe2O3 (either NaN when not given): FeO + 0.8998 Fe2O3, an
// absent one counting 0 while the other is given; NaN when neither is.
double TotalIronAsFeO(double feo, double fe2o3);

// A run's melt composition (16 oxides in kOxideNames order, NaN where absent) as compared
// oxides: FeOt = FeO + 0.8998 Fe2O3 (an absent one counting 0 while the other is given).
Comparable FromRunOxides(const double* oxides16);
// The non-volatile oxides given, normalised to 100 %; the volatiles as they were.
Comparable Anhydrous(const Comparable& given);

// Derived quantities of a composition (as given: ratios do not change by normalising).
double MgNumber(const Comparable& c);      // 100 molar MgO / (MgO + FeOt)
double TotalAlkalis(const Comparable& c);  // Na2O + K2O
double ACNK(const Comparable& c);          // molar Al2O3 / (CaO + Na2O + K2O)
double ANK(const Comparable& c);           // molar Al2O3 / (Na2O + K2O)

// How many columns AddDerivedColumns adds (when the sheet has none of their names).
constexpr std::size_t kDerivedColumns = 7 + 13;
// Adds the derived columns of the melt to the run's columns, after its own: "Melt FeOt",
// "Melt Mg#", "Melt Na2O+K2O", "Melt A/CNK", "Melt A/NK", "Melt fraction" (melt mass over
// magma mass), "Melt Na2O+K2O (anhydrous)" (the TAS diagram's) and each non-volatile
// oxide anhydrous ("Melt SiO2 (anhydrous)", ..., "Melt FeOt (anhydrous)"). A name the sheet has already is left to the sheet.
void AddDerivedColumns(Run& run);
