#include "fdb/Exception.h"
#include "fdb/conversion/FitValues.h"
#include "fdb/track/FitnessTrack.h"
#include "fit/MessageParser.h"
#include "fit/Time.h"
#include "fit/codec/LittleEndian.h"
#include "fit/profile/Fields.h"
#include "ioa/UnitTime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace fdb {
namespace {

constexpr double CentimetresPerMetre = 100;
constexpr double MillimetresPerMetre = 1000;
constexpr double AltitudeStepsPerMetre = 5;
constexpr double LowestAltitude = -500;

/// The three bytes in which small devices pack a speed and the low bits of the distance, 12 bits each.
class CompressedMotion_t {
public:
    /// Fills in what the point does not have yet.
    void Unpack(glo::ByteView_t bytes, TrackPoint_t& point)
    {
        const auto bits = static_cast<std::uint32_t>(fit::LoadLittleEndian(bytes));
        if (bits == Absent)
            return;
        if (!point.speed)
            point.speed = static_cast<float>((bits & ValueMask) / CentimetresPerMetre);
        if (!point.distance) {
            distanceSteps_ += ((bits >> ValueBits) - distanceSteps_) & ValueMask;
            point.distance = static_cast<float>(distanceSteps_ / DistanceStepsPerMetre);
        }
    }

private:
    static constexpr std::uint32_t Absent = 0xFFFFFF;
    static constexpr int ValueBits = 12;
    static constexpr std::uint32_t ValueMask = (1 << ValueBits) - 1;
    static constexpr double DistanceStepsPerMetre = 16;

    std::uint32_t distanceSteps_ = 0;
};

/// Turns the records and timer events of a file into the sequence that BuildSegments takes.
class PointCollector_t {
public:
    PointCollector_t(const fit::MessageParser_t& parser, double timeOffset) : parser_(parser), timeOffset_(timeOffset)
    {
        // At most a point for each record and two for each pause.
        const std::size_t room = parser.GetPlaces(fit::MessageNumber_t::Record).size() +
                                 2 * parser.GetPlaces(fit::MessageNumber_t::Event).size();
        points_.reserve(room);

        for (const fit::Message_t& message : parser.GetMessages()) {
            if (message.number == fit::MessageNumber_t::Record)
                OnRecord(message);
            else if (message.number == fit::MessageNumber_t::Event)
                OnEvent(message);
        }
    }

    /// In time order: a record that comes after later ones takes its place among them. One whose time lies within a
    /// pause stays on the side of the pause where it came, before the stop if it came before it and after the
    /// restart if it came after it: put between the two ends of the pause, it would part them, and the pause would
    /// be lost, its time counted as moving time.
    TimedPoints_t TakePoints()
    {
        if (!isIndexed_)
            return std::move(points_);
        if (pauses_.empty()) {
            std::ranges::stable_sort(points_, {}, &TimedPoint_t::time);
            return std::move(points_);
        }
        std::ranges::sort(pauses_, {}, &Pause_t::stop);
        std::vector<std::pair<glo::Time_t, std::size_t>> order;
        order.reserve(points_.size());
        for (std::size_t index = 0; index < points_.size(); ++index)
            order.emplace_back(GetSortTime(index), index);
        std::ranges::stable_sort(order, {}, &std::pair<glo::Time_t, std::size_t>::first);
        TimedPoints_t sorted;
        sorted.reserve(points_.size());
        for (const auto& [time, index] : order)
            sorted.push_back(points_[index]);
        points_.clear();
        return sorted;
    }
    /// Whether every point has values and comes after the one before it, as in a recording without pauses: the
    /// points then form a segment as they stand, which spares a long track a pass over all of them.
    bool AreValuesInOrder() const { return areValuesInOrder_; }

private:
    void OnRecord(const fit::Message_t& record)
    {
        if (record.data.empty())
            throw InvalidFitData_t{L"Record message is invalid"};
        const glo::Time_t time = ToTime(record.GetRaw(fit::record::Timestamp), L"Record message has invalid timestamp");
        // A record earlier than those before it is kept as well, and takes its place in time: units that write
        // their records out of order would otherwise lose the start of the recording.
        TimedPoint_t point{time, {}};
        if (!ReadPoint(record, time, point.point))
            return;

        if (stopTime_ && *stopTime_ < time)
            pending_.push_back(point);
        else if (TrackPoint_t* earlier = FindFirstAt(time); earlier && !earlier->IsEmpty())
            earlier->Merge(point.point);
        else
            Append(point);
    }

