/*
 * Checks how activity goals are turned into their XML form, which day counts are accepted, and how
 * values outside the schema are refused.
 */
#include "ag1/ActivityGoals.h"
#include "fdb/goals/ActivityGoals.h"
#include "glo/Assert.h"
#include "glo/Exception.h"
#include "xml/testing/Texts.h"

#include <gtest/gtest.h>

namespace fdb {
namespace {

using Goal_t = ftx::ActivityGoal_t;

Goal_t MakeGoal(Goal_t::Sport_t sport, glo::Optional_t<std::uint16_t> days)
{
    Goal_t goal;
    goal.sport = sport;
    goal.measure = Goal_t::Measure_t::NumberOfSessions;
    goal.recurrence = Goal_t::RecurrenceCode_t::Yearly;
    goal.recurrenceDays = days;
    goal.startDate = glo::Time_t(2009, 3, 2, 10, 0, 0);
    goal.name = L"Läufe";
    goal.target = 12;
    return goal;
}

TEST(Goals, AreWrittenWithTheSchemaTokensAndOnlyTheDaysTheyHave)
{
    EXPECT_TRUE(ActivityGoals_t{}.ToXml().activityGoals.empty());

    // Without recurrence days the Period element carries no attribute for them. Both texts go
    // through Outline, so the outlines are compared and not the raw texts.
    const ag1::ActivityGoals_t root = ActivityGoals_t{{MakeGoal(Goal_t::Sport_t::All, {})}}.ToXml();
    EXPECT_EQ(xml::testing::Outline(xml::testing::Write(root)),
              xml::testing::Outline(R"(<ActivityGoals xmlns="http://velmor.example/xmlschemas/ActivityGoals/v1">
  <ActivityGoal Sport="All" Measure="NumberOfSessions" Target="12.0000000" Current="0.0000000">
    <Name>Läufe</Name>
    <Period Recurrence="Yearly"><StartDateTime>2009-03-02T10:00:00Z</StartDateTime></Period>
  </ActivityGoal>
</ActivityGoals>)"));

    // 1 and 365 are the two ends of the accepted range.
    for (const std::uint16_t days : {1, 365})
        EXPECT_EQ(ActivityGoals_t{{MakeGoal(Goal_t::Sport_t::Biking, days)}}
                      .ToXml()
                      .activityGoals[0]
                      .period.daysPerPeriod->Get(),
                  days);
}

// Day counts of 0 and 366 lie just outside the range and throw glo::OutOfRange_t, as does a text
// that is no token. A sport value without a token ends in glo::Assert_t instead, so a caller that
// catches one does not thereby catch both.
TEST(Goals, AValueWithoutATokenOrADayCountPastAYearStopsTheWriting)
{
    for (const std::uint16_t days : {0, 366})
        EXPECT_THROW(ActivityGoals_t{{MakeGoal(Goal_t::Sport_t::Running, days)}}.ToXml(), glo::OutOfRange_t) << days;
    EXPECT_THROW(ActivityGoals_t{{MakeGoal(static_cast<Goal_t::Sport_t>(3), {})}}.ToXml(), glo::Assert_t);
    EXPECT_THROW(ag1::RecurrenceCode_t{L"weekly"}, glo::OutOfRange_t);
}

} // namespace
} // namespace fdb
