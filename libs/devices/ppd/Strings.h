/*
 * Pairs a number with each text about the handheld that the user can see: names, failure messages
 * and the labels and units of storage. Arguments are marked by position, as %1$@ and %2$@, so
 * changing a text must keep the marks that its callers fill.
 */
#pragma once

#include "glo/win/ResourceString.h"

namespace ppd::strings {

inline constexpr win::String_t PocketPc{8220, L"Pocket PC"};
inline constexpr win::String_t NalveApplication{8219, L"Velmor Nalve"};
inline constexpr win::String_t CannotFind{
    8214, L"Can not find the %1$@.\nPlease be sure the device is in its cradle or connected to the PC."};
// The second argument appears twice, which works because the marks are numbered.
inline constexpr win::String_t NotCompatible{
    8215, L"The %1$@ is not compatible with this version of %2$@.  Please upgrade %2$@ to the latest version."};
inline constexpr win::String_t CommunicationError{8216, L"A communications error has occurred with the %1$@.\n"};
inline constexpr win::String_t AvailableLocations{8210, L"Available Locations"};
inline constexpr win::String_t FreeSpace{8211, L"Free Space"};
inline constexpr win::String_t UsedSpace{8213, L"Used Space"};
inline constexpr win::String_t Kilobytes{8217, L"%1$@ KB"};
inline constexpr win::String_t Megabytes{8218, L"%1$@ MB"};
inline constexpr win::String_t StorageLocation{8212, L"Storage Location:"};

} // namespace ppd::strings
