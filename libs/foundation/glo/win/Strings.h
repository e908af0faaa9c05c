/*
 * Pairs resource numbers with their English texts: a folder name, size units, kinds of drive and
 * the days of the week.
 */
#pragma once

#include "glo/win/ResourceString.h"

namespace win::strings {

inline constexpr String_t MakerDocumentsFolder{10100, L"My Velmor"};

inline constexpr String_t Kilobytes{10101, L"%1$@ KB"};
inline constexpr String_t Megabytes{10102, L"%1$@ MB"};
inline constexpr String_t Gigabytes{10109, L"%1$@ GB"};

inline constexpr String_t Drive{10103, L"Drive"};
inline constexpr String_t RemovableMedia{10104, L"Removable Media"};
inline constexpr String_t LocalDisk{10105, L"Local Disk"};
inline constexpr String_t NetworkDrive{10106, L"Network Drive"};
inline constexpr String_t CdRom{10107, L"CD ROM"};
inline constexpr String_t RamDisk{10108, L"RAM Disk"};

// Monday comes first and Sunday last, at index 6, while `SystemTime_t::dayOfWeek` counts from
// Sunday as 0, so that value needs shifting before it is an index here.
inline constexpr String_t Weekdays[] = {
    {10112, L"Monday"}, {10113, L"Tuesday"},  {10114, L"Wednesday"}, {10115, L"Thursday"},
    {10116, L"Friday"}, {10117, L"Saturday"}, {10118, L"Sunday"},
};

} // namespace win::strings
