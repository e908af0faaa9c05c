/*
 * Checks the conversion between enum values and the words that stand for them in files, in both
 * directions, and which exception comes out when a value or a word has no partner. The failure
 * tests also look at the source path that the exception carries, so that an assertion raised
 * somewhere else does not pass for one raised by the conversion.
 */
#include "fdb/conversion/Tokens.h"

#include "fdb/Exception.h"
#include "ftx/CoursePoint.h"
#include "ftx/Lap.h"
#include "ftx/Sport.h"
#include "ftx/UserProfile.h"
#include "glo/Exception.h"

#include <gtest/gtest.h>

#include <string>

namespace fdb {
namespace {

bool NamesTheTokenModule(const glo::Exception_t& e)
{
    return e.GetSourcePath().find("Tokens.cpp") != std::string::npos;
}

TEST(Tokens, ValuesAndTokensPairAsTheFilesSpellThem)
{
    using Gender = ftx::UserProfile_t::Gender_t;
    using Point = ftx::CoursePoint_t::PointType_t;
    EXPECT_EQ(ToToken(Gender::Male), L"Male");
    EXPECT_EQ(ToToken(Gender::Female), L"Female");
    EXPECT_EQ(static_cast<int>(FromToken<Gender>(L"Female")), 0);
    // Male comes first although Female has the value 0, so the table keeps an order of its own and
    // is not sorted by value.
    EXPECT_EQ(TokenTable<Gender>().begin()->second, L"Male");
    EXPECT_EQ(ToToken(static_cast<ProgramType_t>(2)), L"Workout");
    EXPECT_EQ(ToToken(static_cast<ProgramType_t>(8)), L"Course");
    const wchar_t* const categories[] = {L"4th Category", L"3rd Category",  L"2nd Category",
                                         L"1st Category", L"Hors Category", L"Sprint"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ToToken(static_cast<Point>(10 + i)), categories[i]) << i;
    EXPECT_EQ(ToToken(ftx::Lap_t::TriggerMethod_t::HeartRate), L"HeartRate");
    EXPECT_EQ(ToToken(static_cast<HRType_t>(1)), L"Beats Per Minute");
    EXPECT_EQ(IntensityToken(true), L"Resting");
    EXPECT_EQ(IntensityToken(false), L"Active");
    EXPECT_EQ(static_cast<int>(ToIntensity(true)), 1);
    // Equal addresses show that both lookups hand out a reference to one object, not two equal
    // copies.
    EXPECT_EQ(&FromToken<ftx::Sport_t>(L"Biking"), &FromToken<ftx::Sport_t>(L"Biking"));
}

TEST(Tokens, AValueWithoutATokenFailsAnAssertionOfThisModule)
{
    try {
        ToToken(static_cast<ProgramType_t>(0));
        ADD_FAILURE() << "program type 0 has a token";
    } catch (const glo::Assert_t& e) {
        EXPECT_TRUE(NamesTheTokenModule(e)) << e.GetSourcePath();
    }
}

TEST(Tokens, AnUnknownSportThrowsWhileOtherUnknownTokensFailAnAssertion)
{
    // Matching is exact: a small first letter, a trailing space and an empty token are all
    // refused.
    for (const wchar_t* token : {L"running", L"Running ", L""}) {
        try {
            FromToken<ftx::Sport_t>(token);
            ADD_FAILURE() << "sport token accepted";
        } catch (const UnknownSportType_t& e) {
            EXPECT_TRUE(NamesTheTokenModule(e));
        }
    }
    for (const wchar_t* token : {L"percent max", L"Percent Max "}) {
        try {
            FromToken<HRType_t>(token);
            ADD_FAILURE() << "heart-rate token accepted";
        } catch (const glo::Assert_t& e) {
            EXPECT_TRUE(NamesTheTokenModule(e)) << e.GetSourcePath();
        }
    }
}

} // namespace
} // namespace fdb
