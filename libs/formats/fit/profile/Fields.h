/*
 * Builds compile-time handles that tie a message number and a field number to a C++ type. Each
 * constructor runs in the compiler: it finds the field in the profile and stores its definition
 * and its offset within the message, so nothing is searched for at run time. A pair the profile
 * lacks stops the build; Field_t also demands a single element of exactly sizeof(T) bytes, and
 * TextField_t a string, while BytesField_t adds no demand. Signedness, units and whether a number
 * suits its name are not checked, so those rest on the declarations here.
 */
#pragma once

#include "fit/profile/Field.h"
#include "fit/profile/Values.h"

#include <cstdint>

// The fields that Korrimo reads and writes, in one namespace for each message: `lap.Get(fit::lap::TotalDistance)`.
// Times are date-time values (see ToTime), positions are semicircles, heart rates are beats per minute.

namespace fit::file_id {
// An enumeration passes the size check only while its underlying type is as wide as the profile's
// field, so widening FileType_t would stop the build here and at the other fields that use it.
inline constexpr Field_t<FileType_t> Type{MessageNumber_t::FileId, 0};
inline constexpr Field_t<std::uint16_t> Manufacturer{MessageNumber_t::FileId, 1};
inline constexpr Field_t<std::uint16_t> Product{MessageNumber_t::FileId, 2};
// The C++ type does not tell which value stands for "none". Four bytes fit both Uint32, whose
// invalid value is 0xFFFFFFFF, and Uint32z, whose invalid value is 0; definition.type tells them
// apart.
inline constexpr Field_t<std::uint32_t> SerialNumber{MessageNumber_t::FileId, 3};
inline constexpr Field_t<std::uint32_t> TimeCreated{MessageNumber_t::FileId, 4};
inline constexpr Field_t<std::uint16_t> Number{MessageNumber_t::FileId, 5};
} // namespace fit::file_id

namespace fit::file_creator {
// The minor part takes two decimal digits: 3.07 is stored as 307 and 3.70 as 370. Dividing by 100
// gives the major version, and the remainder is the minor.
inline constexpr Field_t<std::uint16_t> SoftwareVersion{MessageNumber_t::FileCreator,
                                                        0}; ///< Major times 100, plus minor.
inline constexpr Field_t<std::uint8_t> HardwareVersion{MessageNumber_t::FileCreator, 1};
} // namespace fit::file_creator

namespace fit::file_capabilities {
inline constexpr Field_t<FileType_t> Type{MessageNumber_t::FileCapabilities, 0};
inline constexpr Field_t<std::uint8_t> Flags{MessageNumber_t::FileCapabilities, 1};
// Raw bytes rather than a TextField_t, which stands for UTF-8: letters outside ASCII would be
// misread if these bytes were taken for that. The check for a string type is not made here either.
inline constexpr BytesField_t Directory{MessageNumber_t::FileCapabilities, 2}; ///< Text in the ANSI code page.
inline constexpr Field_t<std::uint16_t> MaxCount{MessageNumber_t::FileCapabilities, 3};
} // namespace fit::file_capabilities

namespace fit::mesg_capabilities {
inline constexpr Field_t<FileType_t> FileType{MessageNumber_t::MessageCapabilities, 0};
// Holds the global number of another message, the one that the capability is about, not the number
// of the message that carries it. MessageNumber_t is two bytes wide, which the size check compares
// with the field.
inline constexpr Field_t<MessageNumber_t> MessageNumber{MessageNumber_t::MessageCapabilities, 1};
// Says what kind of number Count is, so Count has no clear meaning until this has been read.
inline constexpr Field_t<CountType_t> CountType{MessageNumber_t::MessageCapabilities, 2};
inline constexpr Field_t<std::uint16_t> Count{MessageNumber_t::MessageCapabilities, 3};
} // namespace fit::mesg_capabilities

namespace fit::field_capabilities {
inline constexpr Field_t<FileType_t> FileType{MessageNumber_t::FieldCapabilities, 0};
inline constexpr Field_t<MessageNumber_t> MessageNumber{MessageNumber_t::FieldCapabilities, 1};
// To be read together with MessageNumber, since field numbers are only unique within one message:
// 3 is SerialNumber in file_id but HeartRate in record.
inline constexpr Field_t<std::uint8_t> FieldNumber{MessageNumber_t::FieldCapabilities, 2};
inline constexpr Field_t<std::uint16_t> Count{MessageNumber_t::FieldCapabilities, 3};
} // namespace fit::field_capabilities

