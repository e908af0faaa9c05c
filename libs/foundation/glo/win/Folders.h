#pragma once

#include <string>
#include <string_view>

// The folders in which our programs keep things. Each follows the environment at the time of the call rather than
// keeping what it found first, so that a test, or a program that starts another, can point them elsewhere; each ends
// with "/" and is created when missing; `FileError_t` is thrown when it cannot be.

namespace win {

/// A folder that only this user can enter: below $TMPDIR, or below $XDG_CACHE_HOME when that cannot be had.
std::wstring GetTempDirectory();

/// The running program's folder below that.
std::wstring GetApplicationTempDirectory();

/// $XDG_DATA_HOME/Velmor/: what the user wants to keep.
std::wstring GetMakerAppDataFolder(std::wstring_view subFolder = {});

/// Data for all users: the first of $XDG_DATA_DIRS that has this folder below "Velmor". As only an
/// administrator can make one there, it is otherwise the same as `GetMakerAppDataFolder`.
std::wstring GetMakerCommonAppDataFolder(std::wstring_view subFolder = {});

/// The running program's folder below $XDG_CACHE_HOME/Velmor/: what can be made again.
std::wstring GetApplicationLocalDataFolder(std::wstring_view subFolder = {});

std::wstring GetMyDocumentsFolder();

/// "My Velmor" in the documents folder.
std::wstring GetUserDocumentsAppFolder(std::wstring_view subFolder = {});

/// The running program's file.
std::wstring GetProgramPath();

} // namespace win
