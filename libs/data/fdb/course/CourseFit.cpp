/*
 * Turns the messages of a parsed FIT file into a course with its laps and course points, and turns
 * those back into messages. Reading builds the track first, because laps cut their stretch out of
 * it to find the altitudes of their ends, and computes the totals last, once the laps are in. A
 * lap with an invalid position is logged and dropped, while a course without a name fails as a
 * whole. Writing appends to a list that the caller owns, and course points also share a running
 * index that the caller carries from one to the next.
 */
#include "adm_checksum/Crc.h"
#include "fdb/Exception.h"
#include "fdb/conversion/FitValues.h"
#include "fdb/course/Course.h"
#include "fdb/course/CoursePoint.h"
#include "fit/MessageParser.h"
#include "fit/Time.h"
#include "fit/profile/Fields.h"
#include "glo/Encoding.h"
#include "glo/Numeric.h"
#include "glo/win/DebugServer.h"
#include "ioa/UnitTime.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace fdb {
namespace {

using fit::MessageNumber_t;

constexpr double MillisecondsPerSecond = 1000;
constexpr double CentimetresPerMetre = 100;

// The two fields that hold one end of a lap, with the word for that end in an error text, so that
// start and end go through the same code.
struct PositionFields_t {
    fit::Field_t<std::int32_t> latitude;
    fit::Field_t<std::int32_t> longitude;
    std::wstring_view name;
};

constexpr PositionFields_t LapStart{fit::lap::StartPositionLat, fit::lap::StartPositionLong, L"start"};
constexpr PositionFields_t LapEnd{fit::lap::EndPositionLat, fit::lap::EndPositionLong, L"end"};

// A coordinate out of range becomes InvalidFitData_t, the type that AddFitLap catches, so it costs
// the course one lap and not the whole file. The text quotes the raw field values, since no
// position could be made from them.
glo::Optional_t<geo::Position_t> GetLapPosition(const fit::Message_t& lap, const PositionFields_t& fields)
{
    try {
        return GetFitPosition(lap, fields.latitude, fields.longitude);
    } catch (const glo::OutOfRange_t&) {
        throw InvalidFitData_t{L"Course lap " + std::to_wstring(lap.GetRaw(fit::lap::MessageIndex)) + L" had invalid " +
                               std::wstring{fields.name} + L" position: Lat: " +
                               std::to_wstring(lap.GetRaw(fields.latitude)) + L" Lon: " +
                               std::to_wstring(lap.GetRaw(fields.longitude)) + L"\n"};
    }
}

void SetLapPosition(fit::Message_t& lap, const PositionFields_t& fields,
                    const glo::Optional_t<geo::Position_t>& position)
{
    // Without a position both fields stay unset, rather than holding 0, 0, which is a real place.
    if (position)
        lap.Set(fields.latitude, position->GetLatitude()).Set(fields.longitude, position->GetLongitude());
}

/// Absent when the lap runs past the last time that we can hold.
glo::Optional_t<glo::Time_t> GetLapEnd(const fit::Message_t& lap, double timeOffset, glo::Time_t start,
                                       glo::TimeSpan_t totalTime)
{
    if (const auto end = fit::ToTime(lap.GetRaw(fit::lap::Timestamp), timeOffset))
        return end;
    // Compared by subtraction, so that a sum past the maximum is never formed: with 10 seconds
    // left before MaxSeconds, a lap of 9 seconds gets an end and a lap of 10 gets none.
    if (totalTime < glo::Time_t{glo::Time_t::MaxSeconds} - start)
        return start + totalTime;
    return {};
}

void TakeAltitudes(CourseLapValues_t& values, const FitnessTrack_t& lapTrack)
{
    if (lapTrack.IsEmpty())
        return;
    // An altitude is taken only for an end whose position the lap message gave; the track never
    // supplies the position itself here.
    if (values.beginPosition)
        values.beginAltitude = lapTrack.GetFirst().point.altitude;
    if (values.endPosition)
        values.endAltitude = lapTrack.GetLast().point.altitude;
}

/// A device tells files apart by when they were created. With a checksum of the name there, a course that is sent
/// again replaces its earlier copy.
std::uint32_t MakeFileIdentity(const std::wstring& courseName)
{
    // The same name gives the same number each time, though two different names may share one of
    // the 65536 values. An empty name would give 0, but AppendFitMessages does not ask for its
    // identity.
    std::uint16_t crc = 0;
    for (const char byte : glo::ToUtf8(courseName))
        crc = adm::Crc16Step(crc, static_cast<std::uint8_t>(byte));
    return crc;
}

} // namespace

