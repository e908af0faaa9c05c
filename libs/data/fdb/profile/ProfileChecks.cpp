/*
 * Holds the heart rates, zones and power ranges of a profile against each other and turns a broken
 * rule into a text for the user. A check returns an enum value, and its ErrorText partner runs
 * that same check and looks up the message, so the two cannot disagree. Where several rules are
 * broken at once, the order of the tests decides which one is told. No state is kept between
 * calls, so they may come in any order. Ranges in percent are converted to watts before they meet
 * the power limits.
 */
#include "fdb/profile/ProfileChecks.h"

#include "fdb/profile/Strings.h"
#include "glo/Assert.h"
#include "glo/Numeric.h"
#include "glo/win/ResourceString.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace fdb {
namespace {

// Works for heart-rate, speed and power zones alike, as it needs no more than `low` and `high`.
template <class Zone>
ZonesCheck_t CheckOrder(std::span<const Zone> zones)
{
    // The dialogs always pass their full lists. An empty one has no last zone to read, so it fails an assertion
    // rather than being read past its end.
    glo::Assert(!zones.empty());
    // Equal low ends count as sorted: lows of 100, 120, 120 pass, while 100, 130, 120 overlap. The
    // last zone has no successor to bound it, so its own high end is compared with its low end.
    const bool rises = std::ranges::is_sorted(zones, {}, &Zone::low) && !(zones.back().high < zones.back().low);
    return rises ? ZonesCheck_t::Passed : ZonesCheck_t::Overlap;
}

/// Empty for a result that has no message.
template <class Result>
std::wstring GetMessage(Result result, std::initializer_list<std::pair<Result, win::String_t>> messages)
{
    // The first pair that fits wins. `Passed` is left out of the lists, so it falls through to the
    // empty text, and a new failure value needs a pair here or it would be silent too.
    for (const auto& [failure, message] : messages) {
        if (failure == result)
            return win::ResourceString_t{message}.GetText();
    }
    return {};
}

} // namespace

MaxHeartRateCheck_t CheckMaxHeartRate(std::uint8_t maximum, HRType_t type, std::uint8_t topZoneHigh,
                                      glo::Optional_t<std::uint8_t> resting)
{
    using enum MaxHeartRateCheck_t;
    // In beats the top zone's end is the only limit, and equality passes: with a top zone up to
    // 185, a maximum of 184 is BelowTopZone and 185 passes. In other units the zone ends are not
    // beats and cannot be compared, so the resting heart rate is the limit, if known.
    if (type == HRType_t::BeatsPerMinute)
        return maximum < topZoneHigh ? BelowTopZone : Passed;
    return resting && maximum < *resting ? BelowResting : Passed;
}

std::wstring MaxHeartRateErrorText(std::uint8_t maximum, HRType_t type, std::uint8_t topZoneHigh,
                                   glo::Optional_t<std::uint8_t> resting)
{
    using enum MaxHeartRateCheck_t;
    return GetMessage(CheckMaxHeartRate(maximum, type, topZoneHigh, resting),
                      {{BelowTopZone, strings::MaximumBelowTopZone}, {BelowResting, strings::MaximumBelowResting}});
}

HeartRateZonesCheck_t CheckHeartRateZones(std::span<const HeartRateZone_t> zones, HRType_t type, std::uint8_t maximum,
                                          glo::Optional_t<std::uint8_t> resting)
{
    using enum HeartRateZonesCheck_t;
    // This has to come before `zones.front()`, because the assertion against an empty list is
    // inside CheckOrder. Its result is kept until the resting heart rate has been tested, which
    // takes precedence over an overlap.
    const ZonesCheck_t order = CheckOrder(zones);
    const bool isInBeats = type == HRType_t::BeatsPerMinute;
    if (isInBeats && resting && zones.front().low < *resting)
        return BelowResting;
    if (order != ZonesCheck_t::Passed)
        return Overlap;
    // Tested last, when the zones are known to rise, so the last high end is also the highest
    // value in use.
    return isInBeats && zones.back().high > maximum ? AboveMaximum : Passed;
}

std::wstring HeartRateZonesErrorText(std::span<const HeartRateZone_t> zones, HRType_t type, std::uint8_t maximum,
                                     glo::Optional_t<std::uint8_t> resting)
{
    using enum HeartRateZonesCheck_t;
    return GetMessage(CheckHeartRateZones(zones, type, maximum, resting),
                      {{BelowResting, strings::FirstZoneBelowResting},
                       {Overlap, strings::HeartRateZonesOverlap},
                       {AboveMaximum, strings::TopZoneAboveMaximum}});
}

