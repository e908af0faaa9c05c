#include "fdi/folders/FolderWeeks.h"

#include "fdi/Connection.h"
#include "glo/Time.h"
#include "glo/win/DebugServer.h"
#include "glo/win/ScopedTrace.h"
#include "sql/Savepoint.h"

#include <QTimeZone>
#include <fmt/format.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string_view>

namespace fdi {
namespace {

constexpr int DaysPerWeek = 7;
constexpr int Sunday = 6;
constexpr int SundayAdjustment = -1;
/// As many as end before 32-bit times do, whichever day they start on. 3199 weeks would end in April 2031, and an
/// activity after the last week would be in no week and so missing from its folder's week list.
constexpr int WeekCount = 3549;

void Log(const std::string& line)
{
    win::DebugServer_t::Instance() << line + "\n";
}

/// Two lines in the debug log around `work`; the second ends in `timeLabel` and the milliseconds that it took. A step
/// that fails writes only the first: its error follows it in the log.
template <class Work>
void RunLogged(std::string_view step, Work work, std::string_view timeLabel = "Elapsed Time: ")
{
    win::ScopedTrace_t trace{[step, timeLabel] {
        return win::TraceTexts_t{fmt::format("Start {}\n", step), fmt::format("Done {}: {}", step, timeLabel)};
    }};
    try {
        work();
    } catch (...) {
        trace.Dismiss();
        throw;
    }
}

/// Counts in calendar days, not in seconds, so that a week begins at local midnight on both sides of a clock change.
std::int64_t GetWeekStart(int weekId, int adjustment)
{
    constexpr int FirstMondayOf1970 = 5;
    std::tm midnight{};
    midnight.tm_year = 70;
    midnight.tm_mday = FirstMondayOf1970 + adjustment + (weekId - 1) * DaysPerWeek;
    midnight.tm_isdst = -1;
    return std::mktime(&midnight);
}

void AddFolderWeeks(sql::DatabaseIntf_t& connection, int adjustment)
{
    const auto insert = connection.CreateQuery(
        "Insert into FolderWeeks ( FolderWeekId, FromDate, ToDate ) values ( @FolderWeekId, @FromDate, @ToDate)");
    std::int64_t start = GetWeekStart(1, adjustment);
    for (int weekId = 1; weekId <= WeekCount; ++weekId) {
        const std::int64_t nextStart = GetWeekStart(weekId + 1, adjustment);
        // A stored start of more than six days moves the last weeks past the times a row can hold; such a week
        // could not be read back, and every list of the weeks would fail on it.
        if (nextStart - 1 > glo::Time_t::MaxSeconds)
            break;
        // A week ends one second before the next one begins rather than 604799 seconds of wall clock after its own
        // start: where the clock goes back at midnight the week's last local hour comes twice, and its last second
        // read as the earlier of the two would leave an hour in no week.
        insert->Bind({{"@FolderWeekId", weekId}, {"@FromDate", start}, {"@ToDate", nextStart - 1}});
        insert->Execute();
        start = nextStart;
    }
}

void SaveCurrentWeekSettings(sql::DatabaseIntf_t& connection)
{
    connection.Execute("update Options set CurrentWeeksTimeZone = @CurrentWeeksTimeZone, "
                       "CurrentWeeksStartOfWeek = StartOfWeekAdjustment",
                       {{"@CurrentWeeksTimeZone", GetCurrentTimeZoneName()}});
}

struct WeekSettings_t {
    int adjustment = 0;
    glo::Optional_t<std::string> builtForZone;
    glo::Optional_t<int> builtForAdjustment;
};

WeekSettings_t ReadWeekSettings(sql::DatabaseIntf_t& connection)
{
    const auto row = connection.CreateQuery(
        "Select StartOfWeekAdjustment, CurrentWeeksTimeZone, CurrentWeeksStartOfWeek from Options limit 1");
    if (!row->Next())
        return {};
    return {row->GetInt("StartOfWeekAdjustment"), row->GetOptionalString("CurrentWeeksTimeZone"),
            row->GetOptionalInt("CurrentWeeksStartOfWeek")};
}

void LogStaleSettings(const WeekSettings_t& settings, const std::string& zone)
{
    Log("fdi::Ensure Folder Weeks need to Refresh Folder weeks");
    if (settings.builtForAdjustment) {
        Log(fmt::format("theCurrentStartOfWeek: {}\ntheStartOfWeekAdjustment: {}", *settings.builtForAdjustment,
                        settings.adjustment));
    }
    if (settings.builtForZone)
        Log(fmt::format("theCurrentTimeZone: {}\ntheCurrenSystemTimeZone: {}", *settings.builtForZone, zone));
}

} // namespace

int GetStartOfWeek()
{
    const int adjustment = ReadStartOfWeekAdjustment(*GetConnection());
    return adjustment >= 0 && adjustment < Sunday ? adjustment : Sunday;
}

void SetStartOfWeek(int startOfWeek)
{
    const auto connection = GetConnection();
    sql::Savepoint_t savepoint{*connection};
    WriteStartOfWeekAdjustment(*connection, startOfWeek);
    savepoint.Release();
}

int ReadStartOfWeekAdjustment(sql::DatabaseIntf_t& connection)
{
    return ReadWeekSettings(connection).adjustment;
}

void WriteStartOfWeekAdjustment(sql::DatabaseIntf_t& connection, int startOfWeek)
{
    connection.Execute("update Options set StartOfWeekAdjustment = @StartOfWeekAdjustment",
                       {{"@StartOfWeekAdjustment", startOfWeek == Sunday ? SundayAdjustment : startOfWeek}});
}

std::string GetCurrentTimeZoneName()
{
    // The variable may hold a rule instead of an id; the C library obeys either.
    if (const char* variable = std::getenv("TZ"))
        return variable;
    return QTimeZone::systemTimeZoneId().toStdString();
}

void RefreshFolderWeeks(sql::DatabaseIntf_t& connection)
{
    Log("fdi::Start Refresh Folder Weeks");
    const int adjustment = ReadStartOfWeekAdjustment(connection);
    Log(fmt::format("theStartOfWeekAdjustment {}", adjustment));

    sql::Savepoint_t savepoint{connection};
    RunLogged("Delete from Folder Weeks", [&] { connection.Execute("delete from FolderWeeks"); });
    RunLogged("Add Folder Weeks", [&] { AddFolderWeeks(connection, adjustment); });
    RunLogged(
        "Save Current Settings", [&] { SaveCurrentWeekSettings(connection); }, "");
    savepoint.Release();
    Log("fdi::End Refresh Folder Weeks");
}

void EnsureFolderWeeksGood(sql::DatabaseIntf_t& connection)
{
    Log("fdi::Start Ensure Folder Weeks Good");
    const WeekSettings_t settings = ReadWeekSettings(connection);
    const std::string zone = GetCurrentTimeZoneName();
    if (settings.builtForZone != zone || settings.builtForAdjustment != settings.adjustment) {
        LogStaleSettings(settings, zone);
        RefreshFolderWeeks(connection);
    }
    Log("fdi::Done Ensure Folder Weeks Good");
}

} // namespace fdi
