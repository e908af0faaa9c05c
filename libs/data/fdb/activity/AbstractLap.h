#pragma once

#include "fdb/history/HistoryNode.h"
#include "fdb/track/FitnessTrack.h"
#include "ftx/Lap.h"
#include "ko2/Forward.h"

#include <cstdint>
#include <utility>

namespace fdb {

/// What the laps of an activity and the transitions of a multisport session have in common.
class AbstractLap_t : public HistoryNode_t {
public:
    using TriggerMethod_t = ftx::Lap_t::TriggerMethod_t;

    double GetDistance() const override { return values_.distance; }
    /// The time that the timer ran, without pauses.
    glo::TimeSpan_t GetTotalTime() const override { return values_.totalTime; }
    std::uint16_t GetCalories() const override { return values_.calories; }
    glo::Optional_t<std::uint16_t> GetFatCalories() const override { return values_.fatCalories; }
    glo::Optional_t<double> GetTotalAscent() const override;
    glo::Optional_t<double> GetTotalDescent() const override;
    glo::Optional_t<std::uint8_t> GetAverageHeartRate() const override { return values_.averageHeartRate; }
    glo::Optional_t<std::uint8_t> GetMaximumHeartRate() const override { return values_.maximumHeartRate; }
    ftx::Cadence_t GetCadence() const override { return values_.cadence; }
    glo::Optional_t<float> GetMaximumSpeed() const override { return values_.maximumSpeed; }
    ftx::Intensity_t GetIntensity() const { return values_.intensity; }
    TriggerMethod_t GetTriggerMethod() const { return values_.triggerMethod; }

    void SetDistance(float metres) { values_.distance = metres; }
    void SetTotalTime(glo::TimeSpan_t time) { values_.totalTime = time; }

    glo::Optional_t<glo::Time_t> GetStartTime() const override { return values_.startTime; }
    /// The start, plus the total time rounded up, plus the pauses of the track. Absent when that is no valid time.
    glo::Optional_t<glo::Time_t> GetEndTime() const;
    bool IsBefore(const HistoryNode_t& other) const override { return StartsBefore(other); }

    const glo::Optional_t<FitnessTrack_t>& GetTrack() const override { return track_; }
    void SetTrack(glo::Optional_t<FitnessTrack_t> track) override { track_ = std::move(track); }

    /// Its place in the activity, from 1. A lap's index and its number are one value, so this one setter serves both.
    std::int32_t GetLapNumber() const { return lapNumber_; }
    void SetLapNumber(std::int32_t number) { lapNumber_ = number; }

    /// The triggers that only FIT files know become "manual", here and in ToKwx.
    ftx::Lap_t ToDevice() const;
    /// Leaves track, notes and number as they are.
    void FromDevice(const ftx::Lap_t& values) { values_ = values; }

    virtual ko2::ActivityLap_t ToKwx() const;

protected:
    AbstractLap_t() = default;
    /// A lap that has neither distance nor time takes both from its track, here and from an element.
    AbstractLap_t(const ftx::Lap_t& values, std::int32_t lapNumber, glo::Optional_t<FitnessTrack_t> track);
    AbstractLap_t(const ko2::ActivityLap_t& element, std::int32_t lapNumber);

    /// Takes the points from `from` to `end`, if there are any at all, and from them the altitudes of its positions.
    void TakePartOf(const FitnessTrack_t& wholeTrack, glo::Time_t from, glo::Time_t end);

    /// The run of fields, from the start time to the maximum heart rate, that both kinds of record have.
    void ReadTotals(doc::VersionedIstream_t& document);
    void WriteTotals(doc::VersionedOstream_t& document) const;

    ftx::Lap_t values_;
    glo::Optional_t<FitnessTrack_t> track_;
    std::int32_t lapNumber_ = 0;

private:
    void FillTotalsFromTrack();
};

/// The totals of a lap element. It has no positions.
ftx::Lap_t DeviceLapFromKwx(const ko2::ActivityLap_t& element);

} // namespace fdb
