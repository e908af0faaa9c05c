/*
 * Pairs the number of a resource string with its English text for the messages and status lines of
 * GPS transfers. The first seven are pieces of one message, put together at run time; the others
 * stand alone, some with a placeholder.
 */
#pragma once

#include "glo/win/ResourceString.h"

// The messages of transfers with link units.
namespace zdx::strings {

inline constexpr win::String_t CannotTransfer{5733, L"The following items cannot be transferred:\n\n"};
// The kinds start with a period because a running number goes in front of each one listed: routes
// and tracks give "1. Routes" and "2. Tracks".
inline constexpr win::String_t MissingMaps{5734, L". Maps\n"};
inline constexpr win::String_t MissingWaypoints{5735, L". Waypoints\n"};
inline constexpr win::String_t MissingProximity{5736, L". Proximity Waypoint Information\n"};
inline constexpr win::String_t MissingRoutes{5737, L". Routes\n"};
inline constexpr win::String_t MissingTracks{5738, L". Tracks\n"};
// The leading line break makes the blank line after the list.
inline constexpr win::String_t CannotTransferEnd{
    5739,
    L"\nEither the GPS does not support the items or %1$@ needs\nto be upgraded.\n\nPress OK to transfer the other "
    L"items you selected (if any).\n"};
inline constexpr win::String_t SerialBaudRate{5740, L"Serial port baud rate is %1$@"};
inline constexpr win::String_t NegotiatingBaudRate{5745, L"Negotiating baud rate..."};
// The placeholder takes the excess and not the total: 2 maps for a unit with room for 1 give "1
// too many".
inline constexpr win::String_t TooManyMaps{5780, L"The map set contains %1$@ too many items to fit in the GPS."};
inline constexpr win::String_t NoMapTransfer{5743, L"Your GPS does not support map transfer."};
inline constexpr win::String_t NoMapMemory{
    5744, L"The required memory for storing maps is missing from your GPS.\n\nIf your GPS uses a programmable data "
          L"card, check to make sure it is inserted properly."};
inline constexpr win::String_t UnitErrorStatus{
    5788, L"The GPS has returned an error status while receiving data packets.\nThis could be due to a malfunction "
          L"in the GPS or an error in this application.\n\nIf this error continues to occur, please contact VELMOR "
          L"Technical Support."};
inline constexpr win::String_t UnitCannotProgram{
    5789, L"The GPS is unable to program the requested memory region.\nThis could be due to an incompatibility "
          L"between this application and the GPS.\n\nIf this error continues to occur, please contact VELMOR "
          L"Technical Support."};

} // namespace zdx::strings