    void OnEvent(const fit::Message_t& message)
    {
        if (message.data.empty())
            throw InvalidFitData_t{L"Event message is invalid"};
        const fit::Event_t event = message.GetRaw(fit::event::Event);
        if (event == fit::Event_t::PowerDown || event == fit::Event_t::PowerUp)
            stopTime_.Reset();
        if (event != fit::Event_t::Timer)
            return;

        const fit::EventType_t type = message.GetRaw(fit::event::EventType);
        const std::uint32_t timestamp = message.GetRaw(fit::event::Timestamp);
        if (type == fit::EventType_t::Stop || type == fit::EventType_t::StopAll)
            stopTime_ = ToTime(timestamp, L"Stop event has invalid timestamp");
        else if (type == fit::EventType_t::Start && stopTime_)
            Resume(ToTime(timestamp, L"Start event has invalid timestamp"));
    }

    void Resume(glo::Time_t start)
    {
        const glo::Time_t stop = *stopTime_;
        stopTime_.Reset();
        if (start < stop)
            return;
        pauses_.push_back({stop, start, points_.size()});
        Append({stop, {}});
        Append({start, {}});
        for (const TimedPoint_t& point : pending_) {
            if (point.time >= start)
                Append(point);
        }
        pending_.clear();
    }

    /// Fills in a point made empty, where it is to be kept, so that the values of each record are written once. False
    /// for a record whose position is not on the earth.
    bool ReadPoint(const fit::Message_t& record, glo::Time_t time, TrackPoint_t& point)
    {
        using namespace fit::record;

        // As GetFitPosition does, but with the fields known here, so that each comes down to one load and one
        // comparison instead of a walk over bytes whose count is looked up first: this is done for every record.
        if (const auto north = record.Get(PositionLat), east = record.Get(PositionLong); north && east) {
            try {
                // Made in its place: a position made aside and copied in is read back whole before its two halves
                // are stored, which holds up every record.
                point.position.Emplace(*north, *east);
            } catch (const glo::OutOfRange_t&) {
                return false;
            }
        }
        point.cadenceSensor = GetSensor(time);
        point.heartRate = record.Get(HeartRate);
        point.cadence = ftx::Cadence_t{record.Get(Cadence)};
        point.power = record.Get(Power);
        if (const auto altitude = record.Get(Altitude))
            point.altitude = *altitude / AltitudeStepsPerMetre + LowestAltitude;
        if (const auto temperature = record.Get(Temperature))
            point.temperature = *temperature;
        if (const auto distance = record.Get(Distance))
            point.distance = static_cast<float>(*distance / CentimetresPerMetre);
        if (const auto speed = record.Get(Speed))
            point.speed = static_cast<float>(*speed / MillimetresPerMetre);
        motion_.Unpack(record.GetBytes(CompressedSpeedDistance), point);
        return true;
    }

    /// As GetSourceSensorType, which depends on the sources and the sport in force alone: those stay the same over
    /// long stretches of a recording, so that most records take the sensor of the one before.
    SourceSensorType_t GetSensor(glo::Time_t time)
    {
        const fit::SourceDeviceTypes_t& sources = parser_.GetSourceDeviceTypes(time);
        const ftx::Sport_t sport = parser_.GetSessionSport(timeOffset_, time);
        if (&sources != sensorSources_ || sport != sensorSport_) {
            sensorSources_ = &sources;
            sensorSport_ = sport;
            sensor_ = GetSourceSensorType(sources, sport);
        }
        return sensor_;
    }

    glo::Time_t ToTime(std::uint32_t timestamp, std::wstring_view complaint) const
    {
        const auto time = fit::ToTime(timestamp, timeOffset_);
        if (!time)
            throw InvalidFitData_t{complaint};
        return *time;
    }

    /// Where the first point of each second is. Records come in time order but for those kept over a pause and those
    /// of units that write them out of order.
    struct FirstAt_t {
        std::int32_t second;
        std::size_t index;
    };

    static std::int32_t GetSecond(const TimedPoint_t& point) { return point.time.GetSeconds(); }

    std::vector<FirstAt_t>::iterator FindSecond(std::int32_t second)
    {
        return std::ranges::lower_bound(firstIndexBySecond_, second, {}, &FirstAt_t::second);
    }

    TrackPoint_t* FindFirstAt(glo::Time_t time)
    {
        const std::int32_t second = time.GetSeconds();
        if (!isIndexed_) {
            if (points_.empty() || GetSecond(points_.back()) < second)
                return nullptr;
            const auto found = std::ranges::lower_bound(points_, second, {}, &GetSecond);
            return found != points_.end() && GetSecond(*found) == second ? &found->point : nullptr;
        }
        if (firstIndexBySecond_.empty() || firstIndexBySecond_.back().second < second)
            return nullptr;
        const auto found = FindSecond(second);
        return found != firstIndexBySecond_.end() && found->second == second ? &points_[found->index].point : nullptr;
    }