RestingHeartRateCheck_t CheckRestingHeartRate(glo::Optional_t<std::uint8_t> resting,
                                              glo::Optional_t<std::uint8_t> firstZoneLow, std::uint8_t maximum)
{
    using enum RestingHeartRateCheck_t;
    if (!resting)
        return Passed;
    // An unknown first zone skips this rule but not the next. With a resting rate of 60, a first
    // zone from 55 and a maximum of 58, both rules are broken and AboveFirstZone is told.
    if (firstZoneLow && *resting > *firstZoneLow)
        return AboveFirstZone;
    return *resting > maximum ? AboveMaximum : Passed;
}

std::wstring RestingHeartRateErrorText(glo::Optional_t<std::uint8_t> resting,
                                       glo::Optional_t<std::uint8_t> firstZoneLow, std::uint8_t maximum)
{
    using enum RestingHeartRateCheck_t;
    return GetMessage(CheckRestingHeartRate(resting, firstZoneLow, maximum),
                      {{AboveFirstZone, strings::RestingAboveFirstZone}, {AboveMaximum, strings::RestingAboveMaximum}});
}

ZonesCheck_t CheckSpeedZones(std::span<const SpeedZone_t> zones)
{
    return CheckOrder(zones);
}

std::wstring SpeedZonesErrorText(std::span<const SpeedZone_t> zones)
{
    return GetMessage(CheckSpeedZones(zones), {{ZonesCheck_t::Overlap, strings::SpeedZonesOverlap}});
}

ZonesCheck_t CheckPowerZones(std::span<const PowerZone_t> zones)
{
    return CheckOrder(zones);
}

std::wstring PowerZonesErrorText(std::span<const PowerZone_t> zones)
{
    return GetMessage(CheckPowerZones(zones), {{ZonesCheck_t::Overlap, strings::PowerZonesOverlap}});
}

PowerZoneWattsCheck_t CheckPowerZoneWatts(PowerType_t type, std::uint16_t ftp, PowerZone_t percents)
{
    using enum PowerZoneWattsCheck_t;
    if (type != PowerType_t::PercentFtp)
        return Passed;
    // With an FTP of 1000, a high end of 401 percent is 4010 watts and TooHigh. With an FTP of 20,
    // a low end of 55 percent is 11 watts and TooLow. A range that breaks both limits is told as
    // TooHigh.
    const PowerZone_t watts = PowerZoneToWatts(ftp, percents);
    if (watts.high > MaxPowerZoneWatts)
        return TooHigh;
    return watts.low < MinPowerZoneWatts ? TooLow : Passed;
}

std::wstring PowerZoneWattsErrorText(PowerType_t type, std::uint16_t ftp, PowerZone_t percents)
{
    // GetMessage does not fit here, because these two texts take the limit as an argument. The
    // number comes from the constant that the check uses, so text and rule change together.
    switch (CheckPowerZoneWatts(type, ftp, percents)) {
    case PowerZoneWattsCheck_t::TooLow:
        return win::ResourceString_t{strings::FtpTooLow}.Format(std::to_wstring(MinPowerZoneWatts));
    case PowerZoneWattsCheck_t::TooHigh:
        return win::ResourceString_t{strings::FtpTooHigh}.Format(std::to_wstring(MaxPowerZoneWatts));
    case PowerZoneWattsCheck_t::Passed:
        break;
    }
    return {};
}

// Both conversions stop at the ends of 16 bits: watts that wrapped round to their low bits could pass the check against
// the most that a zone may reach.

std::uint16_t PercentOfFtpToWatts(std::uint16_t ftp, std::uint16_t percent)
{
    // The division is by 100.0 because whole-number division would turn every percentage below 100
    // into 0. For 55 percent of 203 the product is 111.65, which gives 112 watts.
    return glo::Round<std::uint16_t>(percent / 100.0 * ftp);
}

std::uint16_t WattsToPercentOfFtp(std::uint16_t ftp, std::uint16_t watts)
{
    // The way back for 112 watts at an FTP of 203 is 55.17, so 55 percent again. Watts do not
    // always survive the round trip: at an FTP of 1000, 554 watts become 55 percent, and those are
    // 550 watts.
    return glo::Round<std::uint16_t>(watts * 100.0 / ftp);
}

PowerZone_t PowerZoneToWatts(std::uint16_t ftp, PowerZone_t percents)
{
    return {PercentOfFtpToWatts(ftp, percents.low), PercentOfFtpToWatts(ftp, percents.high)};
}

PowerZone_t PowerZoneToPercentOfFtp(std::uint16_t ftp, PowerZone_t watts)
{
    return {WattsToPercentOfFtp(ftp, watts.low), WattsToPercentOfFtp(ftp, watts.high)};
}

} // namespace fdb
