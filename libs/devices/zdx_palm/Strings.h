/*
 * Pairs each text of the Palm code with a number and its English wording. Texts with %1$@ or %2$@
 * are patterns whose arguments must be filled in before they are shown.
 */
#pragma once

#include "glo/win/ResourceString.h"

// The texts of Palm handhelds and their transfers.
namespace zdx::palm::strings {

inline constexpr win::String_t ProductName{8402, L"Nimbrel"};
inline constexpr win::String_t ProductTitle{5795, L"Nimbrel"};
inline constexpr win::String_t InternalStorage{8116, L"Internal Storage"};
// One argument, the program's or product's name, fills both places of %1$@.
inline constexpr win::String_t OtherVersion{
    8408, L"%1$@ cannot open this data because it was created for a different version of %1$@."};
inline constexpr win::String_t CannotRemoveQueued{
    8413, L"%1$@ was unable to remove the previous map set (%2$@)\nfrom the HotSync queue, so the new map set was not "
          L"successfully saved."};
inline constexpr win::String_t CannotQueue{
    8423, L"%1$@ was unable to place the map set (%2$@)\nin the HotSync queue, so the new map set was not successfully "
          L"saved.\nThis error can occur if there is not enough space left on the hard drive."};

} // namespace zdx::palm::strings
