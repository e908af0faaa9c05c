/*
 * Turns courses, laps, the schedule, the profile, calorie tables and goals into bytes and back,
 * with ReadFrom and WriteTo of each packet type as a pair. The two must name the same fields in
 * the same order and width, because the stream carries no tags. A read, where one is supported,
 * collects into locals, checks the stream and the coded values, and then assigns the members.
 * Absent values travel as marker numbers, which small helpers translate. The two profile packets
 * share one body and differ in the hooks for the activity tail and the end.
 */
#include "ftx_link/FitnessPackets.h"

#include "ftx/String.h"
#include "glo/Assert.h"
#include "glo/Exception.h"
#include "ioa/UnitTime.h"
#include "iol/FrameStream.h"

namespace ftx {

namespace {

// Stands in both coordinates when a record has no position.
constexpr std::int32_t NoSemicircles = 0x7FFFFFFF;
constexpr std::size_t GoalNameLength = 11;
// These three are codes, not day counts, though they share a 16-bit field with plain intervals: 7
// there is a custom goal of seven days, 400 is a weekly one.
constexpr std::uint16_t Weekly = 400;
constexpr std::uint16_t Monthly = 401;
constexpr std::uint16_t Yearly = 402;
constexpr std::uint8_t AllSports = 255;

// Takes both coordinates off the stream before deciding anything, so the fields behind them stay
// aligned. Coordinates that Position_t refuses count as no position and do not fail the whole
// record.
glo::Optional_t<geo::Position_t> ReadPosition(iol::FrameStream_t& stream)
{
    const auto latitude = stream.Get<std::int32_t>();
    const auto longitude = stream.Get<std::int32_t>();
    if (latitude == NoSemicircles && longitude == NoSemicircles)
        return {};
    try {
        return geo::Position_t{latitude, longitude};
    } catch (const glo::OutOfRange_t&) {
        return {};
    }
}

void WritePosition(iol::FrameStream_t& stream, const glo::Optional_t<geo::Position_t>& position)
{
    if (position)
        stream << position->GetLatitude() << position->GetLongitude();
    else
        stream << NoSemicircles << NoSemicircles;
}

// A heart rate of 0 means that there is none. The writers undo this with GetOr(0): 0 reads as
// empty and goes out as 0 again, while 140 stays 140.
glo::Optional_t<std::uint8_t> NonZero(std::uint8_t value)
{
    return value == 0 ? glo::Optional_t<std::uint8_t>{} : glo::Optional_t<std::uint8_t>{value};
}

// The wire field is unsigned, so a date before the unit epoch has no value there and goes out as
// 0.
std::uint32_t UnitTimeOrZero(glo::Time_t time)
{
    return time < ioa::GetUnitEpoch() ? 0 : ioa::ToUnitTime(time);
}

} // namespace

void CoursePacket_t::ReadFrom(iol::FrameStream_t& stream)
{
    const auto course = stream.Get<std::uint16_t>();
    stream.Skip(2);
    String_t name{MaxNameLength};
    name.Read(stream);
    const auto track = stream.Get<std::uint16_t>();
    // The members are assigned after this check, so a record that is cut short leaves the packet
    // as it was.
    stream.Check();
    courseIndex_ = course;
    name_ = name.GetText();
    trackIndex_ = track;
}

void CoursePacket_t::WriteTo(iol::FrameStream_t& stream) const
{
    stream << static_cast<std::uint16_t>(courseIndex_) << std::uint16_t{0};
    String_t{MaxNameLength, name_}.Write(stream);
    stream << static_cast<std::uint16_t>(trackIndex_);
}

void D1007CourseLap_t::ReadFrom(iol::FrameStream_t& stream)
{
    const auto course = stream.Get<std::uint16_t>();
    const auto lap = stream.Get<std::uint16_t>();
    fdb::CourseLapValues_t values;
    // The wire counts hundredths of a second: 6000 becomes 60 seconds.
    values.totalTime = glo::TimeSpan_t{stream.Get<std::uint32_t>() / 100.0};
    values.distance = stream.Get<float>();
    values.beginPosition = ReadPosition(stream);
    values.endPosition = ReadPosition(stream);
    values.averageHeartRate = NonZero(stream.Get<std::uint8_t>());
    values.maximumHeartRate = NonZero(stream.Get<std::uint8_t>());
    const auto intensity = stream.Get<std::uint8_t>();
    values.cadence = Cadence_t{stream.Get<std::uint8_t>()};
    // Tested before the cast, so that no byte other than 0 or 1 becomes an Intensity_t.
    stream.Check(intensity <= 1);
    values.intensity = static_cast<Intensity_t>(intensity);
    values_ = values;
    courseIndex_ = course;
    lapIndex_ = lap;
}

void D1007CourseLap_t::WriteTo(iol::FrameStream_t& stream) const
{
    stream << static_cast<std::uint16_t>(courseIndex_) << static_cast<std::uint16_t>(lapIndex_);
    stream << static_cast<std::uint32_t>(values_.totalTime.GetSeconds() * 100);
    stream << values_.distance;
    WritePosition(stream, values_.beginPosition);
    WritePosition(stream, values_.endPosition);
    stream << values_.averageHeartRate.GetOr(0) << values_.maximumHeartRate.GetOr(0)
           << static_cast<std::uint8_t>(values_.intensity) << values_.cadence.GetByte();
}

void WorkoutOccurrence_t::ReadFrom(iol::FrameStream_t& stream)
{
    String_t name{MaxNameLength};
    name.Read(stream);
    const auto date = stream.Get<std::uint32_t>();
    stream.Check();
    name_ = name.GetText();
    date_ = date;
}

void WorkoutOccurrence_t::WriteTo(iol::FrameStream_t& stream) const
{
    String_t{MaxNameLength, name_}.Write(stream);
    // Neither direction converts or checks the date, so a value that is no valid unit time
    // survives a round trip too.
    stream << date_;
}

UserProfile_t MakeDefaultProfile()
{
    UserProfile_t profile;
    profile.gender = UserProfile_t::Gender_t::Male;
    // ReadFrom indexes this list by sport number and does not grow it, so all SportCount entries
    // must exist before the reading starts.
    profile.activities = MakeDefaultDeviceActivities(SportCount);
    return profile;
}

// Overwrites a default profile in wire order. Of the 813 bytes the last 9 are weight, birth date
// and gender, which leaves 268 for each of the three activities. Nothing reaches profile_ until
// the hooks have run and the final check has passed.
void UserProfilePacket_t::ReadFrom(iol::FrameStream_t& stream)
{
    UserProfile_t profile = MakeDefaultProfile();
    for (int number = 0; number < SportCount; ++number) {
        auto& activity = profile.activities[static_cast<std::size_t>(number)];
        for (auto& zone : activity.heartRateZones) {
            stream >> zone.low >> zone.high;
            stream.Skip(2);
        }
        for (auto& zone : activity.speedZones) {
            stream >> zone.low >> zone.high;
            String_t name{MaxNameLength};
            name.Read(stream);
            zone.name = name.GetText();
        }
        // Virtual, so the derived packet can read a resting heart rate here while the loop stays
        // shared.
        ReadActivityTail(stream, activity);
        // The wire has no sport field: the place in the sequence tells the sport.
        activity.sport = static_cast<Sport_t>(number);
    }
    const auto weight = stream.Get<float>();
    const auto year = stream.Get<std::uint16_t>();
    const auto month = stream.Get<std::uint8_t>();
    const auto day = stream.Get<std::uint8_t>();
    const auto gender = stream.Get<std::uint8_t>();
    stream.Check(gender < 2);
    profile.weight = weight;
    profile.birthYear = year;
    profile.birthMonth = month;
    profile.birthDay = day;
    profile.gender = static_cast<UserProfile_t::Gender_t>(gender);
    // The hook gets the local profile, because profile_ still holds the old one here.
    ReadEnd(stream, profile);
    stream.Check();
    profile_ = std::move(profile);
}

void UserProfilePacket_t::WriteTo(iol::FrameStream_t& stream) const
{
    // Tested before the first byte goes out, since the loop below indexes without a check of its
    // own. Activities beyond SportCount are not sent.
    if (profile_.activities.size() < SportCount)
        throw glo::OutOfRange_t{L"A unit's profile has three activities."};
    for (std::size_t number = 0; number < SportCount; ++number) {
        const auto& activity = profile_.activities[number];
        for (const auto& zone : activity.heartRateZones)
            stream << zone.low << zone.high << std::uint16_t{0};
        for (const auto& zone : activity.speedZones) {
            stream << zone.low << zone.high;
            String_t{MaxNameLength, zone.name}.Write(stream);
        }
        WriteActivityTail(stream, activity);
    }
    stream << profile_.weight << profile_.birthYear << profile_.birthMonth << profile_.birthDay
           << static_cast<std::uint8_t>(profile_.gender);
    WriteEnd(stream);
}

// Skips three bytes after the maximum heart rate. The derived packet reads the first of them as
// the resting rate and skips two, so both tails are equally long.
void UserProfilePacket_t::ReadActivityTail(iol::FrameStream_t& stream, UserProfile_t::Activity_t& activity) const
{
    stream >> activity.gearWeight >> activity.maximumHeartRate;
    stream.Skip(3);
}

void UserProfilePacket_t::WriteActivityTail(iol::FrameStream_t& stream, const UserProfile_t::Activity_t& activity) const
{
    stream << activity.gearWeight << activity.maximumHeartRate << std::uint8_t{0} << std::uint16_t{0};
}

void D1016UserProfilePacket_t::ReadActivityTail(iol::FrameStream_t& stream, UserProfile_t::Activity_t& activity) const
{
    stream >> activity.gearWeight >> activity.maximumHeartRate;
    activity.restingHeartRate = NonZero(stream.Get<std::uint8_t>());
    stream.Skip(2);
}

void D1016UserProfilePacket_t::WriteActivityTail(iol::FrameStream_t& stream,
                                                 const UserProfile_t::Activity_t& activity) const
{
    stream << activity.gearWeight << activity.maximumHeartRate << activity.restingHeartRate.GetOr(0)
           << std::uint16_t{0};
}

// Three skipped bytes and four of time make the 7 bytes by which this profile is longer: 813 + 7 =
// 820.
void D1016UserProfilePacket_t::ReadEnd(iol::FrameStream_t& stream, UserProfile_t& profile) const
{
    stream.Skip(3);
    const auto stamp = ioa::FromUnitTime(stream.Get<std::uint32_t>());
    profile.timeStamp = stamp ? *stamp : glo::Time_t{};
}

void D1016UserProfilePacket_t::WriteEnd(iol::FrameStream_t& stream) const
{
    stream << std::uint8_t{0} << std::uint8_t{0} << std::uint8_t{0};
    stream << ioa::ToUnitTime(profile_.timeStamp.GetOr(glo::Time_t{}));
}

void D1014CalorieBurnData_t::ReadFrom(iol::FrameStream_t&)
{
    // The table goes only to the unit, so a call to decode one is a programming error, not bad
    // input.
    glo::FailAssertion();
}

void D1014CalorieBurnData_t::WriteTo(iol::FrameStream_t& stream) const
{
    // No count goes ahead of the entries, so the receiver has to know the shape of the table.
    for (const auto& list : data_.lists) {
        for (const auto& entry : list)
            stream << entry.total << entry.lowHeartRate << entry.fat;
    }
}

void D1017ActivityGoal_t::ReadFrom(iol::FrameStream_t& stream)
{
    const auto sport = stream.Get<std::uint8_t>();
    const auto measure = stream.Get<std::uint8_t>();
    const auto code = stream.Get<std::uint16_t>();
    const auto start = ioa::FromUnitTime(stream.Get<std::uint32_t>());
    const auto end = ioa::FromUnitTime(stream.Get<std::uint32_t>());
    String_t name{GoalNameLength};
    name.Read(stream);
    const auto target = stream.Get<std::uint32_t>();
    const auto current = stream.Get<std::uint32_t>();
    using Recurrence_t = ActivityGoal_t::RecurrenceCode_t;
    auto recurrence = Recurrence_t::Custom;
    // The default case relies on these two starting values: a code of 14 matches no case and stays
    // Custom with 14 days.
    glo::Optional_t<std::uint16_t> days = code;
    switch (code) {
    case 0:
        recurrence = Recurrence_t::Once, days = {};
        break;
    case 1:
        recurrence = Recurrence_t::Daily, days = 1;
        break;
    case Weekly:
        recurrence = Recurrence_t::Weekly, days = 7;
        break;
    case Monthly:
        // Months and years differ in length, so these two carry no day count, while daily and
        // weekly store 1 and 7.
        recurrence = Recurrence_t::Monthly, days = {};
        break;
    case Yearly:
        recurrence = Recurrence_t::Yearly, days = {};
        break;
    default:
        break;
    }
    // Must come before the casts and before start is dereferenced. The upper limit applies to
    // custom intervals alone, or it could turn down the codes from 400 to 402. An end date that is
    // no unit time is accepted and stays empty.
    stream.Check((sport <= 2 || sport == AllSports) && measure <= 3 &&
                 (recurrence != Recurrence_t::Custom || code <= ActivityGoal_t::MaxRecurrenceDays) && start);
    goal_ = ActivityGoal_t{static_cast<ActivityGoal_t::Sport_t>(sport),
                           static_cast<ActivityGoal_t::Measure_t>(measure),
                           recurrence,
                           days,
                           *start,
                           end,
                           name.GetText(),
                           target,
                           current};
}

// Reverses the switch in ReadFrom. The recurrence alone picks the code, and recurrenceDays counts
// for a custom goal only.
void D1017ActivityGoal_t::WriteTo(iol::FrameStream_t& stream) const
{
    using Recurrence_t = ActivityGoal_t::RecurrenceCode_t;
    std::uint16_t code = 0;
    switch (goal_.recurrence) {
    case Recurrence_t::Once:
        code = 0;
        break;
    case Recurrence_t::Daily:
        code = 1;
        break;
    case Recurrence_t::Weekly:
        code = Weekly;
        break;
    case Recurrence_t::Monthly:
        code = Monthly;
        break;
    case Recurrence_t::Yearly:
        code = Yearly;
        break;
    case Recurrence_t::Custom:
        // A custom goal without a day count goes out as every 7 days. It reads back as Custom,
        // because weekly has its own code.
        code = goal_.recurrenceDays.GetOr(7);
        break;
    }
    stream << static_cast<std::uint8_t>(goal_.sport) << static_cast<std::uint8_t>(goal_.measure) << code;
    // A missing end date is sent as 0, the same value as a date before the unit epoch.
    stream << UnitTimeOrZero(goal_.startDate) << (goal_.endDate ? UnitTimeOrZero(*goal_.endDate) : 0u);
    String_t{GoalNameLength, goal_.name}.Write(stream);
    stream << goal_.target << goal_.current;
}

} // namespace ftx
