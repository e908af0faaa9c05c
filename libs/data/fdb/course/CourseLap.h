#pragma once

#include "fdb/Forward.h"
#include "fdb_records/CourseLapValues.h"
#include "glo/Optional.h"
#include "ko2/Forward.h"

#include <cstdint>
#include <string>

namespace xml {
struct Extensions_t;
}

namespace fdb {

class AbstractLap_t;
class FitnessTrack_t;

/// One leg of a course, with the totals of the effort that the course was made from.
/// It keeps no start time and no notes: its stored record holds its number in their place, and its text is made
/// from that number.
class CourseLap_t {
public:
    CourseLap_t() = default;
    CourseLap_t(std::int32_t lapNumber, const CourseLapValues_t& values,
                glo::Optional_t<std::uint16_t> averagePower = {});
    /// Throws glo::OutOfRange_t for a latitude beyond a pole.
    CourseLap_t(std::int32_t lapNumber, const ko2::CourseLap_t& element);
    /// From a lap message of the parser's file, with the altitudes of its ends taken from the course's track.
    /// `placeInFile`, from 1, numbers a lap that has no index. It has no text. Throws InvalidFitData_t.
    CourseLap_t(const fit::Message_t& message, std::int32_t placeInFile, const glo::Optional_t<FitnessTrack_t>& track,
                double timeOffset, const fit::MessageParser_t& parser);

    /// Its place in the course, from 1.
    std::int32_t GetLapNumber() const { return lapNumber_; }
    const CourseLapValues_t& GetValues() const { return values_; }
    /// Watts.
    glo::Optional_t<std::uint16_t> GetAveragePower() const { return averagePower_; }

    /// What lists show: "Course Lap - 3". It is not stored, and the user cannot change it.
    const std::wstring& GetText() const { return text_; }
    /// Takes a text and keeps none: the text is made from the lap's number, and lists that offer to rename a lap
    /// leave it as it was.
    void SetText(const std::wstring& /*text*/) {}
    void SetDefaultText();

    ko2::CourseLap_t ToKwx() const;
    /// Without altitudes and power. The lap must have a number.
    fit::Message_t ToFit() const;

    /// Unlike a node, a course lap reads its own tag.
    void Read(doc::VersionedIstream_t& document);
    void Write(doc::VersionedOstream_t& document) const;

    bool operator==(const CourseLap_t&) const = default;

private:
    std::int32_t lapNumber_ = 0;
    CourseLapValues_t values_;
    glo::Optional_t<std::uint16_t> averagePower_;
    std::wstring text_;
};

/// What a course keeps of an activity's lap. A lap that knows neither of its ends gets both from its track.
CourseLapValues_t MakeCourseLapPositions(const AbstractLap_t& lap);

/// The average power of a lap's element: that of the first course extension among its extensions, absent when
/// there is none or it gives none.
glo::Optional_t<std::uint16_t> GetCourseLapAvgWatts(const glo::Optional_t<xml::Extensions_t>& extensions);

} // namespace fdb
