#pragma once

#include "glo/win/ResourceString.h"

namespace glo::strings {

inline constexpr win::String_t Day{4000, L"day"};
inline constexpr win::String_t Days{4001, L"days"};
inline constexpr win::String_t HoursAndMinutes{4002, L"%1$@ hour(s), %2$@ minute(s)"};
inline constexpr win::String_t Minutes{4003, L"%1$@ minute(s)"};
inline constexpr win::String_t Seconds{4004, L"%1$@ second(s)"};
inline constexpr win::String_t HoursAndMinutesShort{4005, L"%1$@ h, %2$@ min"};
inline constexpr win::String_t MinutesShort{4006, L"%1$@ min"};
inline constexpr win::String_t SecondsShort{4007, L"%1$@ s"};

} // namespace glo::strings
