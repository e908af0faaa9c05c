/*
 * Decodes the runs, laps, track headers and trackpoints that units send, in several record
 * layouts, and encodes track headers and the D304 and D1018 trackpoints. Each ReadFrom takes the
 * fields in the order they travel, checks them and assigns its members last, so a refused frame
 * leaves the earlier value in place. Marker values for missing data become empty optionals on the
 * way in, and D304 turns them back on the way out. D1018 reads and writes its points through the
 * static functions of D304.
 */
#include "ftx_link/ActivityPackets.h"

#include "glo/Assert.h"
#include "glo/Exception.h"
#include "glo/win/DebugServer.h"
#include "ioa/UnitTime.h"
#include "iol/FrameStream.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <ctime>

namespace ftx {

namespace {

constexpr std::int32_t NoSemicircles = 0x7FFFFFFF;
constexpr std::uint32_t NoFloatBits = 0x69045951; // 1.0e25
constexpr std::uint16_t NoFatCalories = 0xFFFF;
constexpr std::uint8_t LastSport = 2;
constexpr std::uint8_t LastMultisport = 2;
constexpr std::uint8_t LastTrigger = 4;
// What Workout_t reads: 4 bytes of count, 20 steps of 32, a name of 16 and a sport byte.
constexpr std::size_t WorkoutRecordSize = 661;
// The 23 bytes of a D304 point and one pad byte.
constexpr std::size_t D1018Stride = 24;

bool IsNoValue(float value)
{
    // Compares the bits, so only this exact pattern means no value; a NaN or a neighbouring float
    // passes as a value.
    return std::bit_cast<std::uint32_t>(value) == NoFloatBits;
}

float NoValue()
{
    return std::bit_cast<float>(NoFloatBits);
}

glo::Optional_t<geo::Position_t> MakePosition(std::int32_t latitude, std::int32_t longitude, bool pairMeansNone = true)
{
    // Both coordinates must hold the marker; one alone goes on to the range check below.
    if (pairMeansNone && latitude == NoSemicircles && longitude == NoSemicircles)
        return {};
    try {
        return geo::Position_t{latitude, longitude};
    } catch (const glo::OutOfRange_t&) {
        // Coordinates out of range cost the point its position, not the whole packet.
        return {};
    }
}

glo::Optional_t<geo::Position_t> ReadPosition(iol::FrameStream_t& stream, bool pairMeansNone = true)
{
    // Two statements fix the order of the reads, which C++ would leave open between the arguments
    // of one call.
    const auto latitude = stream.Get<std::int32_t>();
    const auto longitude = stream.Get<std::int32_t>();
    return MakePosition(latitude, longitude, pairMeansNone);
}

void WritePosition(iol::FrameStream_t& stream, const glo::Optional_t<geo::Position_t>& position)
{
    if (position)
        stream << position->GetLatitude() << position->GetLongitude();
    else
        stream << NoSemicircles << NoSemicircles;
}

glo::Optional_t<double> ToAltitude(float value)
{
    return IsNoValue(value) ? glo::Optional_t<double>{} : glo::Optional_t<double>{double{value}};
}

glo::Optional_t<std::uint8_t> NonZero(std::uint8_t value)
{
    // Zero stands for no reading, since the field has no separate flag.
    return value == 0 ? glo::Optional_t<std::uint8_t>{} : glo::Optional_t<std::uint8_t>{value};
}

glo::TimeSpan_t FromHundredths(std::uint32_t hundredths)
{
    // Dividing by 100.0 keeps the fraction: 12345 becomes 123.45.
    return glo::TimeSpan_t{hundredths / 100.0};
}

/// Reads the workout of a run record: the record must be there whole.
ftx::Workout_t ReadWorkout(iol::FrameStream_t& stream)
{
    // Refuses a short record before any step is read from it.
    stream.Check(stream.Available() >= WorkoutRecordSize);
    ftx::Workout_t workout;
    workout.ReadFrom(stream);
    stream.Check();
    return workout;
}

/// What D1000 and D1010 store for their device program type.
std::int32_t StoredProgramType(std::uint8_t device)
{
    // Translates the device's number into the stored one: 1 becomes 5, 2 stays 2, and everything
    // else, 0 and 3 included, becomes 32.
    switch (device) {
    case 1:
        return 5;
    case 2:
        return 2;
    default:
        return 32;
    }
}

void TracePoint(const Trackpoint_t& point, std::int32_t latitude, std::int32_t longitude, float altitude)
{
    auto& log = win::DebugServer_t::Instance();
    // Leaves before the time is formatted, so a long history costs little while the log is off.
    if (!log.IsEnabled())
        return;
    const std::tm local = point.time.ToLocalTm();
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    log << when << ": " << latitude << '\t' << longitude << '\t' << altitude << '\t';
    if (point.position)
        log << "Good position ";
    if (point.altitude)
        log << "Good alt ";
    log << '\t';
    if (point.distance)
        log << "Distance: " << *point.distance << '\t';
    if (point.heartRate)
        log << "Heart Rate: " << *point.heartRate << '\t';
    if (point.cadence.HasValue())
        log << "Cadence: " << point.cadence.GetByte() << '\t';
    log << (point.sensor == Trackpoint_t::Sensor_t::Present ? "Sensor is Present\n" : "Sensor is Absent\n");
}

} // namespace

void RunPacket_t::WriteTo(iol::FrameStream_t&) const
{
    // Runs are only received; an attempt to send one fails the assertion.
    glo::FailAssertion();
}

// The fixed part takes 24 bytes, and a workout record follows it only for program 2. The quick
// workout's fields are present for every program, so they are read before the program decides
// whether they count.
void D1000Run_t::ReadFrom(iol::FrameStream_t& stream)
{
    fdb::RunWorkout_t run;
    // The cast keeps the bits, so 0xFFFFFFFF is stored as -1.
    run.trackIndex = static_cast<std::int32_t>(stream.Get<std::uint32_t>());
    run.firstLapIndex = static_cast<std::int32_t>(stream.Get<std::uint32_t>());
    run.lastLapIndex = static_cast<std::int32_t>(stream.Get<std::uint32_t>());
    const auto sport = stream.Get<std::uint8_t>();
    const auto program = stream.Get<std::uint8_t>();
    stream.Skip(2);
    const auto quickTime = stream.Get<std::uint32_t>();
    const auto quickDistance = stream.Get<float>();
    // Must come before the sport is cast to its enum, which would take any number.
    stream.Check(sport <= LastSport && program <= 31);
    if (program == 1)
        run.quickWorkoutResults = fdb::QuickWorkoutResults_t{static_cast<std::int32_t>(quickTime), quickDistance};
    if (program == 2)
        run.workout = ReadWorkout(stream);
    run.sport = static_cast<Sport_t>(sport);
    run.programType = StoredProgramType(program);
    run_ = std::move(run);
}

// Laid out like D1000, except that the first of the two skipped bytes holds the multisport value.
// Programs above 3 are refused here, where D1000 allows up to 31.
void D1010Run_t::ReadFrom(iol::FrameStream_t& stream)
{
    fdb::RunWorkout_t run;
    run.trackIndex = static_cast<std::int32_t>(stream.Get<std::uint32_t>());
    run.firstLapIndex = static_cast<std::int32_t>(stream.Get<std::uint32_t>());
    run.lastLapIndex = static_cast<std::int32_t>(stream.Get<std::uint32_t>());
    const auto sport = stream.Get<std::uint8_t>();
    const auto program = stream.Get<std::uint8_t>();
    const auto multisport = stream.Get<std::uint8_t>();
    stream.Skip(1);
    const auto quickTime = stream.Get<std::uint32_t>();
    const auto quickDistance = stream.Get<float>();
    stream.Check(sport <= LastSport && program <= 3 && multisport <= LastMultisport);
    if (program == 1)
        run.quickWorkoutResults = fdb::QuickWorkoutResults_t{static_cast<std::int32_t>(quickTime), quickDistance};
    if (program == 2)
        run.workout = ReadWorkout(stream);
    run.sport = static_cast<Sport_t>(sport);
    run.programType = StoredProgramType(program);
    run.multisport = static_cast<fdb::RunWorkout_t::Multisport_t>(multisport);
    run_ = std::move(run);
}

// Has 16-bit indexes and a program byte made of flags, so one run can carry both quick workout
// results and a workout. The flags are stored as they come, without StoredProgramType.
void D1009Run_t::ReadFrom(iol::FrameStream_t& stream)
{
    fdb::RunWorkout_t run;
    run.trackIndex = stream.Get<std::uint16_t>();
    run.firstLapIndex = stream.Get<std::uint16_t>();
    run.lastLapIndex = stream.Get<std::uint16_t>();
    const auto sport = stream.Get<std::uint8_t>();
    const auto program = stream.Get<std::uint8_t>();
    const auto multisport = stream.Get<std::uint8_t>();
    stream.Skip(3);
    const auto quickTime = stream.Get<std::uint32_t>();
    const auto quickDistance = stream.Get<float>();
    stream.Check(sport <= LastSport && multisport <= LastMultisport);
    using Program_t = fdb::RunWorkout_t::Program_t;
    // A distance that is not a number means there are no results, even with the flag set.
    if ((program & Program_t::QuickWorkout) && !std::isnan(quickDistance))
        run.quickWorkoutResults = fdb::QuickWorkoutResults_t{static_cast<std::int32_t>(quickTime), quickDistance};
    // Either flag announces a workout record, and it has to be whole and valid even if it is then
    // dropped.
    if (program & (Program_t::Workout | Program_t::Course)) {
        auto workout = ReadWorkout(stream);
        // A workout without a name is not kept with the run.
        if (!workout.GetContent().name.empty())
            run.workout = std::move(workout);
    }
    run.sport = static_cast<Sport_t>(sport);
    run.programType = program;
    run.multisport = static_cast<fdb::RunWorkout_t::Multisport_t>(multisport);
    run_ = std::move(run);
}

Lap_t LapPacket_t::MakeEmptyLap()
{
    Lap_t lap;
    lap.startTime = glo::Time_t{};
    return lap;
}

void LapPacket_t::WriteTo(iol::FrameStream_t&) const
{
    // Laps, like runs, are only received.
    glo::FailAssertion();
}

namespace {

/// The fields from the start time to the intensity, which D1001, D1011 and D1015 share.
Lap_t ReadCommonLap(iol::FrameStream_t& stream)
{
    const auto start = ioa::FromUnitTime(stream.Get<std::uint32_t>());
    // A lap without a start time refuses the frame.
    stream.Check(start.IsPresent());
    Lap_t lap;
    lap.startTime = *start;
    lap.totalTime = FromHundredths(stream.Get<std::uint32_t>());
    lap.distance = stream.Get<float>();
    lap.maximumSpeed = stream.Get<float>();
    // The begin comes before the end in the record, so these two calls must keep their order.
    lap.beginPosition = ReadPosition(stream);
    lap.endPosition = ReadPosition(stream);
    lap.calories = stream.Get<std::uint16_t>();
    lap.averageHeartRate = NonZero(stream.Get<std::uint8_t>());
    lap.maximumHeartRate = NonZero(stream.Get<std::uint8_t>());
    const auto intensity = stream.Get<std::uint8_t>();
    // Only 0 and 1 are known, which makes the cast below valid.
    stream.Check(intensity <= 1);
    lap.intensity = static_cast<Intensity_t>(intensity);
    return lap;
}

// Reads what D1011 and D1015 have in common. The index goes out through the parameter, because a
// lap has no place for it; callers store both once their own checks have passed.
Lap_t ReadD1011Lap(iol::FrameStream_t& stream, std::uint32_t& index)
{
    index = stream.Get<std::uint16_t>();
    // Two bytes lie between the 16-bit index and the start time.
    stream.Skip(2);
    Lap_t lap = ReadCommonLap(stream);
    lap.cadence = Cadence_t{stream.Get<std::uint8_t>()};
    const auto trigger = stream.Get<std::uint8_t>();
    stream.Check(trigger <= LastTrigger);
    lap.triggerMethod = static_cast<Lap_t::TriggerMethod_t>(trigger);
    return lap;
}

} // namespace

// A shorter lap that has no maximum speed, heart rates or intensity, so it cannot use
// ReadCommonLap. Its track byte serves as the index.
void D906Lap_t::ReadFrom(iol::FrameStream_t& stream)
{
    const auto start = ioa::FromUnitTime(stream.Get<std::uint32_t>());
    stream.Check(start.IsPresent());
    Lap_t lap;
    lap.startTime = *start;
    lap.totalTime = FromHundredths(stream.Get<std::uint32_t>());
    lap.distance = stream.Get<float>();
    lap.beginPosition = ReadPosition(stream);
    lap.endPosition = ReadPosition(stream);
    lap.calories = stream.Get<std::uint16_t>();
    const auto track = stream.Get<std::uint8_t>();
    // Still has to be read, so that the check below covers the record to its end.
    stream.Get<std::uint8_t>(); // unused
    stream.Check();
    lap_ = lap;
    index_ = track;
}

void D1001Lap_t::ReadFrom(iol::FrameStream_t& stream)
{
    // The index fills 32 bits here, so nothing is skipped before the start time.
    const auto index = stream.Get<std::uint32_t>();
    Lap_t lap = ReadCommonLap(stream);
    stream.Check();
    lap_ = lap;
    index_ = index;
}

void D1011Lap_t::ReadFrom(iol::FrameStream_t& stream)
{
    std::uint32_t index = 0;
    Lap_t lap = ReadD1011Lap(stream, index);
    stream.Check();
    lap_ = lap;
    index_ = index;
}

void D1015Lap_t::ReadFrom(iol::FrameStream_t& stream)
{
    std::uint32_t index = 0;
    Lap_t lap = ReadD1011Lap(stream, index);
    stream.Skip(3);
    const auto fat = stream.Get<std::uint16_t>();
    stream.Check();
    // 0xFFFF leaves the fat calories unset, while 0 is stored as a real value.
    if (fat != NoFatCalories)
        lap.fatCalories = fat;
    lap_ = lap;
    index_ = index;
}

void TrackHeader_t::ReadFrom(iol::FrameStream_t& stream)
{
    const auto index = stream.Get<std::uint16_t>();
    // Comes before the assignment, so a short frame keeps the earlier index.
    stream.Check();
    index_ = index;
}

void TrackHeader_t::WriteTo(iol::FrameStream_t& stream) const
{
    stream << index_;
}

Trackpoint_t TrackpointPacket_t::MakeEmptyPoint()
{
    Trackpoint_t point;
    point.time = glo::Time_t{};
    return point;
}

void TrackpointPacket_t::WriteTo(iol::FrameStream_t&) const
{
    // The default for layouts that are only received; D304 and D1018 have writers of their own.
    glo::FailAssertion();
}

// Has neither heart rate, distance nor cadence, so those stay empty and the sensor stays Unknown.
void D301Trackpoint_t::ReadFrom(iol::FrameStream_t& stream)
{
    const auto latitude = stream.Get<std::int32_t>();
    const auto longitude = stream.Get<std::int32_t>();
    const auto time = ioa::FromUnitTime(stream.Get<std::uint32_t>());
    const auto altitude = stream.Get<float>();
    stream.Skip(4);             // depth
    stream.Get<std::uint8_t>(); // new-track flag
    stream.Check(time.IsPresent());
    Trackpoint_t point;
    point.time = *time;
    // False means that the marker pair gets no special treatment here; only the range check of the
    // position decides.
    point.position = MakePosition(latitude, longitude, false);
    point.altitude = ToAltitude(altitude);
    point_ = point;
}

void D303Trackpoint_t::ReadFrom(iol::FrameStream_t& stream)
{
    // The position must be read before the time, as it opens the record.
    const auto position = ReadPosition(stream);
    const auto time = ioa::FromUnitTime(stream.Get<std::uint32_t>());
    const auto altitude = stream.Get<float>();
    const auto heartRate = stream.Get<std::uint8_t>();
    stream.Check(time.IsPresent());
    Trackpoint_t point;
    point.time = *time;
    point.position = position;
    point.altitude = ToAltitude(altitude);
    // The one value this layout has beyond D301; distance and cadence stay empty and the sensor
    // Unknown.
    point.heartRate = NonZero(heartRate);
    point_ = point;
}

// Returns false for too few bytes or a missing time, and the point is then unchanged. On success
// nothing of its earlier content remains, which lets D1018 use one point for a whole block.
bool D304Trackpoint_t::Read(iol::FrameStream_t& stream, Trackpoint_t& point)
{
    // One read for the whole point: the points of a history are many.
    std::array<std::uint8_t, Size> bytes{};
    if (!stream.Read(bytes.data(), bytes.size()))
        return false;
    // Copies a value out of the bytes, as the buffer need not be aligned for it. The second
    // argument only gives the type, and the bytes are taken in the machine's own order.
    const auto field = [&]<class T>(std::size_t at, T) {
        T value;
        std::memcpy(&value, bytes.data() + at, sizeof value);
        return value;
    };
    const auto latitude = field(0, std::int32_t{});
    const auto longitude = field(4, std::int32_t{});
    const auto time = ioa::FromUnitTime(field(8, std::uint32_t{}));
    const auto altitude = field(12, float{});
    const auto distance = field(16, float{});
    // Has to precede the first assignment to keep the point intact on failure.
    if (!time)
        return false;
    // Every field is set: a new point would read the clock for a time that is replaced at once.
    point.time = *time;
    point.position = MakePosition(latitude, longitude);
    point.altitude = ToAltitude(altitude);
    point.distance = IsNoValue(distance) ? glo::Optional_t<float>{} : glo::Optional_t<float>{distance};
    point.heartRate = NonZero(bytes[20]);
    point.cadence = Cadence_t{bytes[21]};
    // Any byte but zero means that a sensor was there.
    point.sensor = bytes[22] != 0 ? Trackpoint_t::Sensor_t::Present : Trackpoint_t::Sensor_t::Absent;
    TracePoint(point, latitude, longitude, altitude);
    return true;
}

// Writes the 23 bytes in the order that Read expects, with markers for missing values. An Unknown
// sensor is sent as 0 and therefore comes back as Absent.
void D304Trackpoint_t::Write(iol::FrameStream_t& stream, const Trackpoint_t& point)
{
    WritePosition(stream, point.position);
    stream << ioa::ToUnitTime(point.time);
    // Altitude is held as a double but travels as a float, so a value may come back slightly
    // rounded.
    stream << (point.altitude ? static_cast<float>(*point.altitude) : NoValue());
    stream << point.distance.GetOr(NoValue());
    stream << point.heartRate.GetOr(0);
    stream << point.cadence.GetByte();
    stream << static_cast<std::uint8_t>(point.sensor == Trackpoint_t::Sensor_t::Present ? 1 : 0);
}

void D304Trackpoint_t::ReadFrom(iol::FrameStream_t& stream)
{
    // A local point keeps point_ as it was when the check fails.
    Trackpoint_t point;
    stream.Check(Read(stream, point));
    point_ = point;
}

void D304Trackpoint_t::WriteTo(iol::FrameStream_t& stream) const
{
    Write(stream, point_);
}

// Reads a count and then that many points, each followed by a pad byte. One point that cannot be
// read refuses the whole block, and points_ keeps its earlier list.
void D1018Trackpoints_t::ReadFrom(iol::FrameStream_t& stream)
{
    auto& log = win::DebugServer_t::Instance();
    // A count of 3 needs at least 2 * 24 + 23 = 71 bytes after it. The product is taken in 64
    // bits, because a large count would wrap in 32 and pass the test.
    const auto count = stream.Get<std::uint32_t>();
    if (log.IsEnabled())
        log << "\nD1018 Trackpoint Accept Frame, total points " << count;
    // A block shorter than its count is refused before any point is read, so that a damaged count cannot make the
    // list of points reserve room for billions. The last point may come without its pad byte: the pad carries
    // nothing and is never read, and a block that holds every point whole is not thrown away for it.
    if (!stream.Require(count == 0 ? 0 : count - 1, D1018Stride) ||
        (count != 0 && stream.Available() < (count - 1) * std::uint64_t{D1018Stride} + D304Trackpoint_t::Size)) {
        if (log.IsEnabled())
            log << "\nBad Frame";
        // Has to leave the method, since the reserve below relies on a plausible count.
        stream.Check(false);
    }
    std::vector<Trackpoint_t> points;
    points.reserve(count);
    Trackpoint_t point;
    for (std::uint32_t index = 0; index < count; ++index) {
        if (log.IsEnabled())
            log << "\nD1018 Trackpoint start reading point " << index;
        if (!D304Trackpoint_t::Read(stream, point)) {
            if (log.IsEnabled())
                log << "\nBad Frame";
            stream.Check(false);
        }
        // Moves to the next point. No check follows, in keeping with a last pad byte that may be
        // absent.
        stream.Skip(1);
        points.push_back(point);
        if (log.IsEnabled())
            log << "\nD1018 Trackpoint, finished reading point " << index << "\nTotal Points read: " << points.size();
    }
    points_ = std::move(points);
}

// Unlike the least that ReadFrom accepts, this gives the last point its pad byte too: three points
// take 4 + 3 * 24 = 76 bytes.
void D1018Trackpoints_t::WriteTo(iol::FrameStream_t& stream) const
{
    stream << static_cast<std::uint32_t>(points_.size());
    for (const auto& point : points_) {
        D304Trackpoint_t::Write(stream, point);
        stream << std::uint8_t{0};
    }
}

} // namespace ftx
