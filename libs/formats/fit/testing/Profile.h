/*
 * Gives the test builder its vocabulary: message numbers, fields with their base types, and a few
 * codes. A field says how its value is laid out, since its base type decides through the size
 * function how many bytes an integer takes. The fields are grouped in a namespace for each
 * message, because one number means different things in different messages. Nothing ties a field
 * to its message at compile time, so a test must take both from the same group. Scales are not
 * applied either: values are given as the file stores them.
 */
#pragma once

// The messages, fields and values that the tests write into FIT files, spelt out again from the FIT protocol's own
// profile and nothing of the library's, so that a field number, base type or code that the library misreads does not
// pass on both sides.

#include <cstdint>

namespace fit::testing {

/// The base type codes: bit 7 marks the types of more than one byte.
enum class BaseType_t : std::uint8_t {
    // An enumeration code takes one byte, with 0xFF as its invalid value.
    Enum = 0x00,
    // Signed types are invalid at their largest value, here 0x7F, which leaves -1 usable.
    Sint8 = 0x01,
    Uint8 = 0x02,
    Sint16 = 0x83,
    Uint16 = 0x84,
    Sint32 = 0x85,
    Uint32 = 0x86,
    // Elements are single bytes, so bit 7 stays clear however long the text is.
    String = 0x07,
    Float32 = 0x88,
    Float64 = 0x89,
    // The types ending in z have 0 as their invalid value, where the other unsigned integers have
    // all bits set. A 0 written to such a field therefore reads as absent.
    Uint8z = 0x0A,
    Uint16z = 0x8B,
    Uint32z = 0x8C,
    Byte = 0x0D,
};

/// The size of one element; 1 for a code outside the table.
constexpr std::uint8_t SizeOf(BaseType_t type)
{
    switch (type) {
    case BaseType_t::Sint16:
    case BaseType_t::Uint16:
    case BaseType_t::Uint16z:
        return 2;
    case BaseType_t::Sint32:
    case BaseType_t::Uint32:
    case BaseType_t::Uint32z:
    case BaseType_t::Float32:
        return 4;
    case BaseType_t::Float64:
        return 8;
    // Covers the types of one byte. A wider type added to the enumeration needs a case above, or
    // the builder would cut its values to their lowest byte.
    default:
        return 1;
    }
}

/// Global message numbers.
enum class Message_t : std::uint16_t {
    // The codes go into a definition as two bytes. They have gaps, so a new entry needs its number
    // spelt out.
    FileId = 0,
    Capabilities = 1,
    DeviceSettings = 2,
    UserProfile = 3,
    BikeProfile = 6,
    ZonesTarget = 7,
    HrZone = 8,
    PowerZone = 9,
    MetZone = 10,
    Sport = 12,
    Session = 18,
    Lap = 19,
    Record = 20,
    Event = 21,
    DataSource = 22,
    DeviceInfo = 23,
    Workout = 26,
    WorkoutStep = 27,
    Schedule = 28,
    Course = 31,
    CoursePoint = 32,
    Activity = 34,
    // This and the next two describe what a device supports, from whole files down to single
    // fields. They refer to each other by file type and message number, not by their order in the
    // file.
    FileCapabilities = 37,
    MessageCapabilities = 38,
    FieldCapabilities = 39,
    FileCreator = 49,
    SpeedZone = 53,
};

/// A field: its definition number and base type. A string is as long as the text given for it, and a byte array as
/// long as its bytes.
struct Field_t {
    // Has a meaning only within one message. Sport, for instance, is 5 in a session, 25 in a lap,
    // 4 in a course or workout and 0 in a sport message.
    std::uint8_t number;
    // Goes into the definition and sets the width of a number written to the field.
    BaseType_t type;
};

// This number and the next mean the same in every message that has them, so they are defined once
// and given again in the groups below.
inline constexpr std::uint8_t TimestampNumber = 253;
inline constexpr std::uint8_t MessageIndexNumber = 254;
inline constexpr Field_t Timestamp{TimestampNumber, BaseType_t::Uint32};
inline constexpr Field_t MessageIndex{MessageIndexNumber, BaseType_t::Uint16};

namespace file_id {
// Takes a code of FileType_t or of any other enumeration, as the builder accepts them all.
inline constexpr Field_t Type{0, BaseType_t::Enum};
inline constexpr Field_t Manufacturer{1, BaseType_t::Uint16};
inline constexpr Field_t Product{2, BaseType_t::Uint16};
// Writing 0 is the same as giving no serial number.
inline constexpr Field_t SerialNumber{3, BaseType_t::Uint32z};
// Seconds from the FIT epoch, not the Unix one.
inline constexpr Field_t TimeCreated{4, BaseType_t::Uint32};
inline constexpr Field_t Number{5, BaseType_t::Uint16};
} // namespace file_id

namespace file_creator {
inline constexpr Field_t SoftwareVersion{0, BaseType_t::Uint16};
inline constexpr Field_t HardwareVersion{1, BaseType_t::Uint8};
} // namespace file_creator

namespace file_capabilities {
inline constexpr Field_t Type{0, BaseType_t::Enum};
// A set of bits with 0 as its invalid value, so a file type without any flag cannot be told from
// one whose flags are absent.
inline constexpr Field_t Flags{1, BaseType_t::Uint8z};
inline constexpr Field_t Directory{2, BaseType_t::String};
} // namespace file_capabilities

namespace mesg_capabilities {
inline constexpr Field_t FileType{0, BaseType_t::Enum};
inline constexpr Field_t MessageNumber{1, BaseType_t::Uint16};
// Says how the count in the next field is meant, so the two belong together.
inline constexpr Field_t CountType{2, BaseType_t::Enum};
inline constexpr Field_t Count{3, BaseType_t::Uint16};
} // namespace mesg_capabilities

namespace field_capabilities {
inline constexpr Field_t FileType{0, BaseType_t::Enum};
inline constexpr Field_t MessageNumber{1, BaseType_t::Uint16};
// Holds the number of a field in the message named beside it, and is one byte wide as field
// numbers are.
inline constexpr Field_t FieldNumber{2, BaseType_t::Uint8};
inline constexpr Field_t Count{3, BaseType_t::Uint16};
} // namespace field_capabilities

namespace device_settings {
// An offset of 0xFFFFFFFF counts as absent, and a later message may then give the real one.
inline constexpr Field_t UtcOffset{1, BaseType_t::Uint32};
} // namespace device_settings

namespace user_profile {
inline constexpr Field_t Gender{1, BaseType_t::Enum};
inline constexpr Field_t Age{2, BaseType_t::Uint8};
// In tenths of a kilogram, so 70 kg is written as 700.
inline constexpr Field_t Weight{4, BaseType_t::Uint16};
inline constexpr Field_t RestingHeartRate{8, BaseType_t::Uint8};
} // namespace user_profile

namespace bike_profile {
// In centimetres, as the other distances are.
inline constexpr Field_t Odometer{3, BaseType_t::Uint32};
} // namespace bike_profile

namespace sport {
inline constexpr Field_t Sport{0, BaseType_t::Enum};
} // namespace sport

namespace zones_target {
inline constexpr Field_t MaxHeartRate{1, BaseType_t::Uint8};
// In watts, and two bytes wide because one would end at 254.
inline constexpr Field_t FunctionalThresholdPower{3, BaseType_t::Uint16};
inline constexpr Field_t HrCalcType{5, BaseType_t::Enum};
inline constexpr Field_t PwrCalcType{7, BaseType_t::Enum};
} // namespace zones_target

namespace hr_zone {
// The qualification is needed: the new name is already in scope in its own initializer and would
// otherwise refer to itself.
inline constexpr Field_t MessageIndex = testing::MessageIndex;
inline constexpr Field_t HighBpm{1, BaseType_t::Uint8};
} // namespace hr_zone

namespace speed_zone {
inline constexpr Field_t MessageIndex = testing::MessageIndex;
// Speeds are in millimetres a second, so 3 m/s is written as 3000.
inline constexpr Field_t HighValue{0, BaseType_t::Uint16};
inline constexpr Field_t Name{1, BaseType_t::String};
} // namespace speed_zone

namespace power_zone {
inline constexpr Field_t MessageIndex = testing::MessageIndex;
inline constexpr Field_t HighValue{1, BaseType_t::Uint16};
} // namespace power_zone

namespace met_zone {
inline constexpr Field_t MessageIndex = testing::MessageIndex;
inline constexpr Field_t HighBpm{1, BaseType_t::Uint8};
inline constexpr Field_t Calories{2, BaseType_t::Uint16};
// One byte only, unlike the calories before it, so 254 is the largest value that can be given.
inline constexpr Field_t FatCalories{3, BaseType_t::Uint8};
} // namespace met_zone

namespace activity {
inline constexpr Field_t Timestamp = testing::Timestamp;
// Number 0 here but 8 in laps and sessions, so the field of one cannot stand in for the other.
inline constexpr Field_t TotalTimerTime{0, BaseType_t::Uint32};
inline constexpr Field_t NumSessions{1, BaseType_t::Uint16};
inline constexpr Field_t Type{2, BaseType_t::Enum};
// Takes Event_t::Activity in the files made here, while the type beside it tells a single sport
// from a multisport activity.
inline constexpr Field_t Event{3, BaseType_t::Enum};
inline constexpr Field_t EventType{4, BaseType_t::Enum};
} // namespace activity

namespace session {
inline constexpr Field_t Timestamp = testing::Timestamp;
inline constexpr Field_t MessageIndex = testing::MessageIndex;
// The messages of a file need not be sorted by this, and a reader has to compare the times.
inline constexpr Field_t StartTime{2, BaseType_t::Uint32};
inline constexpr Field_t Sport{5, BaseType_t::Enum};
// In milliseconds, pauses included; the timer time after it leaves them out.
inline constexpr Field_t TotalElapsedTime{7, BaseType_t::Uint32};
inline constexpr Field_t TotalTimerTime{8, BaseType_t::Uint32};
inline constexpr Field_t TotalDistance{9, BaseType_t::Uint32};
// Together with the number of laps this ties a session to its laps. The files of `DeviceFiles.cpp`
// leave both out, so there a reader has only the times to go by.
inline constexpr Field_t FirstLapIndex{25, BaseType_t::Uint16};
inline constexpr Field_t NumLaps{26, BaseType_t::Uint16};
} // namespace session

namespace lap {
inline constexpr Field_t Timestamp = testing::Timestamp;
inline constexpr Field_t MessageIndex = testing::MessageIndex;
inline constexpr Field_t StartTime{2, BaseType_t::Uint32};
// Positions are signed semicircles, 2^31 to 180 degrees, which makes a degree about 11'930'465.
inline constexpr Field_t StartPositionLat{3, BaseType_t::Sint32};
inline constexpr Field_t StartPositionLong{4, BaseType_t::Sint32};
inline constexpr Field_t EndPositionLat{5, BaseType_t::Sint32};
inline constexpr Field_t EndPositionLong{6, BaseType_t::Sint32};
inline constexpr Field_t TotalElapsedTime{7, BaseType_t::Uint32};
inline constexpr Field_t TotalTimerTime{8, BaseType_t::Uint32};
inline constexpr Field_t TotalDistance{9, BaseType_t::Uint32};
inline constexpr Field_t TotalCycles{10, BaseType_t::Uint32};
// Two bytes in millimetres a second, which ends at about 65 m/s.
inline constexpr Field_t AvgSpeed{13, BaseType_t::Uint16};
inline constexpr Field_t AvgHeartRate{15, BaseType_t::Uint8};
inline constexpr Field_t MaxHeartRate{16, BaseType_t::Uint8};
inline constexpr Field_t AvgCadence{17, BaseType_t::Uint8};
inline constexpr Field_t MaxCadence{18, BaseType_t::Uint8};
inline constexpr Field_t AvgPower{19, BaseType_t::Uint16};
inline constexpr Field_t MaxPower{20, BaseType_t::Uint16};
inline constexpr Field_t Intensity{23, BaseType_t::Enum};
inline constexpr Field_t Sport{25, BaseType_t::Enum};
} // namespace lap

namespace record {
inline constexpr Field_t Timestamp = testing::Timestamp;
// South and west are negative, and a position of -1 is valid. Only 0x7FFFFFFF means none.
inline constexpr Field_t PositionLat{0, BaseType_t::Sint32};
inline constexpr Field_t PositionLong{1, BaseType_t::Sint32};
// Stored as (metres + 500) * 5, so that places below sea level fit an unsigned field: 100 m is
// written as 3000.
inline constexpr Field_t Altitude{2, BaseType_t::Uint16};
inline constexpr Field_t HeartRate{3, BaseType_t::Uint8};
// Counted in centimetres from the start of the activity, not from the record before.
inline constexpr Field_t Distance{5, BaseType_t::Uint32};
inline constexpr Field_t Speed{6, BaseType_t::Uint16};
/// Three bytes: twelve bits of speed and twelve of distance.
inline constexpr Field_t CompressedSpeedDistance{8, BaseType_t::Byte};
// Whole degrees Celsius, with 0x7F for none.
inline constexpr Field_t Temperature{13, BaseType_t::Sint8};
} // namespace record

namespace event {
inline constexpr Field_t Timestamp = testing::Timestamp;
// The same codes as the event field of the activity message, which has another number there.
inline constexpr Field_t Event{0, BaseType_t::Enum};
inline constexpr Field_t EventType{1, BaseType_t::Enum};
} // namespace event

/// Which device, by its index, gave each kind of data.
namespace data_source {
inline constexpr Field_t Timestamp = testing::Timestamp;
// This and the next two hold the device index of a device info message, not a device type. An
// index without such a message leads to no type.
inline constexpr Field_t DistanceDevice{0, BaseType_t::Uint8};
inline constexpr Field_t SpeedDevice{1, BaseType_t::Uint8};
inline constexpr Field_t CadenceDevice{2, BaseType_t::Uint8};
} // namespace data_source

namespace device_info {
// What the data source messages refer to. The device infos may come after them in the file.
inline constexpr Field_t DeviceIndex{0, BaseType_t::Uint8};
inline constexpr Field_t DeviceType{1, BaseType_t::Uint8};
inline constexpr Field_t SerialNumber{3, BaseType_t::Uint32z};
inline constexpr Field_t SoftwareVersion{5, BaseType_t::Uint16};
} // namespace device_info

namespace course {
inline constexpr Field_t Sport{4, BaseType_t::Enum};
inline constexpr Field_t Name{5, BaseType_t::String};
} // namespace course

namespace course_point {
inline constexpr Field_t MessageIndex = testing::MessageIndex;
// Number 1 and not the shared 253, so it is defined here in full. The shared field would write a
// value that means something else to a reader.
inline constexpr Field_t Timestamp{1, BaseType_t::Uint32};
inline constexpr Field_t PositionLat{2, BaseType_t::Sint32};
inline constexpr Field_t PositionLong{3, BaseType_t::Sint32};
inline constexpr Field_t Type{5, BaseType_t::Enum};
inline constexpr Field_t Name{6, BaseType_t::String};
} // namespace course_point

namespace workout {
inline constexpr Field_t Sport{4, BaseType_t::Enum};
// A set of bits in which 0 reads as absent.
inline constexpr Field_t Capabilities{5, BaseType_t::Uint32z};
// Has to agree with the number of step messages in the file.
inline constexpr Field_t NumValidSteps{6, BaseType_t::Uint16};
inline constexpr Field_t Name{8, BaseType_t::String};
} // namespace workout

namespace workout_step {
inline constexpr Field_t MessageIndex = testing::MessageIndex;
inline constexpr Field_t DurationType{1, BaseType_t::Enum};
// Its unit depends on the duration type: a timed step counts milliseconds, so 600 seconds are
// written as 600'000.
inline constexpr Field_t DurationValue{2, BaseType_t::Uint32};
inline constexpr Field_t TargetType{3, BaseType_t::Enum};
// This and the two custom limits are read according to the target type, and an open target needs
// none of them.
inline constexpr Field_t TargetValue{4, BaseType_t::Uint32};
inline constexpr Field_t CustomTargetLow{5, BaseType_t::Uint32};
inline constexpr Field_t CustomTargetHigh{6, BaseType_t::Uint32};
} // namespace workout_step

namespace schedule {
// This and the next three point to a file by the values of its file id, but are numbered 0 to 3
// where the file id has 1 to 4.
inline constexpr Field_t Manufacturer{0, BaseType_t::Uint16};
inline constexpr Field_t Product{1, BaseType_t::Uint16};
inline constexpr Field_t SerialNumber{2, BaseType_t::Uint32z};
inline constexpr Field_t TimeCreated{3, BaseType_t::Uint32};
inline constexpr Field_t Type{5, BaseType_t::Enum};
// When the file is to be used, as opposed to the time of creation above, which helps to identify
// it.
inline constexpr Field_t ScheduledTime{6, BaseType_t::Uint32};
} // namespace schedule

/// The codes that the files of `DeviceFiles.h` carry.
inline constexpr std::uint16_t VelmorManufacturer = 1;

// Only the types that the makers of files need. For another type a test can pass an enumeration
// that has its code.
enum class FileType_t : std::uint8_t { Activity = 4, Workout = 5, Course = 6 };
// A transition is a sport of its own, so that the change between two sports can have a session.
enum class Sport_t : std::uint8_t { Generic = 0, Running = 1, Cycling = 2, Transition = 3 };
enum class Event_t : std::uint8_t { Timer = 0, Activity = 26 };
// Which of the two is written does not follow from the number of sessions: the maker of the file
// has to choose it.
enum class ActivityType_t : std::uint8_t { Manual = 0, AutoMultisport = 1 };
enum class DurationType_t : std::uint8_t { Time = 0 };
// Open is 2 and not 0, so a step without a target must say so.
enum class TargetType_t : std::uint8_t { Open = 2 };

/// FIT times count seconds from 1989-12-31 00:00:00 UTC, 631065600 seconds after the Unix epoch.
inline constexpr std::int64_t FitEpochInUnixSeconds = 631'065'600;

} // namespace fit::testing
