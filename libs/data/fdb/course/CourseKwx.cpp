/*
 * Converts courses, their laps and their points to and from the elements of the KWX schema.
 * Reading passes numbers through plausibility checks and numbers the laps by their order. Writing
 * starts from a header of name and laps, to which the full form adds track, notes, points and
 * creator. The points are handed in ready converted, because the course itself does not hold them.
 * Names are cut to the schema's lengths, so that a long one does not stop the file from being
 * written.
 */
#include "cx1/CourseExtension.h"
#include "fdb/conversion/KwxExtensions.h"
#include "fdb/conversion/KwxValues.h"
#include "fdb/conversion/Tokens.h"
#include "fdb/course/Course.h"
#include "fdb/course/CoursePoint.h"
#include "glo/Exception.h"
#include "ko2/Courses.h"

#include <utility>

namespace fdb {
namespace {

// A distance that ToPlausibleDistance turns down counts as 0, just as a missing one does in a lap
// read from FIT.
CourseLapValues_t ReadLapValues(const ko2::CourseLap_t& element)
{
    return {
        .totalTime = ToLapTime(element.totalTimeSeconds),
        .distance = ToPlausibleDistance(element.distanceMeters).GetOr(0),
        .beginPosition = ToOptionalPosition(element.beginPosition),
        .beginAltitude = ToPlausibleAltitude(element.beginAltitudeMeters),
        .endPosition = ToOptionalPosition(element.endPosition),
        .endAltitude = ToPlausibleAltitude(element.endAltitudeMeters),
        .averageHeartRate = ToOptionalByte(element.averageHeartRateBpm),
        .maximumHeartRate = ToOptionalByte(element.maximumHeartRateBpm),
        .intensity = FromToken<ftx::Intensity_t>(element.intensity.Get()),
        .cadence = ToCadence(element.cadence),
    };
}

glo::Optional_t<xml::Extensions_t> MakePowerExtension(glo::Optional_t<std::uint16_t> averageWatts)
{
    glo::Optional_t<xml::Extensions_t> extensions;
    // Tests for presence, not for size: an average of 0 watts is written, while an absent one
    // gives no extensions at all, not an empty set.
    if (averageWatts) {
        cx1::CourseLapExtension_t extension;
        extension.avgWatts = averageWatts;
        AddExtension(extensions, std::move(extension), cx1::SchemaLocation);
    }
    return extensions;
}

// A creator whose values the schema cannot hold leaves the course without one rather than fail its file. Only that
// failure is caught: another (memory running out, say) is not the creator's and must not pass for a missing one.
glo::Optional_t<ko2::AbstractSourcePtr_t> ToKwxIfValid(const Creator_t& creator)
{
    try {
        return creator.ToKwx();
    } catch (const glo::OutOfRange_t&) {
        return {};
    }
}

} // namespace

glo::Optional_t<std::uint16_t> GetCourseLapAvgWatts(const glo::Optional_t<xml::Extensions_t>& extensions)
{
    return FindExtensionValue(extensions, &cx1::CourseLapExtension_t::avgWatts);
}

// Goes through the constructor that also makes the text, so a lap read from KWX has one, unlike a
// lap read from a FIT message.
CourseLap_t::CourseLap_t(std::int32_t lapNumber, const ko2::CourseLap_t& element)
    : CourseLap_t(lapNumber, ReadLapValues(element), GetCourseLapAvgWatts(element.extensions))
{
}

// The lap's number is not among the values written. Reading numbers laps by their place, so laps 2
// and 5 of a course come back as 1 and 2.
ko2::CourseLap_t CourseLap_t::ToKwx() const
{
    return {
        .totalTimeSeconds = values_.totalTime.GetSeconds(),
        .distanceMeters = values_.distance,
        .beginPosition = ToKwxPosition(values_.beginPosition),
        .beginAltitudeMeters = values_.beginAltitude,
        .endPosition = ToKwxPosition(values_.endPosition),
        .endAltitudeMeters = values_.endAltitude,
        .averageHeartRateBpm = ko2::HeartRateInBeatsPerMinute_t::Make(values_.averageHeartRate),
        .maximumHeartRateBpm = ko2::HeartRateInBeatsPerMinute_t::Make(values_.maximumHeartRate),
        .intensity = ko2::Intensity_t{ToToken(values_.intensity)},
        .cadence = ToKwxCadence(values_.cadence),
        .extensions = MakePowerExtension(averagePower_),
    };
}

CoursePoint_t::CoursePoint_t(const ko2::CoursePoint_t& element)
    : CoursePoint_t(element.time, *ToOptionalPosition(element.position), ToPlausibleAltitude(element.altitudeMeters),
                    element.name.Get(), FromToken<PointType_t>(element.pointType.Get()))
{
    notes_ = ReadOptionalNotes(element.notes);
}

// The schema takes names of 1 to 10 characters. A longer one is cut and an empty one takes the word of its type, so
// that one point read from another format does not stop its whole course from being written.
ko2::CoursePoint_t CoursePoint_t::ToKwx() const
{
    // One token serves twice: as the point type, and as the name of a point that has none. Since
    // position_ is not optional, unlike the ends of a lap, its converted form is dereferenced
    // below without a check.
    const std::wstring& type = ToToken(pointType_);
    return {
        .name = ko2::CoursePointName_t{xml::CutToLength(name_.empty() ? type : name_,
                                                        kwx::common::MaxCoursePointNameLength)},
        .time = time_,
        .position = *ToKwxPosition(position_),
        .altitudeMeters = altitude_,
        .pointType = ko2::CoursePointType_t{type},
        .notes = ToKwxNotes(notes_),
        .extensions = {},
    };
}

Course_t::Course_t(const ko2::Course_t& element)
    : CreatorHolder_t(Creator_t{element.creator}), name_(element.name.Get()), track_(MakeOptionalTrack(element.tracks))
{
    notes_ = ReadOptionalNotes(element.notes);
    // Laps count from 1 in the order of their elements. Nothing here catches an exception from a
    // lap, so a latitude beyond a pole fails the whole course, where the FIT reader would drop
    // only that lap.
    std::int32_t lapNumber = 0;
    for (const ko2::CourseLap_t& lap : element.laps)
        laps_.emplace_back(++lapNumber, lap);
    ComputeTotals();
}

// ToKwx builds on this too, so name and laps come out the same in both forms. Two names that
// differ only past MaxNameLength are written alike.
ko2::Course_t Course_t::ToKwxHeader() const
{
    ko2::Course_t element;
    element.name = ko2::RestrictedToken_t{xml::CutToLength(name_, kwx::common::MaxNameLength)};
    for (const CourseLap_t& lap : laps_)
        element.laps.push_back(lap.ToKwx());
    return element;
}

// Takes the points by value and moves them into the element, so a caller that is done with its
// list can hand it over without a copy. A course without a track leaves the element's tracks as
// they were made.
ko2::Course_t Course_t::ToKwx(std::vector<ko2::CoursePoint_t> points) const
{
    ko2::Course_t element = ToKwxHeader();
    if (track_)
        element.tracks = track_->ToKwx();
    element.notes = ToKwxNotes(notes_);
    element.coursePoints = std::move(points);
    element.creator = ToKwxIfValid(creator_);
    return element;
}

} // namespace fdb
