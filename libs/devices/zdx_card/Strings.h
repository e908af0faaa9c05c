/*
 * Pairs the titles, progress phases and messages of the card programmers with a resource number
 * and an English wording each. The tests for the programmers compare some of these wordings
 * literally, so a changed text can break them as well as what users read.
 */
#pragma once

#include "glo/win/ResourceString.h"

namespace zdx::card::strings {

inline constexpr win::String_t DataCardProgrammer{8404, L"USB Data Card Programmer"};
inline constexpr win::String_t AviationCardProgrammer{8414, L"USB Aviation Data Card Programmer"};

// The phases that the card itself goes through.
inline constexpr win::String_t PhaseErasingCard{5760, L"Erasing Velmor storage card..."};
inline constexpr win::String_t PhaseVerifyingMapSet{5749, L"Verifying map set..."};
inline constexpr win::String_t PhaseReadingMapSet{5750, L"Reading map set..."};

inline constexpr win::String_t NoCard{5751,
                                      L"There is no data card in the programmer.\nPlease insert a card and try again."};
// Ends in two line breaks, as ProgrammerTrouble does, so that any text put after it starts a
// paragraph of its own.
inline constexpr win::String_t UnknownCard{5752, L"An unrecognized data card is in the programmer.\nPlease insert a "
                                                 L"different card and try again.\n\n"};
inline constexpr win::String_t ProgrammerNotFound{
    5753, L"The USB device could not be found.\nPlease connect the device and try again."};
inline constexpr win::String_t ProgrammerTrouble{5754, L"There is a problem with the USB device.\n\n"};
inline constexpr win::String_t CardCannotBeRead{5755, L"The card cannot be read.\nPlease try re-writing it."};
inline constexpr win::String_t CardHasNoData{5761, L"The Velmor Storage Card has no data on it."};
// The line breaks belong to the message. DataCardProgrammerTest matches its beginning, up to the
// comma after "waypoints".
inline constexpr win::String_t CardFull{
    5776, L"The Velmor Storage Card is full, so not all of the waypoints,\nroutes or tracks were successfully sent.  "
          L"Try removing some\nof these and send again."};
inline constexpr win::String_t MapSetNotVerified{
    8412, L"The map set on the card could not be verified.\nThe card may be defective."};

} // namespace zdx::card::strings
