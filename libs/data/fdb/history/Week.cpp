#include "fdb/history/Week.h"

#include "fdb/Exception.h"
#include "fdb/history/Strings.h"
#include "fdb/stream/Record.h"
#include "glo/Assert.h"
#include "glo/Date.h"
#include "glo/win/LocalizedTime.h"

#include <ctime>
#include <utility>

namespace fdb {
namespace {

constexpr std::uint16_t CalendarDateSince = 105;
constexpr glo::TimeSpan_t FirstToLastDay{6 * glo::SecondsPerDay};

glo::Time_t UtcNoonOfLocalDate(glo::Time_t time)
{
    return glo::Time_t{glo::Date_t{time.ToLocalTm()}};
}

glo::Time_t LocalNoonOfUtcDate(glo::Time_t time)
{
    const std::tm noon = time.ToUtcDateTm();
    return glo::Time_t::FromFields(noon, glo::Time_t::GetLocalUtcOffsetAt(noon));
}

} // namespace

glo::AutoPtr_t<HistoryNode_t> Week_t::Clone() const
{
    return glo::MakeAuto<Week_t>(*this);
}

std::wstring Week_t::GetTypeName() const
{
    return win::ResourceString_t{strings::WeekTypeName}.GetText();
}

std::wstring Week_t::GetName() const
{
    // Counted from noon in UTC, so that a change of the clocks within the week cannot shift its last day. A week is
    // built on the day of an activity, and a stored one without a start is refused, so a start of 0 is a fault here.
    glo::Assert(startTime_.GetSeconds() != 0);
    const glo::Time_t start = GetWeekStart();
    const auto format = [](glo::Time_t day) { return win::LocalizedTime_t{day.ToUtcTm()}.FormatDate(); };
    return format(start) + L" - " + format(start + FirstToLastDay);
}

glo::Time_t Week_t::GetWeekStart() const
{
    return UtcNoonOfLocalDate(startTime_);
}

bool Week_t::IsSameWeek(const HistoryNode_t& other) const
{
    // This week's start is reduced to its date as well: a week read from a file starts at local noon, so holding that
    // start itself against the other's date at noon UTC would find the same week only where local time is UTC.
    return GetWeekStart() == UtcNoonOfLocalDate(*other.GetStartTime());
}

void Week_t::Read(doc::VersionedIstream_t& document)
{
    BeginRead(document);
    Week_t read;
    ReadFields(document, read.startTime_, read.notes_);
    CheckStream(document);
    // The value as stored is what a week without a start has: taken at noon of its date, 0 would become a time
    // that passes for a start and names a week of January 1970.
    if (read.startTime_.GetSeconds() == 0)
        RefuseRecord(document, L"Week: no start time");
    if (document.GetDataVersion() >= CalendarDateSince)
        read.startTime_ = LocalNoonOfUtcDate(read.startTime_);
    *this = std::move(read);
}

void Week_t::Write(doc::VersionedOstream_t& document) const
{
    BeginWrite(document, GetType());
    WriteFields(document, GetWeekStart(), notes_);
}

} // namespace fdb
