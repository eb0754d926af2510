// The TAS classification: compositions at field centres and a hair either side of the
// boundaries fall in the fields of Le Bas et al. (1986); the alkaline divide of Irvine &
// Baragar (1971) parts a hawaiite from a tholeiite.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tas.h"

TEST(Tas, CompositionsFallInTheirFields) {
    const struct {
        double silica, alkalis;
        const char* name;  // "" outside every field
    } cases[] = {
        {43, 1.5, "picrobasalt"},
        {48.5, 2.5, "basalt"},
        {51.9, 2.5, "basalt"},             // just below the basaltic andesite line
        {52.1, 2.5, "basaltic andesite"},
        {52, 2.5, "basaltic andesite"},    // on it: the side of more silica
        {60, 3.2, "andesite"},
        {62.9, 6.9, "andesite"},           // under the corner at 63, 7
        {67.5, 4, "dacite"},
        {72, 5.3, "rhyolite"},             // over the line from 69, 8 to 77, 0 (5 at 72 %)
        {72, 4.7, "dacite"},               // under it
        {75, 9, "rhyolite"},
        {48.8, 5.8, "trachybasalt"},
        {53, 7, "basaltic trachyandesite"},
        {57.8, 8.6, "trachyandesite"},
        {64.5, 11.5, "trachyte/trachydacite"},
        {43.5, 6, "tephrite/basanite"},
        {49, 9.4, "phonotephrite"},
        {53, 11.7, "tephriphonolite"},
        {57, 15.5, "phonolite"},
        {40, 11, "foidite"},
        {38, 1, ""},                       // ultramafic: no field
        {30, 10, ""},
        {std::numeric_limits<double>::quiet_NaN(), 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.silica) + ", " + std::to_string(c.alkalis));
        const TasField* field = TasFieldOf(c.silica, c.alkalis);
        EXPECT_EQ(field ? std::string(field->name) : std::string(), c.name);
    }
    // Every field's label lies in the field itself.
    for (const TasField& field : TasFields()) {
        const TasField* at = TasFieldOf(field.label.silica, field.label.alkalis);
        EXPECT_EQ(at, &field) << field.code;
    }
}

TEST(Tas, AlkalineDivideAfterIrvineAndBaragar) {
    EXPECT_TRUE(IsAlkaline(47, 4.5));    // a hawaiite
    EXPECT_FALSE(IsAlkaline(50, 2.5));   // a tholeiite
    EXPECT_TRUE(IsAlkaline(60, 8.1));    // just over the divide at 60 % (8.0)
    EXPECT_FALSE(IsAlkaline(60, 7.9));
    EXPECT_FALSE(IsAlkaline(std::nan(""), 5));
}