// An invalid position throws from the initialiser list, so no half-read lap comes into being. A
// missing time or distance counts as zero.
CourseLap_t::CourseLap_t(const fit::Message_t& message, std::int32_t placeInFile, const glo::Optional_t<FitnessTrack_t>& track,
                         double timeOffset, const fit::MessageParser_t& parser)
    : values_{
          .totalTime = GetFitDuration(message, fit::lap::TotalTimerTime).GetOr({}),
          .distance = GetFitDistance(message, fit::lap::TotalDistance).GetOr(0),
          .beginPosition = GetLapPosition(message, LapStart),
          .endPosition = GetLapPosition(message, LapEnd),
          .averageHeartRate = message.Get(fit::lap::AvgHeartRate),
          .maximumHeartRate = message.Get(fit::lap::MaxHeartRate),
          .intensity = GetFitLapIntensity(message),
      },
      averagePower_(message.Get(fit::lap::AvgPower))
{
    // A lap that gives no index takes its place among the file's laps, not a number past the 16 bits of the index.
    const auto index = message.Get(fit::lap::MessageIndex);
    // The index counts from 0 and lap numbers from 1, so index 4 becomes lap 5; ToFit takes the 1
    // off again.
    lapNumber_ = index ? *index + 1 : placeInFile;

    const auto start = fit::ToTime(message.GetRaw(fit::lap::StartTime), timeOffset);
    // Has to follow the filling of values_: GetLapEnd may need the total time, and TakeAltitudes
    // looks at the positions. Without a start time there is no stretch to cut out, and the
    // altitudes stay absent.
    if (track && start)
        TakeAltitudes(values_, track->Extract(*start, GetLapEnd(message, timeOffset, *start, values_.totalTime)));

    // The average cadence is kept only where the source devices at the lap's start and the
    // session's sport together point to a bike sensor; otherwise the field is not read.
    const fit::SourceDeviceTypes_t sources = start ? parser.GetSourceDeviceTypes(*start) : fit::SourceDeviceTypes_t{};
    if (GetSourceSensorType(sources, parser.GetSessionSport(timeOffset, start)) == SourceSensorType_t::Bike)
        values_.cadence = ftx::Cadence_t{message.Get(fit::lap::AvgCadence)};
}

fit::Message_t CourseLap_t::ToFit() const
{
    // A lap made by the default constructor has number 0, which would turn into index 65535 below.
    glo::Assert(lapNumber_ >= 1);
    fit::Message_t lap{MessageNumber_t::Lap};
    SetLapPosition(lap, LapStart, values_.beginPosition);
    SetLapPosition(lap, LapEnd, values_.endPosition);
    // Time goes out in milliseconds and distance in centimetres: 61.5 seconds become 61500, and
    // 1234.56 metres become 123456. An intensity other than Active is written as Rest.
    return lap.Set(fit::lap::MessageIndex, static_cast<std::uint16_t>(lapNumber_ - 1))
        .Set(fit::lap::TotalTimerTime,
             glo::Round<std::uint32_t>(values_.totalTime.GetSeconds() * MillisecondsPerSecond))
        .Set(fit::lap::TotalDistance, glo::Round<std::uint32_t>(values_.distance * CentimetresPerMetre))
        .SetOptional(fit::lap::AvgHeartRate, values_.averageHeartRate)
        .SetOptional(fit::lap::MaxHeartRate, values_.maximumHeartRate)
        .SetOptional(fit::lap::AvgCadence, values_.cadence.ToOptional())
        .Set(fit::lap::Intensity,
             values_.intensity == ftx::Intensity_t::Active ? fit::Intensity_t::Active : fit::Intensity_t::Rest);
}

