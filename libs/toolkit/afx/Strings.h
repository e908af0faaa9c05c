/*
 * Holds the toolkit's own texts, each paired with a number; `%1$@` marks the place of the value
 * that is filled in.
 */
#pragma once

#include "glo/win/ResourceString.h"

namespace afx::strings {

inline constexpr win::String_t CannotOpenLink{4132, L"The link, %1$@,  could not be opened."};
inline constexpr win::String_t Notice{4137, L"Notice"};
inline constexpr win::String_t Close{4141, L"Close"};
inline constexpr win::String_t Cancel{4142, L"Cancel"};
// The ampersand is not shown as such: it marks the A as the button's keyboard shortcut.
inline constexpr win::String_t Apply{4143, L"&Apply"};
inline constexpr win::String_t Help{4144, L"Help"};
inline constexpr win::String_t CannotLaunchBrowser{
    7713, L"Unable to launch web browser while trying to access the following URL:\n%1$@"};
inline constexpr win::String_t Ok{9415, L"OK"};
inline constexpr win::String_t TextLimit{34060, L"At most %1$@ characters are kept."};

} // namespace afx::strings
