/*
 * Makes whole FIT files in memory for import tests: runs, a multisport activity, workouts and
 * courses, and writes such bytes to disk. Each maker converts the start to FIT seconds, adds
 * messages to a builder in the order they shall have in the file, and returns the built bytes.
 * Activities and courses share one source of records, with a steady pace and a steady course
 * north, so that the totals of laps and sessions can be computed from their length alone.
 */
#include "fit/testing/DeviceFiles.h"

#include "fit/testing/FileBuilder.h"
#include "glo/win/Path.h"

#include <fstream>
#include <stdexcept>
#include <vector>

namespace fit::testing {
namespace {

// The elapsed and timer times of laps and sessions, and timed workout steps, are stored in
// milliseconds.
constexpr std::uint32_t MillisecondsPerSecond = 1000;
// Three metres a second. Distances follow from this and the time alone, not from the positions,
// whose step north is longer.
constexpr std::uint32_t CentimetresPerSecond = 300;
/// About 0.0001 degree, some eleven metres, in semicircles.
constexpr std::int32_t StepNorth = 1193;
// In semicircles, of which 2^31 make 180 degrees: 50 * 2^31 / 180, cut to a whole number.
constexpr std::int32_t StartLatitude = 596'523'235; // 50 degrees
// 83'886'080 * 180 / 2^31 gives 7.03125.
constexpr std::int32_t StartLongitude = 83'886'080; // 7 degrees
// The lowest heart rate in the records, from which it climbs by one a second.
constexpr std::uint8_t RestingHeartRate = 120;

/// Seconds since the FIT epoch.
std::uint32_t ToFitTime(glo::Time_t time)
{
    // SampleStart gives 1'299'334'029 - 631'065'600 = 668'268'429. The time must not lie before
    // the FIT epoch, as the result is unsigned.
    return static_cast<std::uint32_t>(time.GetSeconds() - FitEpochInUnixSeconds);
}

void AddRecords(FileBuilder_t& file, std::uint32_t start, std::uint32_t seconds, bool withPositions = true)
{
    // Both ends are included, so 10 seconds give 11 records and the last one carries the full
    // distance.
    for (std::uint32_t second = 0; second <= seconds; ++second) {
        // The heart rate runs from 120 to 159 and starts again every 40 seconds, which keeps it
        // within its one byte however long the run is.
        std::vector<FieldValue_t> fields{{record::Timestamp, start + second},
                                         {record::HeartRate, RestingHeartRate + second % 40},
                                         {record::Distance, second * CentimetresPerSecond}};
        // Indoors the position fields are left out of the definition altogether, not written with
        // invalid values.
        if (withPositions) {
            fields.push_back({record::PositionLat, StartLatitude + StepNorth * static_cast<std::int32_t>(second)});
            fields.push_back({record::PositionLong, StartLongitude});
        }
        file.Add(Message_t::Record, fields);
    }
}

} // namespace

// The laps add up to the session in time and distance, and timer time equals elapsed time, as
// there are no pauses. `lapSeconds` must be above 0, since it is the step from lap to lap.
glo::Bytes_t MakeFitRun(glo::Time_t start, std::uint32_t seconds, std::uint32_t lapSeconds, Sport_t sport,
                        bool withPositions, Unit_t unit)
{
    const std::uint32_t unitStart = ToFitTime(start);
    FileBuilder_t file;
    std::vector<FieldValue_t> fileId{{file_id::Type, FileType_t::Activity}, {file_id::Manufacturer, unit.manufacturer}};
    // A zero is not written: the field is missing from the file, which readers may treat
    // differently from a field that holds 0.
    if (unit.product)
        fileId.push_back({file_id::Product, unit.product});
    if (unit.serialNumber)
        fileId.push_back({file_id::SerialNumber, unit.serialNumber});
    file.Add(Message_t::FileId, fileId);
    AddRecords(file, unitStart, seconds, withPositions);
    std::uint16_t index = 0;
    // 600 seconds in laps of 250 give laps starting at 0, 250 and 500. With no seconds there is no
    // lap.
    for (std::uint32_t lapStart = 0; lapStart < seconds; lapStart += lapSeconds, ++index) {
        // The last lap gets what is left, in the example 600 - 500 = 100 seconds, stored as
        // 100'000 and with a distance of 30'000 centimetres.
        const std::uint32_t length = std::min(lapSeconds, seconds - lapStart) * MillisecondsPerSecond;
        file.Add(Message_t::Lap, {{lap::MessageIndex, index},
                                  {lap::StartTime, unitStart + lapStart},
                                  {lap::TotalElapsedTime, length},
                                  {lap::TotalTimerTime, length},
                                  {lap::TotalDistance, length / MillisecondsPerSecond * CentimetresPerSecond}});
    }
    file.Add(Message_t::Session, {{session::StartTime, unitStart},
                                  {session::TotalElapsedTime, seconds * MillisecondsPerSecond},
                                  {session::TotalTimerTime, seconds * MillisecondsPerSecond},
                                  {session::TotalDistance, seconds * CentimetresPerSecond},
                                  {session::Sport, sport}});
    file.Add(Message_t::Activity, {{activity::Event, Event_t::Activity}, {activity::Type, ActivityType_t::Manual}});
    return file.Build();
}

// Three sessions follow one another without a gap, each with one lap of the same start and length.
// Only the records carry distances.
glo::Bytes_t MakeFitMultisport(glo::Time_t start)
{
    const std::uint32_t unitStart = ToFitTime(start);
    // Each offset is the sum of the lengths before it, and the last session ends at 360 + 300 =
    // 660, up to where the records go. A change to one length must be carried on to the others.
    const struct {
        std::uint32_t offset;
        std::uint32_t seconds;
        Sport_t sport;
    } sessions[] = {{0, 300, Sport_t::Running}, {300, 60, Sport_t::Transition}, {360, 300, Sport_t::Cycling}};
    FileBuilder_t file;
    file.Add(Message_t::FileId, {{file_id::Type, FileType_t::Activity}, {file_id::Manufacturer, VelmorManufacturer}});
    AddRecords(file, unitStart, 660);
    std::uint16_t index = 0;
    for (const auto& session : sessions) {
        const std::uint32_t length = session.seconds * MillisecondsPerSecond;
        file.Add(Message_t::Lap, {{lap::MessageIndex, index},
                                  {lap::StartTime, unitStart + session.offset},
                                  {lap::TotalElapsedTime, length},
                                  {lap::TotalTimerTime, length}});
        // The index goes up only here, after the lap has used it, so that a session and its lap
        // have the same one.
        file.Add(Message_t::Session, {{session::MessageIndex, index++},
                                      {session::StartTime, unitStart + session.offset},
                                      {session::TotalElapsedTime, length},
                                      {session::TotalTimerTime, length},
                                      {session::Sport, session.sport}});
    }
    file.Add(Message_t::Activity,
             {{activity::Event, Event_t::Activity}, {activity::Type, ActivityType_t::AutoMultisport}});
    return file.Build();
}

// Apart from the session's missing times, the file has no file id, no lap and no activity message
// either.
glo::Bytes_t MakeBrokenFitRun(glo::Time_t start)
{
    const std::uint32_t unitStart = ToFitTime(start);
    FileBuilder_t file;
    AddRecords(file, unitStart, 10);
    file.Add(Message_t::Session, {{session::StartTime, unitStart}, {session::Sport, Sport_t::Running}});
    return file.Build();
}

glo::Bytes_t MakeFitWorkout(const std::string& name, std::uint32_t stepSeconds)
{
    FileBuilder_t file;
    file.Add(Message_t::FileId, {{file_id::Type, FileType_t::Workout}, {file_id::Manufacturer, VelmorManufacturer}});
    // The number of valid steps has to match the step messages added below.
    std::vector<FieldValue_t> workout{{workout::Sport, Sport_t::Running}, {workout::NumValidSteps, 1}};
    // An empty name would still be written as a single zero byte, so the field is left out to make
    // a workout without a name.
    if (!name.empty())
        workout.emplace_back(workout::Name, name);
    file.Add(Message_t::Workout, workout);
    // Ten minutes become 600'000. The target is open, so no target value goes with it.
    file.Add(Message_t::WorkoutStep, {{workout_step::MessageIndex, 0},
                                      {workout_step::DurationType, DurationType_t::Time},
                                      {workout_step::DurationValue, stepSeconds * MillisecondsPerSecond},
                                      {workout_step::TargetType, TargetType_t::Open}});
    return file.Build();
}

glo::Bytes_t MakeFitCourse(const std::string& name, glo::Time_t start, std::uint32_t lapSeconds)
{
    // The records and the lap's distance, 60 * 300 = 18'000 centimetres, are tied to this minute.
    // `lapSeconds` changes only the lap's times, so a test can make them differ from the records.
    constexpr std::uint32_t Seconds = 60;
    const std::uint32_t unitStart = ToFitTime(start);
    FileBuilder_t file;
    file.Add(Message_t::FileId, {{file_id::Type, FileType_t::Course}, {file_id::Manufacturer, VelmorManufacturer}});
    file.Add(Message_t::Course, {{course::Name, name}, {course::Sport, Sport_t::Running}});
    AddRecords(file, unitStart, Seconds);
    file.Add(Message_t::Lap, {{lap::StartTime, unitStart},
                              {lap::TotalElapsedTime, lapSeconds * MillisecondsPerSecond},
                              {lap::TotalTimerTime, lapSeconds * MillisecondsPerSecond},
                              {lap::TotalDistance, Seconds * CentimetresPerSecond}});
    return file.Build();
}

// Missing folders are created and a file already at the path is replaced.
std::wstring WriteFitFile(const std::filesystem::path& path, const glo::Bytes_t& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    // Without the binary mode, Windows would put a carriage return before each byte 0x0A and spoil
    // sizes and CRC.
    std::ofstream out{path, std::ios::binary};
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closed before the check, because buffered bytes may fail to reach the disk only now.
    out.close();
    if (!out)
        throw std::runtime_error{"cannot write " + path.string()};
    return win::FromFilesystemPath(path);
}

} // namespace fit::testing
