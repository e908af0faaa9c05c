/*
 * Keeps a course lap's text in step with its number, reads and writes its stored record, and
 * derives lap values from an activity's lap. Reading fills a separate lap and replaces the current
 * one only after the last stream check, so a failed read leaves it unchanged. Read and Write must
 * handle the fields in the same order, and a change to one needs its match in the other.
 */
#include "fdb/course/CourseLap.h"

#include "fdb/activity/AbstractLap.h"
#include "fdb/course/Strings.h"
#include "fdb/stream/Record.h"

#include <utility>

namespace fdb {
namespace {

// Records of a lower data version end before the average power, so Read leaves it absent there;
// Write puts it in regardless.
constexpr std::uint16_t FirstVersionWithPower = 112;
// This is 65536: the FIT index is the number less 1, so the last lap allowed gets 65535, the most
// that 16 bits hold.
constexpr std::int32_t MaxLapNumber = 0x10000;

} // namespace

CourseLap_t::CourseLap_t(std::int32_t lapNumber, const CourseLapValues_t& values,
                         glo::Optional_t<std::uint16_t> averagePower)
    : lapNumber_(lapNumber), values_(values), averagePower_(averagePower)
{
    SetDefaultText();
}

void CourseLap_t::SetDefaultText()
{
    text_ = win::ResourceString_t{strings::CourseLap}.GetText() + L" - " + std::to_wstring(lapNumber_);
}

void CourseLap_t::Read(doc::VersionedIstream_t& document)
{
    // A wrong tag only marks the stream as failed; the check that follows raises the error before
    // any field is read.
    if (ReadEnum(document, NodeType_t::CoursePoint) != NodeType_t::CourseLap)
        document.GetStream().SetFailed();
    CheckStream(document);

    CourseLap_t read;
    CourseLapValues_t& values = read.values_;
    ReadFields(document, read.lapNumber_, values.totalTime, values.distance);
    // A unit numbers laps from 1 in 16 bits, and writing a course asserts as much.
    if (read.lapNumber_ < 1 || read.lapNumber_ > MaxLapNumber)
        document.GetStream().SetFailed();
    ReadPlace(document, values.beginPosition, values.beginAltitude);
    ReadPlace(document, values.endPosition, values.endAltitude);
    ReadFields(document, values.averageHeartRate, values.maximumHeartRate);
    values.intensity = ReadEnum(document, ftx::Intensity_t::Resting);
    ReadField(document, values.cadence);
    if (document.GetDataVersion() >= FirstVersionWithPower)
        ReadField(document, read.averagePower_);
    // Checked after the average watts too: a record cut short there raises the same error that the course's next
    // check would, but here, before the lap takes any of it.
    CheckStream(document);

    // The record holds no text, so it is made from the number just read. Comparison covers the
    // text as well, and without this step a lap read back would differ from the one written.
    read.SetDefaultText();
    *this = std::move(read);
}

void CourseLap_t::Write(doc::VersionedOstream_t& document) const
{
    WriteFields(document, NodeType_t::CourseLap, lapNumber_, values_.totalTime, values_.distance);
    WritePlace(document, values_.beginPosition, values_.beginAltitude);
    WritePlace(document, values_.endPosition, values_.endAltitude);
    WriteFields(document, values_.averageHeartRate, values_.maximumHeartRate, values_.intensity, values_.cadence,
                averagePower_);
}

CourseLapValues_t MakeCourseLapPositions(const AbstractLap_t& lap)
{
    const ftx::Lap_t record = lap.ToDevice();
    CourseLapValues_t values{
        .totalTime = record.totalTime,
        .distance = record.distance,
        .beginPosition = record.beginPosition,
        .beginAltitude = record.beginAltitude,
        .endPosition = record.endPosition,
        .endAltitude = record.endAltitude,
        .averageHeartRate = record.averageHeartRate,
        .maximumHeartRate = record.maximumHeartRate,
        .intensity = record.intensity,
        .cadence = record.cadence,
    };

    const auto& track = lap.GetTrack();
    // The track steps in only where both ends are unknown; a lap that knows one end keeps just
    // that one.
    if (values.beginPosition || values.endPosition || !track || track->IsEmpty())
        return values;
    const auto& first = track->GetFirst().point.position;
    const auto& last = track->GetLast().point.position;
    // Both ends or neither: if the track's first point has a position and its last has none, the
    // lap gets no position. The altitudes stay those of the record either way.
    if (first && last) {
        values.beginPosition = first;
        values.endPosition = last;
    }
    return values;
}

} // namespace fdb
