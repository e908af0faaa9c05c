/*
 * Pairs the number of each text resource with its English wording; the image builder wraps an
 * entry in win::ResourceString_t and formats its arguments into the numbered placeholders.
 */
#pragma once

#include "glo/win/ResourceString.h"

namespace mic::strings {

// Takes the size first, then the room, both already formatted as byte sizes.
inline constexpr win::String_t MapSetTooLarge{
    5746,
    L"The map set is approximately %1$@, but only %2$@ is available in the destination.\nPlease select fewer maps "
    L"and try again."};
// The argument is a mount point or the destination's display name.
inline constexpr win::String_t NoDiskSpace{
    5747, L"There is not enough free disk space on %1$@.\nPlease free up some space and try again."};
// Also shown when writing overflows an image whose destination gave no size.
inline constexpr win::String_t MapSetAbove4Gb{
    8438,
    L"The map set is larger than 4 GB.  %1$@ only supports sending map sets less than 4 GB in size. \nPlease select "
    L"fewer maps and try again."};
inline constexpr win::String_t NoMemory{
    8441,
    L"There is not enough memory available on your PC. Please try selecting fewer maps; or increase the amount of "
    L"virtual or physical memory."};
inline constexpr win::String_t InsertProductDisk{5709, L"Please insert the disk \"%1$@\" into drive %s."};
inline constexpr win::String_t PressCancelToAbort{5710, L"\n\nPress Cancel to abort the transfer."};
inline constexpr win::String_t BrokenProductInstallation{
    5797, L"There is a problem with your \n%1$@ installation.\n\nPlease re-install the product and try again."};

} // namespace mic::strings