namespace fit::device_settings {
inline constexpr Field_t<std::uint32_t> UtcOffset{MessageNumber_t::DeviceSettings,
                                                  1}; ///< Seconds from the device's own time base to UTC.
} // namespace fit::device_settings

namespace fit::user_profile {
inline constexpr Field_t<Gender_t> Gender{MessageNumber_t::UserProfile, 1};
inline constexpr Field_t<std::uint8_t> Age{MessageNumber_t::UserProfile, 2};
// 72.5 kg is stored as 725.
inline constexpr Field_t<std::uint16_t> Weight{MessageNumber_t::UserProfile, 4}; ///< Tenths of a kilogram.
inline constexpr Field_t<std::uint8_t> RestingHeartRate{MessageNumber_t::UserProfile, 8};
} // namespace fit::user_profile

namespace fit::bike_profile {
// FIT gives 254 to the message index wherever a message has one, and 253 to the timestamp. In an
// index the low twelve bits count and the top bit marks the selected entry, so 0x8002 is entry 2,
// selected.
inline constexpr Field_t<std::uint16_t> MessageIndex{MessageNumber_t::BikeProfile, 254};
inline constexpr TextField_t Name{MessageNumber_t::BikeProfile, 0};
// 1234.5 km is stored as 123450000. Sixteen bits would end at about 655 m, hence the wider type
// than for the wheel sizes.
inline constexpr Field_t<std::uint32_t> Odometer{MessageNumber_t::BikeProfile, 3};        ///< Centimetres.
inline constexpr Field_t<std::uint16_t> CustomWheelSize{MessageNumber_t::BikeProfile, 8}; ///< Millimetres.
inline constexpr Field_t<std::uint16_t> AutoWheelSize{MessageNumber_t::BikeProfile, 9};   ///< Millimetres.
inline constexpr Field_t<std::uint16_t> BikeWeight{MessageNumber_t::BikeProfile, 10};     ///< Tenths of a kilogram.
inline constexpr Field_t<Switch_t> AutoWheelCalibration{MessageNumber_t::BikeProfile, 12};
inline constexpr Field_t<Switch_t> SpeedCadenceEnabled{MessageNumber_t::BikeProfile, 17};
inline constexpr Field_t<Switch_t> PowerEnabled{MessageNumber_t::BikeProfile, 18};
} // namespace fit::bike_profile

namespace fit::zones_target {
inline constexpr Field_t<std::uint8_t> MaxHeartRate{MessageNumber_t::ZonesTarget, 1};
inline constexpr Field_t<std::uint16_t> FunctionalThresholdPower{MessageNumber_t::ZonesTarget, 3}; ///< Watts.
inline constexpr Field_t<ZoneCalculation_t> HeartRateCalculation{MessageNumber_t::ZonesTarget, 5};
inline constexpr Field_t<ZoneCalculation_t> PowerCalculation{MessageNumber_t::ZonesTarget, 7};
} // namespace fit::zones_target

namespace fit::sport {
inline constexpr Field_t<Sport_t> Sport{MessageNumber_t::Sport, 0};
} // namespace fit::sport

namespace fit::sport_settings {
inline constexpr Field_t<Switch_t> ShowsPace{MessageNumber_t::SportSettings, 14}; ///< Off: it shows speed.
} // namespace fit::sport_settings

namespace fit::hr_zone {
inline constexpr Field_t<std::uint16_t> MessageIndex{MessageNumber_t::HrZone, 254};
// Only the upper edge is stored. The lower edge has to come from the zone with the preceding
// MessageIndex, so zones must not be reordered without their indexes.
inline constexpr Field_t<std::uint8_t> HighBpm{MessageNumber_t::HrZone, 1};
} // namespace fit::hr_zone

namespace fit::speed_zone {
inline constexpr Field_t<std::uint16_t> MessageIndex{MessageNumber_t::SpeedZone, 254};
// 4 m/s, which is 14.4 km/h, is stored as 4000. The power zone's field of the same name has
// another number and another unit.
inline constexpr Field_t<std::uint16_t> HighValue{MessageNumber_t::SpeedZone, 0}; ///< Millimetres per second.
inline constexpr TextField_t Name{MessageNumber_t::SpeedZone, 1};
} // namespace fit::speed_zone

