/*
 * Holds the texts that user-data and map transfers show, each paired with a number. Marks such as
 * %1$@ are places that the caller fills in order, so a changed text must keep the same places with
 * the same meaning. Texts that end in a blank line are openings to which the caller may append a
 * detail.
 */
#pragma once

#include "glo/win/ResourceString.h"

namespace zdx::userdata::strings {

inline constexpr win::String_t NotEnoughSpace{
    5747, L"There is not enough free disk space on %1$@.\nPlease free up some space and try again."};
// The size needed comes first and the room available second; swapped, the message would still read
// well but be false.
inline constexpr win::String_t MapSetTooLarge{
    5746, L"The map set is approximately %1$@, but only %2$@ is available in the destination.\nPlease select fewer "
          L"maps and try again."};
inline constexpr win::String_t CardUnreadable{5771,
                                              L"There was a problem reading from the card.  Please try re-writing it."};
inline constexpr win::String_t CardTooNew{
    5773, L"Some or all of the data on this card cannot be read by this version of %1$@."};
// The place stands last and on its own line, so that a list of several files can run on below it.
inline constexpr win::String_t FilesFailed{
    8456, L"There was a problem communicating with the Velmor device.\n\nAn error occurred while transferring the "
          L"following file(s):\n\n%1$@"};
inline constexpr win::String_t GeocachesFailed{
    8457,
    L"There was a problem preparing GeoCaches for transfer to the Velmor device.\n\nIf you continue to experience "
    L"problems, please contact Velmor customer support."};
// RunTransferLadder shows this as it stands for MSTORFileNotFound_t.
inline constexpr win::String_t DeviceNotFound{
    8435,
    L"There was a problem communicating with the Velmor device.\n\nEnsure that the device is plugged in and turned "
    L"on."};
// The ladder appends the failure's own detail after the blank line, or shows the text alone for a
// general link failure.
inline constexpr win::String_t DeviceTrouble{8436, L"There was a problem communicating with the Velmor device.\n\n"};
// Takes the path on the unit, which the ladder reads from InvalidFileOnDevice_t.
inline constexpr win::String_t InvalidFileOnDevice{
    8453,
    L"Data could not be received because %1$@ is invalid. Please contact Velmor customer support for assistance."};
// Used for the codes that IsMediaGone accepts, where putting the card back in may help.
inline constexpr win::String_t MediaTrouble{
    8425, L"There was a problem communicating with the removable media.\n\nPlease ensure that the removable media is "
          L"inserted correctly."};
// Used for the card's other failures, such as EIO, with the system's message appended.
inline constexpr win::String_t MediaTroubleDetail{8426,
                                                  L"There was a problem communicating with the removable media.\n\n"};
// This and the caution below end in a question, so they need a box that offers a choice and not
// just OK.
inline constexpr win::String_t EraseMapData{
    5742,
    L"You are about to erase map data that was\npre-programmed by Velmor.\n\nIf your GPS uses removable data "
    L"cards, we\nrecommend that you NOT continue, as the\npre-programmed data will be permanently lost.\n\nIf your "
    L"GPS does not use removable data cards,\nyou may later retrieve pre-programmed data\nthat is erased by going "
    L"to Velmor's website at\nhttps://velmor.example/maps.\n\nDo you wish to continue?\n\n"};
inline constexpr win::String_t EraseMapDataCaution{
    5741, L"CAUTION: The pre-programmed map data\nwill be PERMANENTLY lost.\n\nAre you sure you want to do this?"};

// The nothing-received message, by the number of kinds chosen, and the kinds' words.
inline constexpr win::String_t NothingOfOne{5762, L"The selected device has no %1$@ on it."};
// The number of places must match the number of words given: maps and tracks make "The selected
// device has no maps or tracks on it."
inline constexpr win::String_t NothingOfTwo{5763, L"The selected device has no %1$@ or %2$@ on it."};
inline constexpr win::String_t NothingOfThree{5764, L"The selected device has no %1$@, %2$@, or %3$@ on it."};
inline constexpr win::String_t NothingOfFour{5765, L"The selected device has no %1$@, %2$@, %3$@, or %4$@ on it."};
// The four words are plural and in lower case because they are set into the middle of those
// sentences.
inline constexpr win::String_t MapsWord{5766, L"maps"};
inline constexpr win::String_t WaypointsWord{5767, L"waypoints"};
inline constexpr win::String_t RoutesWord{5768, L"routes"};
inline constexpr win::String_t TracksWord{5769, L"tracks"};

inline constexpr win::String_t SendingTitle{5731, L"Sending To..."};
inline constexpr win::String_t ReceivingTitle{5732, L"Receiving From..."};
inline constexpr win::String_t CardReader{5786, L"Storage Card Reader"};

} // namespace zdx::userdata::strings
