#pragma once

#include "fdb/activity/AbstractLap.h"

#include <cstdint>
#include <string>

namespace fdb {

/// The values of a lap that the device record and the basic KWX element have no room for.
struct LapExtensionValues_t {
    glo::Optional_t<float> averageSpeed{}; ///< Metres per second.
    ftx::Cadence_t maximumBikeCadence{};
    ftx::Cadence_t averageRunCadence{};
    ftx::Cadence_t maximumRunCadence{};
    glo::Optional_t<std::uint16_t> steps{};
    glo::Optional_t<std::uint16_t> averagePower{}; ///< Watts.
    glo::Optional_t<std::uint16_t> maximumPower{}; ///< Watts.

    bool operator==(const LapExtensionValues_t&) const = default;
};

/// One section of an activity. The cadence of its device record is the bike cadence.
class Lap_t final : public AbstractLap_t {
public:
    Lap_t() = default;
    Lap_t(const ftx::Lap_t& values, std::int32_t lapNumber, glo::Optional_t<FitnessTrack_t> track = {},
          const LapExtensionValues_t& extension = {});
    Lap_t(const ko2::ActivityLap_t& element, std::int32_t lapNumber);

    /// From a lap message of the parser's file, with the part of the file's track from `start`, or from `trackStart`
    /// when given, to `end`. Throws glo::OutOfRange_t for a latitude beyond a pole.
    Lap_t(const fit::Message_t& lap, glo::Time_t start, glo::Time_t end, const FitnessTrack_t& wholeTrack,
          double timeOffset, const fit::MessageParser_t& parser, glo::Optional_t<glo::Time_t> trackStart = {});

    glo::AutoPtr_t<HistoryNode_t> Clone() const override;
    NodeType_t GetType() const override { return NodeType_t::Lap; }
    std::wstring GetTypeName() const override;
    /// "Lap 3 - 14:05:09"
    std::wstring GetName() const override;

    /// These two give the bike cadence when there is one, else the running cadence.
    ftx::Cadence_t GetCadence() const override;
    ftx::Cadence_t GetMaximumCadence() const;

    ftx::Cadence_t GetBikeCadence() const { return values_.cadence; }
    ftx::Cadence_t GetMaximumBikeCadence() const { return extension_.maximumBikeCadence; }
    ftx::Cadence_t GetAverageRunCadence() const { return extension_.averageRunCadence; }
    ftx::Cadence_t GetMaximumRunCadence() const { return extension_.maximumRunCadence; }
    glo::Optional_t<float> GetAverageSpeed() const { return extension_.averageSpeed; }
    glo::Optional_t<std::uint16_t> GetSteps() const { return extension_.steps; }
    glo::Optional_t<std::uint16_t> GetAveragePower() const override { return extension_.averagePower; }
    /// A lap without one takes it from its track, and keeps it from then on.
    glo::Optional_t<std::uint16_t> GetMaximumPower() const override;

    ko2::ActivityLap_t ToKwx() const override;
    void Read(doc::VersionedIstream_t& document) override;
    void Write(doc::VersionedOstream_t& document) const override;

private:
    mutable LapExtensionValues_t extension_; ///< Mutable for GetMaximumPower.
};

/// Each from the newer extension of the element, or else from the older.
LapExtensionValues_t GetLapExtensionValues(const ko2::ActivityLap_t& element);

} // namespace fdb
