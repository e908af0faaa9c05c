/*
 * Keeps the totals that laps and transitions share, with an optional track behind them that
 * supplies climbs, pauses and missing totals. ReadTotals and WriteTotals go through the same run
 * of fields in the same order, so a change to one needs the same change in the other. Reading
 * allows for older versions, while writing has one layout, with the maxima in it.
 */
#include "fdb/activity/AbstractLap.h"

#include "fdb/stream/Record.h"
#include "glo/Exception.h"

#include <cmath>

namespace fdb {
namespace {

constexpr std::uint16_t MaximaSince = 103;
constexpr double NegligibleSeconds = 0.0001;

} // namespace

AbstractLap_t::AbstractLap_t(const ftx::Lap_t& values, std::int32_t lapNumber, glo::Optional_t<FitnessTrack_t> track)
    : values_(values), track_(std::move(track)), lapNumber_(lapNumber)
{
    FillTotalsFromTrack();
}

glo::Optional_t<double> AbstractLap_t::GetTotalAscent() const
{
    return track_ ? track_->GetTotalAscent() : std::nullopt;
}

glo::Optional_t<double> AbstractLap_t::GetTotalDescent() const
{
    return track_ ? track_->GetTotalDescent() : std::nullopt;
}

glo::Optional_t<glo::Time_t> AbstractLap_t::GetEndTime() const
{
    // The timer is rounded up before the pauses are added: 61.2 s of running and 10 s of pauses
    // end 72 s after the start.
    const glo::TimeSpan_t timerTime{std::ceil(values_.totalTime.GetSeconds())};
    try {
        return values_.startTime + timerTime + (track_ ? track_->GetPauseTime() : glo::TimeSpan_t{});
    } catch (const glo::OutOfRange_t&) {
        return {};
    }
}

ftx::Lap_t AbstractLap_t::ToDevice() const
{
    ftx::Lap_t values = values_;
    // This relies on the order of the enumerators: those after HeartRate are replaced. Only the
    // copy changes, so the lap keeps its own trigger.
    if (values.triggerMethod > TriggerMethod_t::HeartRate)
        values.triggerMethod = TriggerMethod_t::Manual;
    return values;
}

void AbstractLap_t::ReadTotals(doc::VersionedIstream_t& document)
{
    ReadFields(document, values_.startTime, values_.totalTime);
    ReadPlace(document, values_.beginPosition, values_.beginAltitude);
    ReadPlace(document, values_.endPosition, values_.endAltitude);
    ReadFields(document, values_.distance, values_.calories, values_.averageHeartRate);
    // The intensity is checked as it is read, before the maxima after it: a record that is out of range here and cut
    // short later is refused either way, and the message names the first of its faults.
    values_.intensity = ReadEnum(document, ftx::Intensity_t::Resting);
    // A record of version 102 ends this run of fields at the intensity. Reading maxima from it
    // would consume the fields that follow.
    if (document.GetDataVersion() >= MaximaSince)
        ReadFields(document, values_.maximumSpeed, values_.maximumHeartRate);
    CheckStream(document);
}

void AbstractLap_t::WriteTotals(doc::VersionedOstream_t& document) const
{
    WriteFields(document, values_.startTime, values_.totalTime);
    WritePlace(document, values_.beginPosition, values_.beginAltitude);
    WritePlace(document, values_.endPosition, values_.endAltitude);
    WriteFields(document, values_.distance, values_.calories, values_.averageHeartRate, values_.intensity,
                values_.maximumSpeed, values_.maximumHeartRate);
}

void AbstractLap_t::FillTotalsFromTrack()
{
    // Both totals must be missing. A lap of 0 m and 30 s, such as one spent standing still, keeps
    // its values, while one of 0 m and 0.00005 s takes both from the track.
    if (track_ && values_.distance == 0 && std::abs(values_.totalTime.GetSeconds()) < NegligibleSeconds) {
        values_.distance = static_cast<float>(track_->GetDistance());
        values_.totalTime = track_->GetTotalTime();
    }
}

} // namespace fdb
