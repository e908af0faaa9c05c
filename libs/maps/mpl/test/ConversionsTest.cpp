/*
 * Tests the small conversions applied to map data: units to metres, capital labels to mixed case
 * by language, and the fixed sets of feature types that searches use.
 */
#include "mpl/Criteria.h"
#include "mpl/LabelCase.h"
#include "mpl/Units.h"

#include "glo/Exception.h"

#include <gtest/gtest.h>

namespace mpl {
namespace {

TEST(Units, DepthsAndHeightsBecomeMetres)
{
    EXPECT_DOUBLE_EQ(MdbUnitsConverter::ToMeters(10, MdbUnitsConverter::Feet), 3.048);
    EXPECT_DOUBLE_EQ(MdbUnitsConverter::ToMeters(100, MdbUnitsConverter::TenthsOfFeet), 3.048);
    EXPECT_DOUBLE_EQ(MdbUnitsConverter::ToMeters(7, MdbUnitsConverter::Metres), 7);
    EXPECT_DOUBLE_EQ(MdbUnitsConverter::ToMeters(75, MdbUnitsConverter::TenthsOfMetres), 7.5);
    // 2 fathoms are 12 feet, and 12 * 0.3048 = 3.6576.
    EXPECT_DOUBLE_EQ(MdbUnitsConverter::ToMeters(2, MdbUnitsConverter::Fathoms), 3.6576);
    // Code 5 is the first one past Fathoms.
    EXPECT_THROW(MdbUnitsConverter::ToMeters(1, 5), glo::Assert_t);
}

TEST(LabelCase, WordsKeepTheirFirstLetterInTheLanguagesThatWriteNamesSo)
{
    // The locales are Windows language ids: 1033 is US English, 2057 British English, 1036 French
    // and 1049 Russian.
    const struct {
        const wchar_t* text;
        glo::LocaleId_t locale;
        const wchar_t* expected;
    } cases[] = {
        {L"MAIN STREET", 1033, L"Main Street"},
        {L"MCDONALD'S DRIVE-IN", 1033, L"McDonald's Drive-In"},
        {L"O'NEILL PARK 3RD", 2057, L"O'Neill Park 3rd"},
        {L"ÉCOLE DU LAC", 1036, L"École Du Lac"},
        {L"MAIN STREET", 1049, L"MAIN STREET"}, // Russian keeps its case
        {L"X", 1033, L"X"},
    };
    for (const auto& c : cases) {
        std::wstring text = c.text;
        FormatLabelCase(text, c.locale);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

TEST(Criteria, TheFixedSearchesHoldTheMapsOwnKinds)
{
    EXPECT_TRUE(FixedCriteria(FixedCriteria_t::Roads).Accepts(6, 0));
    EXPECT_FALSE(FixedCriteria(FixedCriteria_t::Roads).Accepts(12, 0));
    // Type 73 is shared by both kinds of contour, so the subtype has to decide: 2 counts as land
    // and 3 does not.
    EXPECT_TRUE(FixedCriteria(FixedCriteria_t::LandContours).Accepts(73, 2));
    EXPECT_FALSE(FixedCriteria(FixedCriteria_t::LandContours).Accepts(73, 3));
    EXPECT_TRUE(FixedCriteria(FixedCriteria_t::DepthContours).Accepts(36, 0));
    EXPECT_TRUE(FixedCriteria(FixedCriteria_t::Exits).Accepts(39, 0));
    EXPECT_TRUE(FixedCriteria(FixedCriteria_t::Spots).Accepts(99, 0));
    // Comparing addresses shows that repeated calls return the same object rather than a fresh
    // copy.
    EXPECT_EQ(&FixedCriteria(FixedCriteria_t::Spots), &FixedCriteria(FixedCriteria_t::Spots));
}

} // namespace
} // namespace mpl
