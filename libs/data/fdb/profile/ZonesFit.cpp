#include "fdb/profile/Zones.h"

#include "fit/Message.h"
#include "fit/profile/Fields.h"
#include "glo/Numeric.h"

namespace fdb {
namespace {

/// The message of each boundary gets its index here, and its value from `fill(message, boundary)`.
void AppendBoundaries(std::vector<fit::Message_t>& messages, const auto& boundaries,
                      const fit::Field_t<std::uint16_t>& indexField, auto fill)
{
    std::uint16_t index = 0;
    for (const auto& boundary : boundaries)
        fill(messages.emplace_back(indexField.message).Set(indexField, index++), boundary);
}

} // namespace

void HeartRateZones_t::AppendFitMessages(std::vector<fit::Message_t>& messages) const
{
    AppendBoundaries(messages, GetBoundaries(), fit::hr_zone::MessageIndex,
                     [](fit::Message_t& message, std::uint8_t beats) { message.Set(fit::hr_zone::HighBpm, beats); });
}

void SpeedZones_t::AppendFitMessages(std::vector<fit::Message_t>& messages) const
{
    AppendBoundaries(
        messages, GetBoundaries(), fit::speed_zone::MessageIndex,
        [](fit::Message_t& message, const SpeedBoundary_t& boundary) {
            // A name longer than the field's 16 bytes ends before the character that would not fit whole: its first
            // bytes alone would leave the unit a name that is not text. A speed past what the 16 bits hold stays at
            // their top, FIT's invalid value, so that the unit takes the zone as unknown rather than as the slow
            // speed that the low bits would give.
            message.Set(fit::speed_zone::HighValue, glo::Round<std::uint16_t>(boundary.GetMillimetersPerSecond()))
                .SetText(fit::speed_zone::Name, boundary.name, fit::Terminator_t::Optional);
        });
}

bool SpeedZones_t::SetFromFitMessage(const fit::Message_t& message)
{
    const auto index = message.Get(fit::speed_zone::MessageIndex);
    const auto millimetersPerSecond = message.Get(fit::speed_zone::HighValue);
    if (!index || !millimetersPerSecond)
        return false;
    SetBoundary(*index, {static_cast<float>(*millimetersPerSecond / 1000.0), message.GetText(fit::speed_zone::Name)});
    return true;
}

void PowerZones_t::AppendFitMessages(std::vector<fit::Message_t>& messages) const
{
    AppendBoundaries(
        messages, GetBoundaries(), fit::power_zone::MessageIndex,
        [](fit::Message_t& message, std::uint16_t watts) { message.Set(fit::power_zone::HighValue, watts); });
}

bool PowerZones_t::SetFromFitMessage(const fit::Message_t& message)
{
    const auto index = message.Get(fit::power_zone::MessageIndex);
    const auto watts = message.Get(fit::power_zone::HighValue);
    if (!index || !watts)
        return false;
    SetBoundary(*index, *watts);
    return true;
}

} // namespace fdb
