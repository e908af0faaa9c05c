#pragma once

#include "fdb/course/CourseLap.h"
#include "fdb/creator/Creator.h"
#include "fdb/history/HistoryNode.h"
#include "fdb/track/FitnessTrack.h"
#include "glo/Utf16Order.h"
#include "ko2/Forward.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fdb {

/// A named route to follow with a device: a track, divided into laps. Its points are kept beside it (CourseEntry_t).
/// Its totals always follow from its laps, never from its track.
class Course_t final : public HistoryNode_t, public CreatorHolder_t {
public:
    using Laps_t = std::vector<CourseLap_t>;

    Course_t() = default;
    /// Repairs the distances of the track, as SetTrack does.
    Course_t(std::wstring name, Laps_t laps, glo::Optional_t<FitnessTrack_t> track, std::wstring notes,
             Creator_t creator);
    /// Throws glo::OutOfRange_t for a latitude beyond a pole.
    explicit Course_t(const ko2::Course_t& element);
    /// From a FIT course file; laps that make no sense are left out. For `timeOffset` see fit::ToTime.
    /// Throws InvalidFitData_t, also for a course without a name.
    Course_t(const fit::MessageParser_t& parser, const std::wstring& deviceName, double timeOffset = 0);

    glo::AutoPtr_t<HistoryNode_t> Clone() const override;
    NodeType_t GetType() const override { return NodeType_t::Course; }
    std::wstring GetTypeName() const override;

    std::wstring GetName() const override { return name_; }
    void SetName(const std::wstring& name) override { name_ = name; }
    /// By the UTF-16 code units of the names, the order in which units and files list courses: case matters and the
    /// language does not, and a character beyond U+FFFF sorts before those from U+E000 to U+FFFF.
    bool IsBefore(const HistoryNode_t& other) const override { return glo::Utf16Less(name_, other.GetName()); }

    const Laps_t& GetLaps() const { return laps_; }
    void SetLaps(Laps_t laps);

    // Averages are weighted by the time of each lap that has the value.
    double GetDistance() const override { return distance_; }
    glo::TimeSpan_t GetTotalTime() const override { return totalTime_; }
    glo::Optional_t<std::uint8_t> GetAverageHeartRate() const override { return averageHeartRate_; }
    glo::Optional_t<std::uint8_t> GetMaximumHeartRate() const override { return maximumHeartRate_; }
    ftx::Cadence_t GetCadence() const override { return cadence_; }
    glo::Optional_t<std::uint16_t> GetAveragePower() const override { return averagePower_; }
    /// Metres per second; absent for a course that takes no time.
    glo::Optional_t<double> GetAverageSpeed() const;

    const glo::Optional_t<FitnessTrack_t>& GetTrack() const override { return track_; }
    /// Repairs its distances.
    void SetTrack(glo::Optional_t<FitnessTrack_t> track) override;
    /// Where the distance falls from one positioned point to the next, as in a track joined from several, it goes on
    /// by the way between the two instead.
    void RepairTrackDistances();

    /// The laps, and the name cut to what the schema allows. Throws glo::OutOfRange_t for an empty name.
    ko2::Course_t ToKwxHeader() const;
    /// All of it, with those points; a creator that the schema cannot hold is left out.
    ko2::Course_t ToKwx(std::vector<ko2::CoursePoint_t> points) const;
    /// A course file up to its points. Throws glo::OutOfRange_t for a time before the devices' epoch.
    void AppendFitMessages(std::vector<fit::Message_t>& messages) const;

    void Read(doc::VersionedIstream_t& document) override;
    void Write(doc::VersionedOstream_t& document) const override;

private:
    void ComputeTotals();
    void AddFitLap(const fit::Message_t& message, std::int32_t placeInFile, double timeOffset,
                   const fit::MessageParser_t& parser);

    std::wstring name_;
    Laps_t laps_;
    glo::Optional_t<FitnessTrack_t> track_;

    double distance_ = 0;
    glo::TimeSpan_t totalTime_;
    glo::Optional_t<std::uint8_t> averageHeartRate_;
    glo::Optional_t<std::uint8_t> maximumHeartRate_;
    ftx::Cadence_t cadence_;
    glo::Optional_t<std::uint16_t> averagePower_;
};

} // namespace fdb