namespace fit::power_zone {
inline constexpr Field_t<std::uint16_t> MessageIndex{MessageNumber_t::PowerZone, 254};
inline constexpr Field_t<std::uint16_t> HighValue{MessageNumber_t::PowerZone, 1}; ///< Watts.
} // namespace fit::power_zone

namespace fit::met_zone {
inline constexpr Field_t<std::uint16_t> MessageIndex{MessageNumber_t::MetZone, 254};
inline constexpr Field_t<std::uint8_t> HighBpm{MessageNumber_t::MetZone, 1};
// 12.5 kcal per minute is stored as 125. FatCalories has the same scale in a single byte, so it
// cannot go beyond 25.5.
inline constexpr Field_t<std::uint16_t> Calories{MessageNumber_t::MetZone, 2}; ///< Tenths of a kilocalorie per minute.
inline constexpr Field_t<std::uint8_t> FatCalories{MessageNumber_t::MetZone, 3}; ///< Likewise.
} // namespace fit::met_zone

namespace fit::activity {
inline constexpr Field_t<std::uint32_t> Timestamp{MessageNumber_t::Activity, 253};
// One hour is stored as 3600000; 32 bits of milliseconds last for about 49 days.
inline constexpr Field_t<std::uint32_t> TotalTimerTime{MessageNumber_t::Activity, 0}; ///< Milliseconds.
inline constexpr Field_t<std::uint16_t> NumSessions{MessageNumber_t::Activity, 1};
inline constexpr Field_t<ActivityType_t> Type{MessageNumber_t::Activity, 2};
inline constexpr Field_t<Event_t> Event{MessageNumber_t::Activity, 3};
inline constexpr Field_t<EventType_t> EventType{MessageNumber_t::Activity, 4};
} // namespace fit::activity

namespace fit::session {
inline constexpr Field_t<std::uint32_t> Timestamp{MessageNumber_t::Session, 253};
inline constexpr Field_t<std::uint16_t> MessageIndex{MessageNumber_t::Session, 254};
inline constexpr Field_t<Event_t> Event{MessageNumber_t::Session, 0};
inline constexpr Field_t<EventType_t> EventType{MessageNumber_t::Session, 1};
inline constexpr Field_t<std::uint32_t> StartTime{MessageNumber_t::Session, 2};
// Must be signed, as south and west are negative; an unsigned type of the same size would build
// too. A half circle is 2^31 semicircles, so 45 degrees is 536870912 and -90 degrees is
// -1073741824.
inline constexpr Field_t<std::int32_t> StartPositionLat{MessageNumber_t::Session, 3};
inline constexpr Field_t<std::int32_t> StartPositionLong{MessageNumber_t::Session, 4};
inline constexpr Field_t<Sport_t> Sport{MessageNumber_t::Session, 5};
// Elapsed time runs on through pauses, whereas timer time stops with them, so this is normally the
// larger of the two.
inline constexpr Field_t<std::uint32_t> TotalElapsedTime{MessageNumber_t::Session, 7}; ///< Milliseconds.
inline constexpr Field_t<std::uint32_t> TotalTimerTime{MessageNumber_t::Session, 8};   ///< Milliseconds.
// Centimetres times 10000 divided by milliseconds gives the unit of AvgSpeed: 1000000 cm in
// 2000000 ms is 5000 mm/s. The product here is already 10^10, so it needs 64 bits.
inline constexpr Field_t<std::uint32_t> TotalDistance{MessageNumber_t::Session, 9};    ///< Centimetres.
inline constexpr Field_t<std::uint32_t> TotalCycles{MessageNumber_t::Session, 10};
inline constexpr Field_t<std::uint16_t> TotalCalories{MessageNumber_t::Session, 11};
// From here on the numbers differ from those of the lap fields with the same names. Number 14 is
// AvgSpeed in a session but MaxSpeed in a lap, and both are two bytes wide, so a number copied
// from one to the other would still build.
inline constexpr Field_t<std::uint16_t> TotalFatCalories{MessageNumber_t::Session, 13};
inline constexpr Field_t<std::uint16_t> AvgSpeed{MessageNumber_t::Session, 14}; ///< Millimetres per second.
inline constexpr Field_t<std::uint16_t> MaxSpeed{MessageNumber_t::Session, 15}; ///< Millimetres per second.
inline constexpr Field_t<std::uint8_t> AvgHeartRate{MessageNumber_t::Session, 16};
inline constexpr Field_t<std::uint8_t> MaxHeartRate{MessageNumber_t::Session, 17};
inline constexpr Field_t<std::uint8_t> AvgCadence{MessageNumber_t::Session, 18};
inline constexpr Field_t<std::uint8_t> MaxCadence{MessageNumber_t::Session, 19};
inline constexpr Field_t<std::uint16_t> AvgPower{MessageNumber_t::Session, 20};
inline constexpr Field_t<std::uint16_t> MaxPower{MessageNumber_t::Session, 21};
// Together with NumLaps this picks out the session's laps by their MessageIndex: a first index of
// 3 and a count of 2 mean laps 3 and 4.
inline constexpr Field_t<std::uint16_t> FirstLapIndex{MessageNumber_t::Session, 25};
inline constexpr Field_t<std::uint16_t> NumLaps{MessageNumber_t::Session, 26};
inline constexpr Field_t<SessionTrigger_t> Trigger{MessageNumber_t::Session, 28};
} // namespace fit::session

