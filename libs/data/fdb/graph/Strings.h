/*
 * Pairs each text of the graphs, from names and axes to units and zone bands, with its numeric
 * resource id. NameOf picks the graph names by constant, so neither the order here nor the gaps
 * between ids matter to it.
 */
#pragma once

#include "glo/win/ResourceString.h"

namespace fdb::strings {

inline constexpr win::String_t PaceGraph{10924, L"Pace"};
inline constexpr win::String_t SpeedGraph{10925, L"Speed"};
inline constexpr win::String_t ElevationGraph{10926, L"Elevation"};
// The unit keeps this name apart from the percent graph. If both read the same, FindGraphKind
// would return HeartRate for either, as it comes first in AllGraphKinds.
inline constexpr win::String_t HeartRateGraph{10927, L"Heart Rate (bpm)"};
inline constexpr win::String_t HeartRatePercentGraph{10928, L"Heart Rate (%)"};
inline constexpr win::String_t CadenceGraph{10976, L"Cadence"};
inline constexpr win::String_t GradeGraph{10978, L"Grade"};
inline constexpr win::String_t PowerGraph{11010, L"Power"};
inline constexpr win::String_t SplitPaceGraph{11013, L"Split Pace"};

inline constexpr win::String_t DistanceAxis{10929, L"Distance"};
inline constexpr win::String_t TimeAxis{10930, L"Time"};
inline constexpr win::String_t HeartRateAxis{10931, L"Heart Rate"};

inline constexpr win::String_t PercentLabel{10916, L"%"};
inline constexpr win::String_t BpmLabel{10917, L"bpm"};
inline constexpr win::String_t HoursMinutesSecondsLabel{10932, L"hr:min:sec"};
inline constexpr win::String_t MinutesSecondsLabel{10933, L"min:sec"};
inline constexpr win::String_t RpmLabel{10974, L"rpm"};
inline constexpr win::String_t WattsLabel{11011, L"watts"};

// `%1$@` marks where the first argument goes: with 3 the text reads "Heart Rate (bpm) Zone 3".
inline constexpr win::String_t HeartRateBand{10938, L"Heart Rate (bpm) Zone %1$@"};
inline constexpr win::String_t SpeedBand{10939, L"Speed Zone %1$@"};
inline constexpr win::String_t HeartRatePercentBand{10940, L"Heart Rate (%) Zone %1$@"};
inline constexpr win::String_t PaceBand{10941, L"Pace Zone %1$@"};
inline constexpr win::String_t PowerBand{11045, L"Power Zone %1$@"};

} // namespace fdb::strings