    void Append(const TimedPoint_t& point)
    {
        areValuesInOrder_ =
            areValuesInOrder_ && !point.point.IsEmpty() && (points_.empty() || points_.back().time < point.time);
        const std::int32_t second = point.time.GetSeconds();
        if (!isIndexed_) {
            if (points_.empty() || GetSecond(points_.back()) < second) {
                points_.push_back(point);
                return;
            }
            Index();
        }
        if (firstIndexBySecond_.empty() || firstIndexBySecond_.back().second < second) {
            firstIndexBySecond_.push_back({second, points_.size()});
        } else if (const auto place = FindSecond(second); place->second != second) {
            firstIndexBySecond_.insert(place, {second, points_.size()});
        }
        points_.push_back(point);
    }

    void Index()
    {
        firstIndexBySecond_.reserve(points_.capacity());
        for (std::size_t index = 0; index < points_.size(); ++index)
            firstIndexBySecond_.push_back({GetSecond(points_[index]), index});
        isIndexed_ = true;
    }

    /// A pause that the collected points mark, and where its stop's mark was put among them.
    struct Pause_t {
        glo::Time_t stop;
        glo::Time_t start;
        std::size_t stopMark;
    };

    /// The time by which the point at `index` is sorted: its own, or for a record within a pause, its ends
    /// included, the end of the pause on the side where it came. The pauses are in the order of their stops.
    glo::Time_t GetSortTime(std::size_t index) const
    {
        const TimedPoint_t& point = points_[index];
        if (point.point.IsEmpty())
            return point.time;
        const auto after = std::ranges::upper_bound(pauses_, point.time, std::less{}, &Pause_t::stop);
        if (after == pauses_.begin())
            return point.time;
        const Pause_t& pause = *std::prev(after);
        if (pause.start < point.time)
            return point.time;
        return index < pause.stopMark ? pause.stop : pause.start;
    }

    const fit::MessageParser_t& parser_;
    const double timeOffset_;
    TimedPoints_t points_;
    bool areValuesInOrder_ = true;
    /// Made once the points are no longer in strict time order. Until then each point has a second of its own and is
    /// found among the points themselves, which spares a long recording a list as long beside them.
    std::vector<FirstAt_t> firstIndexBySecond_;
    bool isIndexed_ = false;
    /// Present while the timer stands.
    glo::Optional_t<glo::Time_t> stopTime_;
    /// Recorded after the stop. Those from the restart on count: a device may write them before its start event.
    TimedPoints_t pending_;
    std::vector<Pause_t> pauses_;
    CompressedMotion_t motion_;
    /// What GetSensor found last, and for what.
    const fit::SourceDeviceTypes_t* sensorSources_ = nullptr;
    ftx::Sport_t sensorSport_{};
    SourceSensorType_t sensor_{};
};

fit::Message_t MakeTimerEvent(fit::EventType_t type, glo::Time_t time)
{
    fit::Message_t event{fit::MessageNumber_t::Event};
    event.Set(fit::event::Timestamp, ioa::ToUnitTime(time))
        .Set(fit::event::Event, fit::Event_t::Timer)
        .Set(fit::event::EventType, type);
    return event;
}

} // namespace

FitnessTrack_t::FitnessTrack_t(const fit::MessageParser_t& parser, double timeOffset)
{
    PointCollector_t collector{parser, timeOffset};
    if (collector.AreValuesInOrder())
        AppendSegment(Segment_t::FromOrdered(collector.TakePoints()));
    else
        BuildSegments(collector.TakePoints());
}

fit::Message_t TrackPoint_t::ToFitRecord(glo::Time_t time) const
{
    using namespace fit::record;

    fit::Message_t record{fit::MessageNumber_t::Record};
    record.Set(Timestamp, ioa::ToUnitTime(time));
    record.SetOptional(HeartRate, heartRate).SetOptional(Cadence, cadence.ToOptional()).SetOptional(Power, power);
    if (position)
        record.Set(PositionLat, position->GetLatitude()).Set(PositionLong, position->GetLongitude());
    if (distance)
        SetIfItFits(record, Distance, *distance * CentimetresPerMetre);
    if (altitude)
        SetIfItFits(record, Altitude, (*altitude - LowestAltitude) * AltitudeStepsPerMetre);
    if (speed)
        SetIfItFits(record, Speed, *speed * MillimetresPerMetre);
    if (temperature)
        SetIfItFits(record, Temperature, std::trunc(*temperature));
    return record;
}

std::vector<fit::Message_t> FitnessTrack_t::ToFit() const
{
    std::vector<fit::Message_t> messages;
    for (const Segment_t& segment : segments_) {
        messages.push_back(MakeTimerEvent(fit::EventType_t::Start, segment.GetFirst().time));
        for (const auto& [time, point] : segment) {
            if (!point.IsEmpty())
                messages.push_back(point.ToFitRecord(time));
        }
        const bool isLast = &segment == &segments_.back();
        messages.push_back(
            MakeTimerEvent(isLast ? fit::EventType_t::StopAll : fit::EventType_t::Stop, segment.GetLast().time));
    }
    return messages;
}

} // namespace fdb