namespace fit::lap {
inline constexpr Field_t<std::uint32_t> Timestamp{MessageNumber_t::Lap, 253};
inline constexpr Field_t<std::uint16_t> MessageIndex{MessageNumber_t::Lap, 254};
inline constexpr Field_t<Event_t> Event{MessageNumber_t::Lap, 0};
inline constexpr Field_t<EventType_t> EventType{MessageNumber_t::Lap, 1};
inline constexpr Field_t<std::uint32_t> StartTime{MessageNumber_t::Lap, 2};
inline constexpr Field_t<std::int32_t> StartPositionLat{MessageNumber_t::Lap, 3};
inline constexpr Field_t<std::int32_t> StartPositionLong{MessageNumber_t::Lap, 4};
inline constexpr Field_t<std::int32_t> EndPositionLat{MessageNumber_t::Lap, 5};
inline constexpr Field_t<std::int32_t> EndPositionLong{MessageNumber_t::Lap, 6};
inline constexpr Field_t<std::uint32_t> TotalElapsedTime{MessageNumber_t::Lap, 7}; ///< Milliseconds.
inline constexpr Field_t<std::uint32_t> TotalTimerTime{MessageNumber_t::Lap, 8};   ///< Milliseconds.
inline constexpr Field_t<std::uint32_t> TotalDistance{MessageNumber_t::Lap, 9};    ///< Centimetres.
inline constexpr Field_t<std::uint32_t> TotalCycles{MessageNumber_t::Lap, 10};
inline constexpr Field_t<std::uint16_t> TotalCalories{MessageNumber_t::Lap, 11};
// Laps have this at 12 and sessions at 13; the speed, heart rate, cadence and power fields that
// follow are likewise one lower than in a session.
inline constexpr Field_t<std::uint16_t> TotalFatCalories{MessageNumber_t::Lap, 12};
inline constexpr Field_t<std::uint16_t> AvgSpeed{MessageNumber_t::Lap, 13}; ///< Millimetres per second.
inline constexpr Field_t<std::uint16_t> MaxSpeed{MessageNumber_t::Lap, 14}; ///< Millimetres per second.
inline constexpr Field_t<std::uint8_t> AvgHeartRate{MessageNumber_t::Lap, 15};
inline constexpr Field_t<std::uint8_t> MaxHeartRate{MessageNumber_t::Lap, 16};
inline constexpr Field_t<std::uint8_t> AvgCadence{MessageNumber_t::Lap, 17};
inline constexpr Field_t<std::uint8_t> MaxCadence{MessageNumber_t::Lap, 18};
inline constexpr Field_t<std::uint16_t> AvgPower{MessageNumber_t::Lap, 19};
inline constexpr Field_t<std::uint16_t> MaxPower{MessageNumber_t::Lap, 20};
inline constexpr Field_t<std::uint16_t> TotalAscent{MessageNumber_t::Lap, 21};  ///< Metres.
inline constexpr Field_t<std::uint16_t> TotalDescent{MessageNumber_t::Lap, 22}; ///< Metres.
inline constexpr Field_t<Intensity_t> Intensity{MessageNumber_t::Lap, 23};
inline constexpr Field_t<LapTrigger_t> Trigger{MessageNumber_t::Lap, 24};
inline constexpr Field_t<Sport_t> Sport{MessageNumber_t::Lap, 25};
} // namespace fit::lap

