/*
 * Checks how laps, legs and transitions are numbered and filed when activities are read from small
 * files built as text. The session used here has four legs and a transition before the second and
 * the fourth, so that numbering by list and numbering by leg give different results. Times are
 * seconds after one common start.
 */
#include "kwx/read/Activities.h"

#include "fdb/history/History.h"
#include "ko2/KorrimoDatabase.h"
#include "kwx/document/KorrimoDatabaseDocument.h"
#include "kwx/testing/KwxText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kwx {
namespace {

using ::testing::ElementsAre;

const glo::Time_t Start{2009, 3, 7, 10, 0, 0};

glo::Time_t At(int seconds)
{
    return Start + glo::TimeSpan_t{static_cast<double>(seconds)};
}

/// Running, then Biking after a transition, Running without one and Other after another.
std::string SessionText()
{
    using namespace kwx::testing;
    // A negative `transition` leaves that element out, which is how the third leg comes to follow
    // the second directly.
    const auto next = [](int transition, int leg, const char* sport) {
        return "<NextSport>" + (transition < 0 ? std::string{} : LapText(At(transition), 0, {}, "Transition")) +
               ActivityText(At(leg), LapText(At(leg)), sport) + "</NextSport>";
    };
    return "<MultiSportSession><Id>" + TimeText(At(0)) + "</Id><FirstSport>" +
           ActivityText(At(0), LapText(At(0)), "Running") + "</FirstSport>" + next(100, 200, "Biking") +
           next(-1, 300, "Running") + next(400, 500, "Other") + "</MultiSportSession>";
}

std::vector<int> TransitionNumbers(const fdb::History_t& history)
{
    std::vector<int> numbers;
    for (const auto& transition : history.GetTransitions(At(0)))
        numbers.push_back(transition.GetLapNumber());
    return numbers;
}

TEST(Activities, NumberLapsByTheirPlaceAndTransitionsByTheListOrByTheLegBeforeThem)
{
    using namespace kwx::testing;
    const std::string run = ActivityText(At(5000), LapText(At(5000)) + LapText(At(5000)) + LapText(At(5060)));
    const KorrimoDatabaseDocument_t document{
        MakeFile(DatabaseText("<Activities>" + run + SessionText() + "</Activities>"))};
    ASSERT_TRUE(document.GetRoot());

    fdb::History_t all;
    ReadActivities(document.GetRoot(), all);
    std::vector<int> laps;
    for (const auto& lap : all.GetRunLaps(At(5000)))
        laps.push_back(lap.GetLapNumber());
    // Of the two laps that start at 5000 one stays. The lap at 5060 still has number 3, its place
    // in the element and not in the collection.
    EXPECT_THAT(laps, ElementsAre(1, 3));
    EXPECT_EQ(all.GetLegs(At(0)).size(), 4u);
    // By the list, the transitions at 100 and 400 are the first and the second.
    EXPECT_THAT(TransitionNumbers(all), ElementsAre(1, 2));

    const ko2::MultiSportSession_t& element =
        document.GetRoot().Find<ko2::KorrimoDatabase_t>()->activities->multiSportSessions.at(0);
    fdb::History_t one;
    ReadMultiSportSession(one, element);
    // By the leg before them, the transition at 100 follows leg 1 and that at 400 follows leg 3.
    EXPECT_THAT(TransitionNumbers(one), ElementsAre(1, 3));
}

TEST(Activities, ASessionOfAStartAlreadyReadAddsItsOwnLegsAndTransitionsToTheFirst)
{
    using namespace kwx::testing;
    // The Id differs from that of the first session by a second, but the first lap starts at the
    // same time, and the session is filed under that start.
    const std::string later = "<MultiSportSession><Id>" + TimeText(At(1)) + "</Id><FirstSport>" +
                              ActivityText(At(0), LapText(At(0)), "Running") + "</FirstSport><NextSport>" +
                              LapText(At(550), 0, {}, "Transition") +
                              ActivityText(At(600), LapText(At(600)), "Biking") + "</NextSport></MultiSportSession>";
    const KorrimoDatabaseDocument_t document{
        MakeFile(DatabaseText("<Activities>" + SessionText() + later + "</Activities>"))};
    ASSERT_TRUE(document.GetRoot());
    fdb::History_t history;
    ReadActivities(document.GetRoot(), history);
    EXPECT_EQ(history.Sessions().size(), 1u);
    // The leg at 0 occurs in both sessions and counts once: 0, 200, 300, 500 and 600.
    EXPECT_EQ(history.GetLegs(At(0)).size(), 5u);
    // The transition at 550 keeps the number 1 that it has in its own session.
    EXPECT_THAT(TransitionNumbers(history), ElementsAre(1, 2, 1));
}

} // namespace
} // namespace kwx
