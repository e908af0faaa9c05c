/*
 * Holds the texts of the menu command, the update dialogs and the proxy login as constants that
 * each pair a number with an English text. A constant is handed straight to a control, or wrapped
 * in ResourceString_t to be read or formatted. Format fills the numbered places, %1$@ with its
 * first argument and %2$@ with its second, so a change to the places of a text must be matched
 * where it is formatted.
 */
#pragma once

#include "glo/win/ResourceString.h"

namespace upd::strings {

// The ampersand makes the next letter the keyboard mnemonic in Qt rather than being shown.
inline constexpr win::String_t CheckForUpdatesMenu{9817, L"&Check for Software Updates..."};
inline constexpr win::String_t CheckForUpdatesPrompt{9818,
                                                     L"Looks for a newer version of the program, and installs it"};
inline constexpr win::String_t SoftwareUpdateTitle{9839, L"Software Update"};
inline constexpr win::String_t AutoUpdateTitle{9840, L"Software Auto Update"};
inline constexpr win::String_t AutomaticallyCheck{9842, L"Automatically Check for Updates"};
inline constexpr win::String_t CheckEvery{9843, L"Check Every:"};
inline constexpr win::String_t CheckNow{9844, L"Check for Updates Now"};
inline constexpr win::String_t Days{9845, L"Days"};
inline constexpr win::String_t DetailsLabel{9846, L"Details:"};

inline constexpr win::String_t ReadyToInstall{9850, L"%1$@ version %2$@ ready to install."};
inline constexpr win::String_t NoCheckYet{9851, L"None"};
inline constexpr win::String_t LastCheck{9852, L"Last Update Check: %1$@"};
inline constexpr win::String_t AvailableForDownload{9853, L"%1$@ version %2$@ available for download."};
inline constexpr win::String_t DownloadNow{9854, L"Download Update Now"};
inline constexpr win::String_t Later{9855, L"Later"};
inline constexpr win::String_t NoUpdates{9856, L"No software updates are available at this time."};
// The download dialog appends two spaces and the error's own message, so this must stay a complete
// sentence.
inline constexpr win::String_t CheckError{9857, L"%1$@ encountered an error checking for updates."};
inline constexpr win::String_t ApplyNow{9858, L"Apply Update Now"};
inline constexpr win::String_t Downloading{9863, L"Downloading %1$@ Version %2$@"};
inline constexpr win::String_t ShowDetails{9864, L"Show Details"};
inline constexpr win::String_t HideDetails{9865, L"Hide Details"};
inline constexpr win::String_t ContinueDownload{9866, L"Continue Download"};
inline constexpr win::String_t CancelDownload{9867, L"Cancel Download"};
inline constexpr win::String_t Checking{9868, L"Checking for Software Upates"};
inline constexpr win::String_t Close{9869, L"Close"};
// The name is that of the running program, while Downloading takes the product name of the update.
inline constexpr win::String_t ExitQuestion{
    9870, L"%1$@ is currently downloading software update version %2$@.   Exiting now will cancel the update "
          L"transfer.\nDo you really want to exit?"};
inline constexpr win::String_t Exit{9871, L"Exit"};

inline constexpr win::String_t ProxyLoginTitle{9873, L"Proxy Login"};
inline constexpr win::String_t ProxyLoginQuestion{
    9874, L"The proxy server on the way to %1$@ asks for a login. It is kept only until this exchange ends."};
inline constexpr win::String_t ProxyUser{9875, L"&User name:"};
inline constexpr win::String_t ProxyPassword{9876, L"&Password:"};

// The failure's message comes first and the product name second, with an empty line between them.
inline constexpr win::String_t LaunchFailedClosing{392, L"%1$@\n\n%2$@ will now close."};

} // namespace upd::strings