namespace fit::record {
inline constexpr Field_t<std::uint32_t> Timestamp{MessageNumber_t::Record, 253};
inline constexpr Field_t<std::int32_t> PositionLat{MessageNumber_t::Record, 0};
inline constexpr Field_t<std::int32_t> PositionLong{MessageNumber_t::Record, 1};
// Metres are the stored value divided by 5, minus 500: 3000 is 100 m, and 2500 is sea level. The
// shift lets an unsigned field hold heights below the sea.
inline constexpr Field_t<std::uint16_t> Altitude{MessageNumber_t::Record, 2}; ///< Fifths of a metre above -500 m.
inline constexpr Field_t<std::uint8_t> HeartRate{MessageNumber_t::Record, 3};
inline constexpr Field_t<std::uint8_t> Cadence{MessageNumber_t::Record, 4};
inline constexpr Field_t<std::uint32_t> Distance{MessageNumber_t::Record, 5}; ///< Centimetres.
inline constexpr Field_t<std::uint16_t> Speed{MessageNumber_t::Record, 6};    ///< Millimetres per second.
inline constexpr Field_t<std::uint16_t> Power{MessageNumber_t::Record, 7};
// FIT packs a speed and a distance of twelve bits each into these three bytes. No integer type has
// that size, so the field is given as raw bytes and the reader must unpack it.
inline constexpr BytesField_t CompressedSpeedDistance{MessageNumber_t::Record, 8};
// Signed for the sake of frost: -5 degrees is the byte 0xFB, which an unsigned type would show as
// 251.
inline constexpr Field_t<std::int8_t> Temperature{MessageNumber_t::Record, 13}; ///< Degrees Celsius.
} // namespace fit::record

namespace fit::event {
inline constexpr Field_t<std::uint32_t> Timestamp{MessageNumber_t::Event, 253};
inline constexpr Field_t<Event_t> Event{MessageNumber_t::Event, 0};
inline constexpr Field_t<EventType_t> EventType{MessageNumber_t::Event, 1};
} // namespace fit::event

namespace fit::data_source {
inline constexpr Field_t<std::uint32_t> Timestamp{MessageNumber_t::DataSource, 253};
// 0 is a real answer here, the device that wrote the file, and must not be taken for "no device".
inline constexpr Field_t<std::uint8_t> DistanceDevice{MessageNumber_t::DataSource,
                                                      0}; ///< This and the following: a device_info::DeviceIndex.
inline constexpr Field_t<std::uint8_t> SpeedDevice{MessageNumber_t::DataSource, 1};
inline constexpr Field_t<std::uint8_t> CadenceDevice{MessageNumber_t::DataSource, 2};
inline constexpr Field_t<std::uint8_t> AltitudeDevice{MessageNumber_t::DataSource, 3};
inline constexpr Field_t<std::uint8_t> HeartRateDevice{MessageNumber_t::DataSource, 4};
} // namespace fit::data_source

namespace fit::device_info {
inline constexpr Field_t<std::uint32_t> Timestamp{MessageNumber_t::DeviceInfo, 253};
inline constexpr Field_t<std::uint8_t> DeviceIndex{MessageNumber_t::DeviceInfo,
                                                   0}; ///< 0 is the device that wrote the file.
inline constexpr Field_t<DeviceType_t> DeviceType{MessageNumber_t::DeviceInfo, 1};
inline constexpr Field_t<std::uint16_t> Manufacturer{MessageNumber_t::DeviceInfo, 2};
inline constexpr Field_t<std::uint32_t> SerialNumber{MessageNumber_t::DeviceInfo, 3};
inline constexpr Field_t<std::uint16_t> Product{MessageNumber_t::DeviceInfo, 4};
inline constexpr Field_t<std::uint16_t> SoftwareVersion{MessageNumber_t::DeviceInfo,
                                                        5}; ///< Major times 100, plus minor.
inline constexpr Field_t<std::uint8_t> HardwareVersion{MessageNumber_t::DeviceInfo, 6};
} // namespace fit::device_info

