/*
 * Holds the user-visible texts of the device transfer, each paired with a number that no other
 * entry here uses. Dialogs take an entry directly for titles and labels, while message boxes go
 * through win::ResourceString_t, which returns the text or formats it with arguments. The numbered
 * placeholders must therefore agree with the arguments the callers pass.
 */
#pragma once

#include "glo/win/ResourceString.h"

namespace ko::transfers::strings {

inline constexpr win::String_t ReceiveCommand{32830, L"&Receive from Device..."};
inline constexpr win::String_t ReceivePrompt{32832, L"Receive activities, workouts and courses from your device"};
// The ampersand marks the menu's access key, and the text after the tab is the shortcut shown
// beside the command.
inline constexpr win::String_t SendCommand{32831, L"&Send to Device...\tCtrl+Shift+W"};
inline constexpr win::String_t SendPrompt{32833, L"Send workouts and courses to your device"};
// The placeholder takes the failure text. Transfer passes an empty one for a value out of range,
// and the message then ends after its first sentence.
inline constexpr win::String_t TransferFailed{32834, L"The transfer with your device could not be completed.\n\n%1$@"};
inline constexpr win::String_t NoFitnessDevice{
    11795, L"No fitness device was found. Please make sure your device is connected and turned on."};

// Numbered placeholders let one argument appear twice: a first argument of 3 gives "3 workout(s)",
// and the second fills both other places.
inline constexpr win::String_t SaveReceivedWorkouts{
    191, L"Your device has %1$@ workout(s) that are not in %2$@. Would you like to save them in %2$@?"};

inline constexpr win::String_t SyncProfilesTitle{11796, L"Synchronize User Profiles"};
inline constexpr win::String_t ProfilesDiffer{
    375, L"The user profile in your device is not the same as the user profile in this program.\n\nPlease choose "
         L"one user profile to keep. The user profile that you choose will replace the other user profile."};
inline constexpr win::String_t KeepDeviceProfile{377, L"Keep the user profile in my device"};
inline constexpr win::String_t KeepProgramProfile{11797, L"Keep the user profile in this program"};
inline constexpr win::String_t InvalidProfileTitle{11800, L"Dialog"};
// Stands above the list of corrected fields, which the dialog fills separately, so the text needs
// no placeholder.
inline constexpr win::String_t ProfileRepaired{
    11798, L"The user profile is not compatible with this version of Velmor Korrimo(r) and the following fields have "
           L"been modified to correct the issue."};
inline constexpr win::String_t ReviewRepairs{
    11799, L"The changes that were made can be reviewed by opening the user profile from the User menu."};
inline constexpr win::String_t NewLeafNotSupported{
    370, L"Velmor Korrimo(r) has detected New Leaf user profile data, but the current device does not support the "
         L"transfer of this data.  Please make sure you have the correct device connected and that it has the minimum "
         L"required firmware version to support New Leaf user profile transfer.  Go to the New Leaf website for "
         L"details."};
// Must remain a question to which Yes means going on, because callers return true for that answer
// alone.
inline constexpr win::String_t ProfileNotReceived{
    384, L"There was a problem receiving user profile data from your device.  Would you like to continue trying to "
         L"complete this transfer with your GPS?"};

} // namespace ko::transfers::strings
