#include "fdb/course/Course.h"

#include "fdb/course/Strings.h"
#include "fdb/stream/Record.h"
#include "geo/Geodesy.h"
#include "glo/Numeric.h"

#include <algorithm>
#include <utility>

namespace fdb {
namespace {

/// Documents of this one version may hold tracks whose distances start again at each lap.
constexpr std::uint16_t VersionWithFallingDistances = 108;
constexpr std::uint16_t FirstVersionWithCreator = 110;

/// A mean weighted by the time of each lap. Rates per minute (heart rate, cadence) are summed in minutes and power
/// in seconds: a sum in seconds would differ in its last bit, and a mean that lies on a half would round the other
/// way from the totals that other readers of the same laps show.
template <class T, int SecondsPerUnit>
class TimeWeightedMean_t {
public:
    void Add(const glo::Optional_t<T>& value, glo::TimeSpan_t time)
    {
        if (value) {
            seconds_ += time.GetSeconds();
            sum_ += Units(time.GetSeconds()) * *value;
        }
    }

    glo::Optional_t<T> Get() const
    {
        if (sum_ > 0 && Units(seconds_) > 0)
            return glo::Round<T>(sum_ / Units(seconds_));
        return {};
    }

private:
    static double Units(double seconds) { return SecondsPerUnit == 1 ? seconds : seconds / SecondsPerUnit; }

    double seconds_ = 0;
    double sum_ = 0;
};

/// The points whose distance falls, each with the one it should have.
///
/// A point is held against the previous one as mended, not as stored: in a track whose distances start again, as one
/// joined from laps does, every point after the drop lies below the last good distance, and holding each against
/// the stored values would mend only the first of them and leave the others falling still.
TimedPoints_t MendFallingDistances(const FitnessTrack_t& track)
{
    TimedPoints_t mended;
    glo::Optional_t<TrackPoint_t> previous;
    for (auto [time, point] : track) {
        if (!point.position)
            continue;
        if (previous && previous->distance && point.distance && *previous->distance > *point.distance) {
            point.distance =
                *previous->distance + static_cast<float>(geo::Distance(*previous->position, *point.position));
            mended.push_back({time, point});
        }
        previous = point;
    }
    return mended;
}

} // namespace

Course_t::Course_t(std::wstring name, Laps_t laps, glo::Optional_t<FitnessTrack_t> track, std::wstring notes,
                   Creator_t creator)
    : CreatorHolder_t(std::move(creator)), name_(std::move(name))
{
    SetNotes(std::move(notes));
    SetTrack(std::move(track));
    SetLaps(std::move(laps));
}

glo::AutoPtr_t<HistoryNode_t> Course_t::Clone() const
{
    return glo::MakeAuto<Course_t>(*this);
}

std::wstring Course_t::GetTypeName() const
{
    return win::ResourceString_t{strings::Course}.GetText();
}

void Course_t::SetLaps(Laps_t laps)
{
    laps_ = std::move(laps);
    ComputeTotals();
}

void Course_t::ComputeTotals()
{
    distance_ = 0;
    totalTime_ = {};
    maximumHeartRate_.Reset();
    TimeWeightedMean_t<std::uint8_t, 60> heartRate;
    TimeWeightedMean_t<std::uint8_t, 60> cadence;
    TimeWeightedMean_t<std::uint16_t, 1> power;
    for (const CourseLap_t& lap : laps_) {
        const CourseLapValues_t& values = lap.GetValues();
        distance_ += values.distance;
        totalTime_ += values.totalTime;
        maximumHeartRate_ = std::max(maximumHeartRate_, values.maximumHeartRate);
        heartRate.Add(values.averageHeartRate, values.totalTime);
        cadence.Add(values.cadence.ToOptional(), values.totalTime);
        power.Add(lap.GetAveragePower(), values.totalTime);
    }
    averageHeartRate_ = heartRate.Get();
    cadence_ = ftx::Cadence_t{cadence.Get()};
    averagePower_ = power.Get();
}

glo::Optional_t<double> Course_t::GetAverageSpeed() const
{
    if (totalTime_.GetSeconds() > 0)
        return distance_ / totalTime_.GetSeconds();
    return {};
}

void Course_t::SetTrack(glo::Optional_t<FitnessTrack_t> track)
{
    track_ = std::move(track);
    RepairTrackDistances();
}

void Course_t::RepairTrackDistances()
{
    if (!track_)
        return;
    for (const auto& [time, point] : MendFallingDistances(*track_))
        track_->ReplacePoint(time, point);
}

void Course_t::Read(doc::VersionedIstream_t& document)
{
    BeginRead(document);
    Course_t read;
    std::uint32_t lapCount = 0;
    ReadFields(document, read.name_, lapCount);
    CheckStream(document);
    for (std::uint32_t i = 0; i < lapCount; ++i)
        read.laps_.emplace_back().Read(document);
    ReadFields(document, read.track_, read.notes_);
    if (document.GetDataVersion() >= FirstVersionWithCreator)
        read.creator_.Read(document);
    CheckStream(document);

    if (document.GetDataVersion() == VersionWithFallingDistances)
        read.RepairTrackDistances();
    read.ComputeTotals();
    *this = std::move(read);
}

void Course_t::Write(doc::VersionedOstream_t& document) const
{
    BeginWrite(document, GetType());
    WriteFields(document, name_, glo::NarrowCast<std::uint32_t>(laps_.size()));
    for (const CourseLap_t& lap : laps_)
        lap.Write(document);
    WriteFields(document, track_, notes_, creator_);
}

} // namespace fdb
