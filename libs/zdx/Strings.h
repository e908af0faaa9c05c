/*
 * Pairs resource numbers with the English texts shown when talking to a device goes wrong, plus
 * one label. Placeholders such as %1$@ are numbered, so a text can repeat or reorder its
 * arguments.
 */
#pragma once

#include "win/ResourceString.h"

namespace zdx::strings {

inline constexpr win::String_t UnitId{5852, L"Unit ID"};
inline constexpr win::String_t CommunicationError{
    5793, L"There was an error communicating with your device.\nPlease make sure your device is plugged in and turned "
          L"on.\nIf errors continue to occur, you may need to restart your device."};
inline constexpr win::String_t MissingFile{8449,
                                           L"Could not communicate with device.\nMissing a necessary file:\n%1$@"};
inline constexpr win::String_t OutdatedDevice{
    8445,
    L"There was a problem communicating with the Velmor device %1$@.  \nPlease update the software in the device.  "
    L"\nCommunication with the device may continue with reduced functionality.  Please contact Velmor customer "
    L"support for assistance."};
inline constexpr win::String_t UnsupportedSchema{8446, L"Unsupported Schema"};
// Takes two arguments: %1$@ names the unit within the first sentence, while %2$@ forms a paragraph
// of its own between two fixed ones.
inline constexpr win::String_t UsbUnitNotOpened{
    5874, L"The USB unit %1$@ was found but could not be opened, so it is not offered.\n\n%2$@\n\nA unit that only "
          L"the administrator may open needs the rule for Velmor's units that the package installs, and the unit "
          L"plugged in again."};
// One argument fills all three places, so the caller passes the program's name once.
inline constexpr win::String_t UsbDriverTooNew{
    5831, L"Your Velmor USB GPS driver is newer than %1$@.\nPlease get the latest version of %1$@ from the %1$@ Update "
          L"Web Page."};

} // namespace zdx::strings
