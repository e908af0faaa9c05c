#include "fdb/conversion/FitValues.h"

#include "fit/profile/Fields.h"

namespace fdb {
namespace {

// Single precision on purpose: a file imported again must give the very values that are stored already.
constexpr float MetresPerCentimetre = 0.01F;
constexpr float MetresPerMillimetre = 0.001F;

constexpr double MillisecondsPerSecond = 1000;

glo::Optional_t<SourceSensorType_t> ClassifySource(fit::DataKind_t data, fit::DeviceType_t device)
{
    using enum fit::DeviceType_t;
    if (device == StrideSpeedDistance)
        return SourceSensorType_t::Footpod;
    if (device == BikePower || device == BikeSpeedCadence ||
        (device == BikeCadence && data != fit::DataKind_t::Distance) ||
        (device == BikeSpeed && data != fit::DataKind_t::Cadence))
        return SourceSensorType_t::Bike;
    return {};
}

template <class Raw>
glo::Optional_t<float> Scale(const glo::Optional_t<Raw>& raw, float factor)
{
    if (!raw)
        return {};
    return static_cast<float>(static_cast<double>(*raw) * factor);
}

} // namespace

glo::Optional_t<geo::Position_t> GetFitPosition(const fit::Message_t& message,
                                                const fit::Field_t<std::int32_t>& latitude,
                                                const fit::Field_t<std::int32_t>& longitude)
{
    const auto north = message.Get(latitude);
    const auto east = message.Get(longitude);
    if (!north || !east)
        return {};
    return geo::Position_t{*north, *east};
}

glo::Optional_t<float> GetFitDistance(const fit::Message_t& message, const fit::Field_t<std::uint32_t>& field)
{
    return Scale(message.Get(field), MetresPerCentimetre);
}

glo::Optional_t<float> GetFitSpeed(const fit::Message_t& message, const fit::Field_t<std::uint16_t>& field)
{
    return Scale(message.Get(field), MetresPerMillimetre);
}

glo::Optional_t<glo::TimeSpan_t> GetFitDuration(const fit::Message_t& message, const fit::Field_t<std::uint32_t>& field)
{
    const auto milliseconds = message.Get(field);
    if (!milliseconds)
        return {};
    // Divided rather than multiplied by a thousandth: the quotient is the nearest double to the milliseconds given,
    // where the product can end a step off (123.457 s comes out as 123.45700000000001), and the laps already
    // stored were read this way, so a file imported again matches them.
    return glo::TimeSpan_t{*milliseconds / MillisecondsPerSecond};
}

ftx::Intensity_t GetFitLapIntensity(const fit::Message_t& lap)
{
    // A lap that gives no intensity, or the invalid one, is taken as active: most files leave the field out, and
    // every lap of such a file would otherwise be shown as a rest. Rest, warm-up and cool-down are resting.
    const bool active = lap.Get(fit::lap::Intensity).GetOr(fit::Intensity_t::Active) == fit::Intensity_t::Active;
    return active ? ftx::Intensity_t::Active : ftx::Intensity_t::Resting;
}

SourceSensorType_t GetSourceSensorType(const fit::SourceDeviceTypes_t& sources,
                                       const glo::Optional_t<ftx::Sport_t>& sport)
{
    for (const auto data : {fit::DataKind_t::Cadence, fit::DataKind_t::Distance, fit::DataKind_t::Speed}) {
        const auto source = sources.find(data);
        if (source == sources.end())
            continue;
        if (const auto sensor = ClassifySource(data, source->second))
            return *sensor;
    }
    return sport == ftx::Sport_t::Biking ? SourceSensorType_t::Bike : SourceSensorType_t::Footpod;
}

SourceSensorType_t GetSourceSensorType(const fit::MessageParser_t& parser, double timeOffset, glo::Time_t time)
{
    return GetSourceSensorType(parser.GetSourceDeviceTypes(time), parser.GetSessionSport(timeOffset, time));
}

} // namespace fdb
