/*
 * Pairs a resource number with an English text for each name that the activity nodes show.
 */
#pragma once

#include "glo/win/ResourceString.h"

namespace fdb::strings {

inline constexpr win::String_t LapNamePrefix{10923, L"Lap "};
inline constexpr win::String_t ActivityTypeName{10936, L"Activity"};
inline constexpr win::String_t LapTypeName{10937, L"Lap"};
inline constexpr win::String_t TransitionTypeName{10984, L"MultiSport Transition"};
// Has no trailing space, unlike LapNamePrefix: MultisportTransition_t::GetName adds one before the
// number.
inline constexpr win::String_t TransitionName{10985, L"Transition"};
inline constexpr win::String_t LegTypeName{10986, L"MultiSport Activity"};
inline constexpr win::String_t SessionTypeName{10987, L"MultiSport Session"};

} // namespace fdb::strings
