/*
 * Pairs resource numbers with English texts for the names of zones and bikes and for the messages
 * of the profile checks. A number is used once, even where two texts are alike. The constants hold
 * no loaded text: code that shows one wraps it in win::ResourceString_t and calls GetText, or
 * Format when the text has a placeholder.
 */
#pragma once

#include "glo/win/ResourceString.h"

namespace fdb::strings {

inline constexpr win::String_t SlowWalkZone{10942, L"SLOW WALK"};
inline constexpr win::String_t WalkZone{10943, L"WALK"};
inline constexpr win::String_t FastWalkZone{10944, L"FAST WALK"};
inline constexpr win::String_t SlowJogZone{10945, L"SLOW JOG"};
inline constexpr win::String_t JogZone{10946, L"JOG"};
inline constexpr win::String_t FastJogZone{10947, L"FAST JOG"};
inline constexpr win::String_t SlowRunZone{10948, L"SLOW RUN"};
inline constexpr win::String_t RunZone{10949, L"RUN"};
inline constexpr win::String_t RunningSprintZone{10950, L"SPRINT"};
inline constexpr win::String_t RunningMaxSpeedZone{10951, L"MAX SPEED"};

// SPRINT and MAX SPEED appear here with the same words as in the set above but under numbers of
// their own, so the constants are not interchangeable.
inline constexpr win::String_t Climb4Zone{10952, L"CLIMB 4"};
inline constexpr win::String_t Climb3Zone{10953, L"CLIMB 3"};
inline constexpr win::String_t Climb2Zone{10954, L"CLIMB 2"};
inline constexpr win::String_t Climb1Zone{10955, L"CLIMB 1"};
inline constexpr win::String_t Flat3Zone{10956, L"FLAT 3"};
inline constexpr win::String_t Flat2Zone{10957, L"FLAT 2"};
inline constexpr win::String_t Flat1Zone{10958, L"FLAT 1"};
inline constexpr win::String_t DescentZone{10959, L"DESCENT"};
inline constexpr win::String_t BikingSprintZone{10960, L"SPRINT"};
inline constexpr win::String_t BikingMaxSpeedZone{10961, L"MAX SPEED"};

inline constexpr win::String_t SnailZone{10962, L"SNAIL"};
inline constexpr win::String_t TurtleZone{10963, L"TURTLE"};
inline constexpr win::String_t SquirrelZone{10964, L"SQUIRREL"};
inline constexpr win::String_t ElephantZone{10965, L"ELEPHANT"};
inline constexpr win::String_t RabbitZone{10966, L"RABBIT"};
inline constexpr win::String_t GreyhoundZone{10967, L"GREYHOUND"};
inline constexpr win::String_t HorseZone{10968, L"HORSE"};
inline constexpr win::String_t LionZone{10969, L"LION"};
inline constexpr win::String_t AntelopeZone{10970, L"ANTELOPE"};
inline constexpr win::String_t CheetahZone{10971, L"CHEETAH"};

// The placeholder `%1$@` takes one argument: with 2, the text reads "Bike 2".
inline constexpr win::String_t DefaultBikeName{11044, L"Bike %1$@"};

// UserProfileActivity_t::GetMissingZoneNames collects these three in a set of texts, so a kind of
// zone that several sports lack is named once.
inline constexpr win::String_t HeartRateZones{11021, L"Heart rate zones"};
inline constexpr win::String_t SpeedZones{11022, L"Speed zones"};
inline constexpr win::String_t PowerZones{11025, L"Power zones"};

// The check behind this text sees a single Zone 1 value and a single maximum. "For all sports" is
// therefore true only as far as the caller picks values that stand for all of them.
inline constexpr win::String_t RestingAboveFirstZone{
    11014, L"Resting heart rate cannot be greater than the Zone 1 value for all sports."};
// The wording fixes five zones, whereas the check uses whichever zone is last. A different number
// of zones would need a different text.
inline constexpr win::String_t MaximumBelowTopZone{11015, L"Max heart rate cannot be less than the Zone 5 value."};
inline constexpr win::String_t HeartRateZonesOverlap{11016, L"Heart rate zones cannot overlap."};
inline constexpr win::String_t FirstZoneBelowResting{11017,
                                                     L"Zone 1 value cannot be less than the resting heart rate."};
// The same rule as MaximumBelowTopZone, told from the other side. With a maximum of 180 and a top
// zone up to 185 in beats, checking the maximum gives that text, and checking the zones gives this
// one.
inline constexpr win::String_t TopZoneAboveMaximum{11018, L"Zone 5 value cannot be greater than the max heart rate."};
inline constexpr win::String_t RestingAboveMaximum{
    11019, L"Resting heart rate cannot be greater than the max heart rate for all sports."};
inline constexpr win::String_t MaximumBelowResting{11020,
                                                   L"Max heart rate cannot be less than the resting heart rate."};
inline constexpr win::String_t SpeedZonesOverlap{11023, L"Speed zones cannot overlap."};
inline constexpr win::String_t PowerZonesOverlap{11024, L"Power zones cannot overlap."};
// PowerZoneWattsErrorText fills the placeholder with MaxPowerZoneWatts, so the user reads "greater
// than 4000 Watts". A translation has to keep the placeholder, or the limit is lost from the
// message.
inline constexpr win::String_t FtpTooHigh{11026,
                                          L"The Functional Threshold Power value entered generates at least one zone "
                                          L"value greater than %1$@ Watts.   Enter a smaller value for the FTP."};
inline constexpr win::String_t FtpTooLow{11027,
                                         L"The Functional Threshold Power value entered generates at least one zone "
                                         L"value less than %1$@ Watts.   Enter a larger value for the FTP."};

} // namespace fdb::strings
