/*
 * Collects the wording of the error dialogs as constants, each pairing a number with its English
 * text. Being inline, each constant is one object shared by the sources that include this header.
 */
#pragma once

#include "glo/Host.h"
#include "glo/win/ResourceString.h"

namespace err::strings {

// The host is spliced in by joining adjacent literals at compile time, so GLO_MAKER_HOST has to be
// a macro for a string literal; a variable would not compile here.
inline constexpr win::String_t CopyForSupport{
    5606, L"Please press the button below to copy the log file to the clipboard, then\npaste it into an e-mail. "
          L"Send the e-mail to VELMOR Technical Support "
          L"at\nsupport"
          L"@" GLO_MAKER_HOST L" or call +1 555 0100 (US) or +44 20 7946 0100 (Europe):\n\nYour help will be greatly "
          L"appreciated."};
inline constexpr win::String_t ErrorInformation{5608, L"Error Information:"};
// %1$@ is a placeholder for the address, unlike CopyForSupport, which has its address built in.
inline constexpr win::String_t CopyForBetaTeam{
    5611, L"Please press the button below to copy the log file to the clipboard, then paste it into an e-mail. Send it "
          L"to VELMOR's beta testing team at %1$@.  Please provide as much detail as possible about how the problem "
          L"can be reproduced.\n\nYour help will be greatly appreciated."};
inline constexpr win::String_t Email{5612, L"Email:"};
inline constexpr win::String_t ProblemDescription{5614, L"Problem Description:"};
inline constexpr win::String_t OfferToSend{
    5615, L"Would you like to send an error report to Velmor?\n\nPlease provide an email and a brief description to "
          L"help us respond better. Your help will be greatly appreciated."};
inline constexpr win::String_t NoThanks{5618, L"No, thanks"};
inline constexpr win::String_t SendReport{5619, L"Send Error Report"};
inline constexpr win::String_t CopyLog{5620, L"Copy log file to the clipboard"};
// The blank line at the end separates this sentence from text placed after it.
inline constexpr win::String_t UnableToSend{5621, L"Unable to send the error report to Velmor.\n\n"};
inline constexpr win::String_t ThereIsAProblem{5622, L"There is a problem with this VELMOR application.\n\n"};

} // namespace err::strings
