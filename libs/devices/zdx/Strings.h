/*
 * Pairs numbers with the English texts shown to the user about devices and their transfers, as
 * compile-time constants that including sources share. Placeholders such as %1$@ carry the number
 * of their argument, so a rewording may move or repeat them but must keep those numbers matched to
 * what callers pass.
 */
#pragma once

#include "glo/win/ResourceString.h"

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
// The order of arguments matters: first what names the description, then its size as a bare
// number, since the text supplies the word "bytes".
inline constexpr win::String_t DescriptionTooLarge{
    5783, L"The unit's description of itself, %1$@, is not read: at %2$@ bytes it is larger than any unit writes."};
// The second argument forms a paragraph of its own, so it should read as complete text; an empty
// one would leave four line breaks in a row.
inline constexpr win::String_t UsbUnitNotOpened{
    5874, L"The USB unit %1$@ was found but could not be opened, so it is not offered.\n\n%2$@\n\nA unit that only "
          L"the administrator may open needs the rule for Velmor's units that the package installs, and the unit "
          L"plugged in again."};
// One argument fills all three places, so it must read well in each.
inline constexpr win::String_t UsbDriverTooNew{
    5831, L"Your Velmor USB GPS driver is newer than %1$@.\nPlease get the latest version of %1$@ from the %1$@ Update "
          L"Web Page."};

// What transfers of more than one kind of device say.
inline constexpr win::String_t InvalidWaypoint{
    8427, L"An invalid waypoint was received from the GPS.\n\nTo fix this, delete the waypoint named \"%1$@\" from "
          L"your GPS and perform the transfer again."};
inline constexpr win::String_t InvalidRoute{
    8428, L"An invalid route was received from the GPS.\n\nTo fix this, delete the route named \"%1$@\" from your "
          L"GPS and perform the transfer again."};
inline constexpr win::String_t InvalidTrack{
    8429, L"An invalid track was received from the GPS.\n\nIf your GPS allows it, delete the track named \"%1$@\" "
          L"from your GPS and perform the transfer again."};
// Takes no argument, unlike InvalidTrack: the active log is identified by its role, not by a name.
inline constexpr win::String_t InvalidActiveTrack{
    8430, L"An invalid track was received from the GPS.\n\nIf your GPS allows it, delete the active track log from "
          L"your GPS and perform the transfer again."};
inline constexpr win::String_t SendingTo{5781, L"Sending To %1$@"};
inline constexpr win::String_t ReceivingFrom{5782, L"Receiving From %1$@"};

} // namespace zdx::strings