namespace fit::course {
inline constexpr Field_t<Sport_t> Sport{MessageNumber_t::Course, 4};
inline constexpr TextField_t Name{MessageNumber_t::Course, 5};
} // namespace fit::course

namespace fit::course_point {
inline constexpr Field_t<std::uint16_t> MessageIndex{MessageNumber_t::CoursePoint, 254};
// Number 1, not the 253 that the other messages here use for Timestamp, so code that looks for 253
// finds no time in a course point.
inline constexpr Field_t<std::uint32_t> Timestamp{MessageNumber_t::CoursePoint, 1};
inline constexpr Field_t<std::int32_t> PositionLat{MessageNumber_t::CoursePoint, 2};
inline constexpr Field_t<std::int32_t> PositionLong{MessageNumber_t::CoursePoint, 3};
inline constexpr Field_t<std::uint32_t> Distance{MessageNumber_t::CoursePoint, 4}; ///< Centimetres.
inline constexpr Field_t<std::uint8_t> Type{MessageNumber_t::CoursePoint,
                                            5}; ///< Numbered as ftx::CoursePoint_t::PointType_t.
inline constexpr TextField_t Name{MessageNumber_t::CoursePoint, 6};
} // namespace fit::course_point

namespace fit::workout {
inline constexpr Field_t<Sport_t> Sport{MessageNumber_t::Workout, 4};
inline constexpr Field_t<std::uint32_t> Capabilities{MessageNumber_t::Workout, 5};
inline constexpr Field_t<std::uint16_t> NumValidSteps{MessageNumber_t::Workout, 6};
inline constexpr TextField_t Name{MessageNumber_t::Workout, 8};
} // namespace fit::workout

namespace fit::workout_step {
inline constexpr Field_t<std::uint16_t> MessageIndex{MessageNumber_t::WorkoutStep, 254};
inline constexpr TextField_t Name{MessageNumber_t::WorkoutStep, 0};
inline constexpr Field_t<DurationType_t> DurationType{MessageNumber_t::WorkoutStep, 1};
// The unit depends on DurationType, which must be read first. In FIT a step by time counts
// milliseconds and one by distance centimetres, so 60000 is either a minute or 600 m; a repeat
// holds the index of the step to go back to.
inline constexpr Field_t<std::uint32_t> DurationValue{MessageNumber_t::WorkoutStep, 2};
inline constexpr Field_t<TargetType_t> TargetType{MessageNumber_t::WorkoutStep, 3};
// Depends on the step's types in the same way: it can be the number of a zone or, in a repeat, how
// many times to run the steps.
inline constexpr Field_t<std::uint32_t> TargetValue{MessageNumber_t::WorkoutStep, 4};
inline constexpr Field_t<std::uint32_t> CustomTargetLow{MessageNumber_t::WorkoutStep, 5};
inline constexpr Field_t<std::uint32_t> CustomTargetHigh{MessageNumber_t::WorkoutStep, 6};
inline constexpr Field_t<Intensity_t> Intensity{MessageNumber_t::WorkoutStep, 7};
} // namespace fit::workout_step

namespace fit::schedule {
// The first four fields name the scheduled file by the values in its file_id. Their numbers are
// one lower than there, 0 to 3 instead of 1 to 4, because the file type is not among them.
inline constexpr Field_t<std::uint16_t> Manufacturer{MessageNumber_t::Schedule, 0};
inline constexpr Field_t<std::uint16_t> Product{MessageNumber_t::Schedule, 1};
inline constexpr Field_t<std::uint32_t> SerialNumber{MessageNumber_t::Schedule, 2};
inline constexpr Field_t<std::uint32_t> TimeCreated{MessageNumber_t::Schedule, 3};
inline constexpr Field_t<ScheduleType_t> Type{MessageNumber_t::Schedule, 5};
inline constexpr Field_t<std::uint32_t> ScheduledTime{MessageNumber_t::Schedule, 6};
} // namespace fit::schedule
