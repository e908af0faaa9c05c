#include "fdb/profile/BikeData.h"

#include "fit/Message.h"
#include "fit/profile/Fields.h"
#include "glo/Numeric.h"

namespace fdb {
namespace {

namespace field = fit::bike_profile;

constexpr double CentimetersPerMeter = 100;
constexpr double TenthsPerKilogram = 10;

bool IsOn(const fit::Message_t& message, const fit::Field_t<fit::Switch_t>& flag)
{
    return message.GetRaw(flag) == fit::Switch_t::On;
}

fit::Switch_t ToSwitch(bool isOn)
{
    return isOn ? fit::Switch_t::On : fit::Switch_t::Off;
}

const fit::Field_t<std::uint16_t>& GetSizeField(const WheelData_t& wheel)
{
    return wheel.isAutomatic ? field::AutoWheelSize : field::CustomWheelSize;
}

} // namespace

BikeData_t BikeData_t::FromFit(const fit::Message_t& message)
{
    BikeData_t bike{.name = message.GetText(field::Name),
                    .odometer = message.Get(field::Odometer).GetOr(0) / CentimetersPerMeter,
                    .weight = message.Get(field::BikeWeight).GetOr(0) / TenthsPerKilogram,
                    .wheel = {.isAutomatic = IsOn(message, field::AutoWheelCalibration)},
                    .hasCadenceSensor = IsOn(message, field::SpeedCadenceEnabled),
                    .hasPowerSensor = IsOn(message, field::PowerEnabled)};
    bike.wheel.size = message.Get(GetSizeField(bike.wheel)).GetOr(0);
    return bike;
}

fit::Message_t BikeData_t::ToFit() const
{
    // A value too large for its field goes as the field's largest, which FIT reads as no value, where its low bits
    // alone would give a unit a size, an odometer or a weight that looks sound and is wrong: a wheel of 70,000 mm
    // would ride as one of 4,464 mm. A long name ends, likewise, before the character that its 16 bytes cannot hold
    // whole.
    return fit::Message_t{fit::MessageNumber_t::BikeProfile}
        .SetText(field::Name, name, fit::Terminator_t::Optional)
        .Set(field::Odometer, glo::Round<std::uint32_t>(odometer * CentimetersPerMeter))
        .Set(field::BikeWeight, glo::Round<std::uint16_t>(weight * TenthsPerKilogram))
        .Set(field::AutoWheelCalibration, ToSwitch(wheel.isAutomatic))
        .Set(GetSizeField(wheel), glo::Round<std::uint16_t>(wheel.size))
        .Set(field::SpeedCadenceEnabled, ToSwitch(hasCadenceSensor))
        .Set(field::PowerEnabled, ToSwitch(hasPowerSensor));
}

void BikeProfileActivityData_t::AppendFitMessages(std::vector<fit::Message_t>& messages) const
{
    std::uint16_t index = 0;
    for (const BikeData_t& bike : bikes)
        messages.push_back(bike.ToFit().Set(field::MessageIndex, index++));
}

} // namespace fdb