// A point without a time or a position yields nothing, and CourseEntry_t passes over it. Here
// glo::OutOfRange_t is not translated as it is for laps, so it reaches the caller.
glo::Optional_t<CoursePoint_t> CoursePoint_t::FromFit(const fit::Message_t& message)
{
    const auto time = ioa::FromUnitTime(message.GetRaw(fit::course_point::Timestamp));
    const auto position = GetFitPosition(message, fit::course_point::PositionLat, fit::course_point::PositionLong);
    if (!time || !position)
        return {};
    // A type number above Sprint falls back to Generic, so the point is kept and later conversions
    // do not meet a value past the last one accepted.
    const PointType_t type{message.GetRaw(fit::course_point::Type)};
    return CoursePoint_t{*time,
                         *position,
                         {},
                         message.GetText(fit::course_point::Name),
                         type <= PointType_t::Sprint ? type : PointType_t::Generic};
}

void CoursePoint_t::AppendFitMessage(std::vector<fit::Message_t>& messages,
                                     glo::Optional_t<std::uint16_t>& lastIndex) const
{
    // An absent lastIndex marks the first point, so a list of three points gets 0, 1 and 2. The
    // caller must pass the same variable for all points of one file.
    const auto index = static_cast<std::uint16_t>(lastIndex ? *lastIndex + 1 : 0);
    messages.push_back(fit::Message_t{MessageNumber_t::CoursePoint}
                           .Set(fit::course_point::MessageIndex, index)
                           .Set(fit::course_point::Timestamp, ioa::ToUnitTime(time_))
                           .Set(fit::course_point::PositionLat, position_.GetLatitude())
                           .Set(fit::course_point::PositionLong, position_.GetLongitude())
                           .Set(fit::course_point::Type, static_cast<std::uint8_t>(pointType_))
                           .SetText(fit::course_point::Name, name_));
    lastIndex = index;
}

Course_t::Course_t(const fit::MessageParser_t& parser, const std::wstring& deviceName, double timeOffset)
    : CreatorHolder_t(Creator_t{parser, deviceName}), track_(FitnessTrack_t{parser, timeOffset})
{
    // Counts the dropped laps too: if the second of three is invalid and none has an index, the
    // third is still lap 3.
    std::int32_t lapCount = 0;
    for (const fit::Message_t& message : parser.GetMessages()) {
        if (message.number == MessageNumber_t::Lap) {
            AddFitLap(message, ++lapCount, timeOffset, parser);
        } else if (message.number == MessageNumber_t::Course) {
            // An empty name does not wipe out one read before; of several names the last one
            // stays.
            if (std::wstring name = message.GetText(fit::course::Name); !name.empty())
                name_ = std::move(name);
        }
    }
    // Checked only after the loop, since the course message may come after the laps.
    if (name_.empty())
        throw InvalidFitData_t{L"Course has no Name"};
    ComputeTotals();
}

void Course_t::AddFitLap(const fit::Message_t& message, std::int32_t placeInFile, double timeOffset,
                         const fit::MessageParser_t& parser)
{
    // If the lap's constructor throws, laps_ stays as it was. The name logged is the one read so
    // far, which is empty until a course message has given it.
    try {
        laps_.emplace_back(message, placeInFile, track_, timeOffset, parser);
    } catch (const InvalidFitData_t& error) {
        win::DebugServer_t::Instance() << "Problem with course " << name_ << ":\n" << error.GetMessage();
    }
}

void Course_t::AppendFitMessages(std::vector<fit::Message_t>& messages) const
{
    fit::Message_t fileId{MessageNumber_t::FileId};
    fileId.Set(fit::file_id::Manufacturer, fit::VelmorManufacturer).Set(fit::file_id::Type, fit::FileType_t::Course);
    if (!name_.empty())
        fileId.Set(fit::file_id::TimeCreated, MakeFileIdentity(name_));
    fit::Message_t fileCreator{MessageNumber_t::FileCreator};
    // ToFit is handed both messages, so this must come before they are pushed: push_back stores
    // copies, and later changes would not reach the list.
    if (creator_.HasSource())
        creator_.ToFit(fileId, fileCreator);

    // The file id message leads, as FIT expects at the head of a file.
    messages.push_back(fileId);
    messages.push_back(fileCreator);
    messages.push_back(fit::Message_t{MessageNumber_t::Course}.SetText(fit::course::Name, name_));
    for (const CourseLap_t& lap : laps_)
        messages.push_back(lap.ToFit());
    if (track_)
        std::ranges::move(track_->ToFit(), std::back_inserter(messages));
}

} // namespace fdb
