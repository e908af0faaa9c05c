#pragma once

#include "glo/win/ResourceString.h"

namespace ko::strings {

// Texts of the account front.

inline constexpr win::String_t DefaultWorkoutName{129, L"New Workout"};
inline constexpr win::String_t DefaultCourseName{364, L"New Course"};

// Backup, restore and the accounts of the older program.

inline constexpr win::String_t BackupsFolder{475, L"Backups"};
inline constexpr win::String_t RestoreOfUser{486, L"Restore of \"%1$@\""};
inline constexpr win::String_t CannotReadFile{30451, L"\"%1$@\" could not be read: %2$@."};
inline constexpr win::String_t CannotWriteFile{30452, L"\"%1$@\" could not be written: %2$@."};

// Why a FIT file is refused.

inline constexpr win::String_t FitProtocolTooNew{30453, L"It is written in version %1$@.%2$@ of the FIT protocol, "
                                                        L"which is later than this program reads."};
inline constexpr win::String_t FitWithoutRecords{30454, L"Not one of its records can be read."};

} // namespace ko::strings
