/*
 * Checks the FolderWeeks table, which holds the first and last second of each week in UTC, and the
 * notes attached to weeks. The first use of the connection builds the weeks from the time zone and
 * the start of week, so a test sets its zone and locale before it touches the database. Later
 * changes show after ResetConnection or Restart. A stored adjustment of -1 means Sunday and 0
 * Monday, while GetStartOfWeek gives 6 for Sunday and 0 for Monday.
 */
#include "fdi/folders/FolderWeeks.h"
#include "fdi/Connection.h"
#include "fdi/files/DatabaseManager.h"
#include "fdi/folders/Notes.h"
#include "fdi/folders/SystemFolders.h"
#include "fdi/testing/DatabaseTest.h"
#include "sql/SqlException.h"
#include "support/Environment.h"

#include <gmock/gmock.h>

namespace fdi {
namespace {

using FolderWeeksTest = DatabaseTest_t;
using folder_id::MyActivities;

std::pair<glo::Time_t, glo::Time_t> GetWeek(int id)
{
    return *GetConnection()->SelectFirst("select FromDate, ToDate from FolderWeeks where FolderWeekId = @Id",
                                         {{"@Id", id}}, [](const sql::Query_t& row) {
                                             return std::pair{row.GetTime(0), row.GetTime(1)};
                                         });
}

TEST_F(FolderWeeksTest, WeeksStartAtLocalMidnightAllYearAndLeaveNoGapUntil2038)
{
    const support::ScopedTimeZone_t berlin{"Europe/Berlin"};
    const support::ScopedLocale_t german{"de_DE"};

    EXPECT_EQ(GetStartOfWeek(), 0);
    // Berlin was an hour ahead of UTC in January 1970, so 23:00 on Sunday 4 January is midnight of
    // Monday 5 January there.
    EXPECT_EQ(GetWeek(1).first, glo::Time_t(1970, 1, 4, 23, 0, 0));
    EXPECT_EQ(GetWeek(3549).second, glo::Time_t(2038, 1, 10, 22, 59, 59));
    for (int id = 2; id <= 3549; ++id) {
        const glo::Time_t start = GetWeek(id).first;
        // Clock changes make some weeks 167 or 169 hours long, so the starts move between 22:00
        // and 23:00 UTC and only local time shows them all at Monday 00:00.
        const std::tm local = start.ToLocalTm();
        ASSERT_EQ(std::tuple(local.tm_wday, local.tm_hour, local.tm_min, local.tm_sec), std::tuple(1, 0, 0, 0)) << id;
        ASSERT_EQ(GetWeek(id - 1).second.GetSeconds() + 1, start.GetSeconds()) << id;
    }
}

TEST_F(FolderWeeksTest, AStoredStartBeyondTheWeekIsShownAsSundayAndStillShiftsTheWeeks)
{
    const support::ScopedTimeZone_t newYork{"America/New_York"};
    GetConnection()->Execute("update Options set StartOfWeekAdjustment = 9");
    EXPECT_EQ(GetStartOfWeek(), 6);
    DatabaseManager_t::Instance().ResetConnection();

    // Adjustments count days from Monday 5 January 1970: 9 gives Wednesday 14 January, whose
    // midnight in New York is 05:00 UTC.
    EXPECT_EQ(GetWeek(1).first, glo::Time_t(1970, 1, 14, 5, 0, 0));
    const int lastWeek = *GetConnection()->SelectValue<int>("select max(FolderWeekId) from FolderWeeks");
    EXPECT_GT(lastWeek, 3500);
    EXPECT_LE(GetWeek(lastWeek).second.GetSeconds(), glo::Time_t::MaxSeconds);
}

TEST_F(FolderWeeksTest, NotesFollowTheirWeekWhenItsStartChanges)
{
    EXPECT_EQ(GetStartOfWeek(), 6);
    EXPECT_EQ(ReadStartOfWeekAdjustment(*GetConnection()), -1);
    EXPECT_EQ(GetWeek(1).first, glo::Time_t(1970, 1, 4, 0, 0, 0));
    // The note is placed by a moment, the last second of a Sunday week. That Saturday still lies
    // in week 2000 once weeks start on Monday, so the note must turn up under the new dates.
    SetFolderWeekNotesAt(MyActivities, GetWeek(2000).second, L"Taper");

    SetStartOfWeek(0);
    DatabaseManager_t::Instance().ResetConnection();

    EXPECT_EQ(GetWeek(1).first, glo::Time_t(1970, 1, 5, 0, 0, 0));
    const auto [from, to] = GetWeek(2000);
    EXPECT_EQ(GetFolderWeekNotes(MyActivities, from, to), L"Taper");
}

TEST_F(FolderWeeksTest, WeeksAreRebuiltForAnotherZoneWithTheSameAbbreviation)
{
    const support::ScopedTimeZone_t chicago{"America/Chicago"};
    EXPECT_EQ(GetWeek(1).first, glo::Time_t(1970, 1, 4, 6, 0, 0));
    // The missing row marks the table: a rebuild would bring it back, so a count of 3548 after the
    // restart shows that the weeks were kept.
    GetConnection()->Execute("delete from FolderWeeks where FolderWeekId = 2");
    Restart();
    EXPECT_EQ(CountRows("FolderWeeks"), 3548) << "rebuilt for no reason";

    // Chicago and Shanghai both abbreviate their standard time to CST, so comparing abbreviations
    // would miss the change.
    const support::ScopedTimeZone_t shanghai{"Asia/Shanghai"};
    Restart();
    EXPECT_EQ(GetWeek(1).first, glo::Time_t(1970, 1, 3, 16, 0, 0));
}

TEST_F(FolderWeeksTest, EachStepOfARebuildIsTimedInTheDebugLog)
{
    InProcessWithDebugLog([] {
        GetStartOfWeek(); // The new database builds its weeks.
        const std::string log = ReadDebugLog();
        EXPECT_THAT(log, testing::ContainsRegex("Done Delete from Folder Weeks: Elapsed Time: [0-9]+ ms\n"));
        EXPECT_THAT(log, testing::ContainsRegex("Done Add Folder Weeks: Elapsed Time: [0-9]+ ms\n"));
        EXPECT_THAT(log, testing::ContainsRegex("Done Save Current Settings: [0-9]+ ms\n"));
        EXPECT_THAT(log, testing::HasSubstr("fdi::End Refresh Folder Weeks\n"));
    });
}

TEST_F(FolderWeeksTest, ARebuildThatFailsKeepsTheOldWeeksAndLogsNoStepAsDone)
{
    InProcessWithDebugLog([] {
        const auto connection = GetConnection();
        const auto firstWeek = GetWeek(1);
        // The insert fails only at week 3000, after the old weeks are deleted, so finding the
        // first week unchanged below shows that the deletion is rolled back too. A temporary
        // trigger exists only on the connection that made it.
        connection->Execute("create temp trigger FullDisk before insert on FolderWeeks when new.FolderWeekId = 3000 "
                            "begin select raise(abort, 'disk full'); end");
        connection->Execute("update Options set StartOfWeekAdjustment = 2");
        EXPECT_THROW(RefreshFolderWeeks(*connection), sql::SqlException_t);

        EXPECT_EQ(GetWeek(1), firstWeek);
        EXPECT_EQ(connection->SelectValue<int>("select CurrentWeeksStartOfWeek from Options"), -1);
        const std::string log = ReadDebugLog();
        // The log also holds the successful first build, whose Done lines would defeat the checks,
        // so only the text from the last start onwards is examined.
        const std::string lastRefresh = log.substr(log.rfind("fdi::Start Refresh Folder Weeks"));
        EXPECT_THAT(lastRefresh, testing::HasSubstr("Done Delete from Folder Weeks"));
        EXPECT_THAT(lastRefresh, testing::Not(testing::HasSubstr("Done Add Folder Weeks")));
        EXPECT_THAT(lastRefresh, testing::Not(testing::HasSubstr("fdi::End Refresh Folder Weeks")));
    });
}

// Week notes have a table of their own, where deleting them removes a row; a folder's notes are a
// column of the folder's row, which has to stay.
TEST_F(FolderWeeksTest, EmptyTextDeletesAWeeksNotesButIsKeptForAFolder)
{
    const auto [from, to] = GetWeek(2000);
    SetFolderWeekNotes(MyActivities, from, to, L"First");
    SetFolderWeekNotes(MyActivities, from, to, L"Second");
    EXPECT_EQ(GetFolderWeekNotes(MyActivities, from, to), L"Second");

    SetFolderWeekNotes(MyActivities, from, to, L"");
    SetNotes(NoteOwner_t::Folder, MyActivities, L"");
    EXPECT_EQ(CountRows("FolderWeekNotes"), 0);
    EXPECT_EQ(CountRows("Folders where Notes = ''"), 1);
}

} // namespace
} // namespace fdi
