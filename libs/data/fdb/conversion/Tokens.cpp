#include "fdb/conversion/Tokens.h"

#include "fdb/Exception.h"
#include "ftx/CoursePoint.h"
#include "ftx/Lap.h"
#include "ftx/Sport.h"
#include "ftx/Trackpoint.h"
#include "ftx/UserProfile.h"
#include "glo/Assert.h"

#include <type_traits>

namespace fdb {
namespace {

// One overload for each enumeration; the argument only chooses it.

TokenTable_t<ftx::Intensity_t> MakeTable(ftx::Intensity_t)
{
    using enum ftx::Intensity_t;
    return {{Active, L"Active"}, {Resting, L"Resting"}};
}

TokenTable_t<ftx::Lap_t::TriggerMethod_t> MakeTable(ftx::Lap_t::TriggerMethod_t)
{
    using enum ftx::Lap_t::TriggerMethod_t;
    return {{Manual, L"Manual"},
            {Distance, L"Distance"},
            {Location, L"Location"},
            {Time, L"Time"},
            {HeartRate, L"HeartRate"}};
}

TokenTable_t<ftx::CoursePoint_t::PointType_t> MakeTable(ftx::CoursePoint_t::PointType_t)
{
    using enum ftx::CoursePoint_t::PointType_t;
    return {
        {Generic, L"Generic"},
        {Summit, L"Summit"},
        {Valley, L"Valley"},
        {Water, L"Water"},
        {Food, L"Food"},
        {Danger, L"Danger"},
        {Left, L"Left"},
        {Right, L"Right"},
        {Straight, L"Straight"},
        {FirstAid, L"First Aid"},
        {FourthCategory, L"4th Category"},
        {ThirdCategory, L"3rd Category"},
        {SecondCategory, L"2nd Category"},
        {FirstCategory, L"1st Category"},
        {HorsCategory, L"Hors Category"},
        {Sprint, L"Sprint"},
    };
}

TokenTable_t<ftx::Trackpoint_t::Sensor_t> MakeTable(ftx::Trackpoint_t::Sensor_t)
{
    using enum ftx::Trackpoint_t::Sensor_t;
    return {{Absent, L"Absent"}, {Present, L"Present"}};
}

TokenTable_t<ftx::Sport_t> MakeTable(ftx::Sport_t)
{
    using enum ftx::Sport_t;
    return {{Running, L"Running"}, {Biking, L"Biking"}, {Other, L"Other"}};
}

TokenTable_t<ftx::UserProfile_t::Gender_t> MakeTable(ftx::UserProfile_t::Gender_t)
{
    using enum ftx::UserProfile_t::Gender_t;
    return {{Male, L"Male"}, {Female, L"Female"}};
}

TokenTable_t<ProgramType_t> MakeTable(ProgramType_t)
{
    return {{ProgramType_t::Workout, L"Workout"}, {ProgramType_t::Course, L"Course"}};
}

TokenTable_t<SpeedType_t> MakeTable(SpeedType_t)
{
    return {{SpeedType_t::Pace, L"Pace"}, {SpeedType_t::Speed, L"Speed"}};
}

TokenTable_t<HRType_t> MakeTable(HRType_t)
{
    return {{HRType_t::PercentMax, L"Percent Max"}, {HRType_t::BeatsPerMinute, L"Beats Per Minute"}};
}

TokenTable_t<PowerType_t> MakeTable(PowerType_t)
{
    return {{PowerType_t::PercentFtp, L"Percent FTP"}, {PowerType_t::Watts, L"Watts"}};
}

TokenTable_t<SourceSensorType_t> MakeTable(SourceSensorType_t)
{
    return {{SourceSensorType_t::Footpod, L"Footpod"}, {SourceSensorType_t::Bike, L"Bike"}};
}

} // namespace

template <class Enum>
const TokenTable_t<Enum>& TokenTable()
{
    static const TokenTable_t<Enum> table = MakeTable(Enum{});
    return table;
}

// Both lookups check here rather than in the table, so that a failure names this file.

template <class Enum>
const std::wstring& ToToken(Enum value)
{
    const TokenTable_t<Enum>& table = TokenTable<Enum>();
    const auto row = table.FindByA(value);
    glo::Assert(row != table.end());
    return row->second;
}

template <class Enum>
const Enum& FromToken(const std::wstring& token)
{
    const TokenTable_t<Enum>& table = TokenTable<Enum>();
    const auto row = table.FindByB(token);
    // A sport token comes from files of any origin; the text names it, since the import keeps the text as the reason
    // a file was not taken.
    if (std::is_same_v<Enum, ftx::Sport_t> && row == table.end())
        throw UnknownSportType_t{L"Unknown sport \"" + token + L"\""};
    glo::Assert(row != table.end());
    return row->first;
}

#define FDB_INSTANTIATE_TOKENS(Enum)                                                                                   \
    template const TokenTable_t<Enum>& TokenTable<Enum>();                                                             \
    template const std::wstring& ToToken<Enum>(Enum);                                                                  \
    template const Enum& FromToken<Enum>(const std::wstring&)

FDB_INSTANTIATE_TOKENS(ftx::Intensity_t);
FDB_INSTANTIATE_TOKENS(ftx::Lap_t::TriggerMethod_t);
FDB_INSTANTIATE_TOKENS(ftx::CoursePoint_t::PointType_t);
FDB_INSTANTIATE_TOKENS(ftx::Trackpoint_t::Sensor_t);
FDB_INSTANTIATE_TOKENS(ftx::Sport_t);
FDB_INSTANTIATE_TOKENS(ftx::UserProfile_t::Gender_t);
FDB_INSTANTIATE_TOKENS(ProgramType_t);
FDB_INSTANTIATE_TOKENS(SpeedType_t);
FDB_INSTANTIATE_TOKENS(HRType_t);
FDB_INSTANTIATE_TOKENS(PowerType_t);
FDB_INSTANTIATE_TOKENS(SourceSensorType_t);

} // namespace fdb
