#pragma once

#include "fdb/profile/ZoneSet.h"
#include "fdb/profile/ZoneTypes.h"
#include "glo/Optional.h"

#include <cstdint>
#include <span>
#include <string>

// The rules between the values that the user types into the profile. A check names the first rule that is broken;
// the function after it gives the message for that, or an empty text. A list must have at least one zone. Of its high
// ends only the last one counts, as the others follow the next zone's low end.

namespace fdb {

enum class MaxHeartRateCheck_t { Passed, BelowTopZone, BelowResting };

MaxHeartRateCheck_t CheckMaxHeartRate(std::uint8_t maximum, HRType_t type, std::uint8_t topZoneHigh,
                                      glo::Optional_t<std::uint8_t> resting);
std::wstring MaxHeartRateErrorText(std::uint8_t maximum, HRType_t type, std::uint8_t topZoneHigh,
                                   glo::Optional_t<std::uint8_t> resting);

enum class HeartRateZonesCheck_t { Passed, BelowResting, Overlap, AboveMaximum };

/// The zones are in the unit of `type`.
HeartRateZonesCheck_t CheckHeartRateZones(std::span<const HeartRateZone_t> zones, HRType_t type, std::uint8_t maximum,
                                          glo::Optional_t<std::uint8_t> resting);
std::wstring HeartRateZonesErrorText(std::span<const HeartRateZone_t> zones, HRType_t type, std::uint8_t maximum,
                                     glo::Optional_t<std::uint8_t> resting);

enum class RestingHeartRateCheck_t { Passed, AboveFirstZone, AboveMaximum };

RestingHeartRateCheck_t CheckRestingHeartRate(glo::Optional_t<std::uint8_t> resting,
                                              glo::Optional_t<std::uint8_t> firstZoneLow, std::uint8_t maximum);
std::wstring RestingHeartRateErrorText(glo::Optional_t<std::uint8_t> resting,
                                       glo::Optional_t<std::uint8_t> firstZoneLow, std::uint8_t maximum);

enum class ZonesCheck_t { Passed, Overlap };

ZonesCheck_t CheckSpeedZones(std::span<const SpeedZone_t> zones);
std::wstring SpeedZonesErrorText(std::span<const SpeedZone_t> zones);

ZonesCheck_t CheckPowerZones(std::span<const PowerZone_t> zones);
std::wstring PowerZonesErrorText(std::span<const PowerZone_t> zones);

inline constexpr std::uint16_t MinPowerZoneWatts = 20;
inline constexpr std::uint16_t MaxPowerZoneWatts = 4000;

enum class PowerZoneWattsCheck_t { Passed, TooLow, TooHigh };

/// Whether a range in percent of the FTP stays within the limits above. Zones shown in watts always pass.
PowerZoneWattsCheck_t CheckPowerZoneWatts(PowerType_t type, std::uint16_t ftp, PowerZone_t percents);
std::wstring PowerZoneWattsErrorText(PowerType_t type, std::uint16_t ftp, PowerZone_t percents);

/// These round to the nearest whole number. The FTP must not be 0.
std::uint16_t PercentOfFtpToWatts(std::uint16_t ftp, std::uint16_t percent);
std::uint16_t WattsToPercentOfFtp(std::uint16_t ftp, std::uint16_t watts);
PowerZone_t PowerZoneToWatts(std::uint16_t ftp, PowerZone_t percents);
PowerZone_t PowerZoneToPercentOfFtp(std::uint16_t ftp, PowerZone_t watts);

} // namespace fdb
