#include "fit/testing/DeviceFiles.h"

#include "fit/profile/Fields.h"
#include "fit/testing/FileBuilder.h"
#include "ioa/UnitTime.h"

#include <fstream>
#include <stdexcept>
#include <vector>

namespace fit::testing {
namespace {

constexpr std::uint32_t MillisecondsPerSecond = 1000;
constexpr std::uint32_t CentimetresPerSecond = 300;
/// About 0.0001 degree, some eleven metres, in semicircles.
constexpr std::int32_t StepNorth = 1193;
constexpr std::int32_t StartLatitude = 596'523'235; // 50 degrees
constexpr std::int32_t StartLongitude = 83'886'080; // 7 degrees
constexpr std::uint8_t RestingHeartRate = 120;

void AddRecords(FileBuilder_t& file, std::uint32_t start, std::uint32_t seconds, bool withPositions = true)
{
    for (std::uint32_t second = 0; second <= seconds; ++second) {
        std::vector<FieldValue_t> fields{{fit::record::Timestamp, start + second},
                                         {fit::record::HeartRate, RestingHeartRate + second % 40},
                                         {fit::record::Distance, second * CentimetresPerSecond}};
        if (withPositions) {
            fields.push_back({fit::record::PositionLat, StartLatitude + StepNorth * static_cast<std::int32_t>(second)});
            fields.push_back({fit::record::PositionLong, StartLongitude});
        }
        file.Add(MessageNumber_t::Record, fields);
    }
}

} // namespace

glo::Bytes_t MakeFitRun(glo::Time_t start, std::uint32_t seconds, std::uint32_t lapSeconds, fit::Sport_t sport,
                        bool withPositions)
{
    const std::uint32_t unitStart = ioa::ToUnitTime(start);
    FileBuilder_t file;
    file.Add(MessageNumber_t::FileId,
             {{fit::file_id::Type, fit::FileType_t::Activity}, {fit::file_id::Manufacturer, fit::VelmorManufacturer}});
    AddRecords(file, unitStart, seconds, withPositions);
    std::uint16_t index = 0;
    for (std::uint32_t lapStart = 0; lapStart < seconds; lapStart += lapSeconds, ++index) {
        const std::uint32_t length = std::min(lapSeconds, seconds - lapStart) * MillisecondsPerSecond;
        file.Add(MessageNumber_t::Lap,
                 {{fit::lap::MessageIndex, index},
                  {fit::lap::StartTime, unitStart + lapStart},
                  {fit::lap::TotalElapsedTime, length},
                  {fit::lap::TotalTimerTime, length},
                  {fit::lap::TotalDistance, length / MillisecondsPerSecond * CentimetresPerSecond}});
    }
    file.Add(MessageNumber_t::Session, {{fit::session::StartTime, unitStart},
                                        {fit::session::TotalElapsedTime, seconds * MillisecondsPerSecond},
                                        {fit::session::TotalTimerTime, seconds * MillisecondsPerSecond},
                                        {fit::session::TotalDistance, seconds * CentimetresPerSecond},
                                        {fit::session::Sport, sport}});
    file.Add(MessageNumber_t::Activity,
             {{fit::activity::Event, fit::Event_t::Activity}, {fit::activity::Type, fit::ActivityType_t::Manual}});
    return file.Build();
}

glo::Bytes_t MakeFitMultisport(glo::Time_t start)
{
    const std::uint32_t unitStart = ioa::ToUnitTime(start);
    const struct {
        std::uint32_t offset;
        std::uint32_t seconds;
        fit::Sport_t sport;
    } sessions[] = {
        {0, 300, fit::Sport_t::Running}, {300, 60, fit::Sport_t::Transition}, {360, 300, fit::Sport_t::Cycling}};
    FileBuilder_t file;
    file.Add(MessageNumber_t::FileId,
             {{fit::file_id::Type, fit::FileType_t::Activity}, {fit::file_id::Manufacturer, fit::VelmorManufacturer}});
    AddRecords(file, unitStart, 660);
    std::uint16_t index = 0;
    for (const auto& session : sessions) {
        const std::uint32_t length = session.seconds * MillisecondsPerSecond;
        file.Add(MessageNumber_t::Lap, {{fit::lap::MessageIndex, index},
                                        {fit::lap::StartTime, unitStart + session.offset},
                                        {fit::lap::TotalElapsedTime, length},
                                        {fit::lap::TotalTimerTime, length}});
        file.Add(MessageNumber_t::Session, {{fit::session::MessageIndex, index++},
                                            {fit::session::StartTime, unitStart + session.offset},
                                            {fit::session::TotalElapsedTime, length},
                                            {fit::session::TotalTimerTime, length},
                                            {fit::session::Sport, session.sport}});
    }
    file.Add(MessageNumber_t::Activity, {{fit::activity::Event, fit::Event_t::Activity},
                                         {fit::activity::Type, fit::ActivityType_t::AutoMultisport}});
    return file.Build();
}

glo::Bytes_t MakeBrokenFitRun(glo::Time_t start)
{
    const std::uint32_t unitStart = ioa::ToUnitTime(start);
    FileBuilder_t file;
    AddRecords(file, unitStart, 10);
    file.Add(MessageNumber_t::Session,
             {{fit::session::StartTime, unitStart}, {fit::session::Sport, fit::Sport_t::Running}});
    return file.Build();
}

glo::Bytes_t MakeFitWorkout(const std::string& name, std::uint32_t stepSeconds)
{
    FileBuilder_t file;
    file.Add(MessageNumber_t::FileId,
             {{fit::file_id::Type, fit::FileType_t::Workout}, {fit::file_id::Manufacturer, fit::VelmorManufacturer}});
    std::vector<FieldValue_t> workout{{fit::workout::Sport, fit::Sport_t::Running}, {fit::workout::NumValidSteps, 1}};
    if (!name.empty())
        workout.emplace_back(fit::workout::Name, name);
    file.Add(MessageNumber_t::Workout, workout);
    file.Add(MessageNumber_t::WorkoutStep, {{fit::workout_step::MessageIndex, 0},
                                            {fit::workout_step::DurationType, fit::DurationType_t::Time},
                                            {fit::workout_step::DurationValue, stepSeconds * MillisecondsPerSecond},
                                            {fit::workout_step::TargetType, fit::TargetType_t::Open}});
    return file.Build();
}

glo::Bytes_t MakeFitCourse(const std::string& name, glo::Time_t start, std::uint32_t lapSeconds)
{
    constexpr std::uint32_t Seconds = 60;
    const std::uint32_t unitStart = ioa::ToUnitTime(start);
    FileBuilder_t file;
    file.Add(MessageNumber_t::FileId,
             {{fit::file_id::Type, fit::FileType_t::Course}, {fit::file_id::Manufacturer, fit::VelmorManufacturer}});
    file.Add(MessageNumber_t::Course, {{fit::course::Name, name}, {fit::course::Sport, fit::Sport_t::Running}});
    AddRecords(file, unitStart, Seconds);
    file.Add(MessageNumber_t::Lap, {{fit::lap::StartTime, unitStart},
                                    {fit::lap::TotalElapsedTime, lapSeconds * MillisecondsPerSecond},
                                    {fit::lap::TotalTimerTime, lapSeconds * MillisecondsPerSecond},
                                    {fit::lap::TotalDistance, Seconds * CentimetresPerSecond}});
    return file.Build();
}

std::wstring WriteFitFile(const std::filesystem::path& path, const glo::Bytes_t& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out{path, std::ios::binary};
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        throw std::runtime_error{"cannot write " + path.string()};
    return path.wstring();
}

} // namespace fit::testing
