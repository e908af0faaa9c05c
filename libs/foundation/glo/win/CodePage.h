#pragma once

#include "glo/Encoding.h"

namespace win {

inline constexpr glo::CodePage_t Utf8CodePage = glo::Utf8CodePage;
inline constexpr glo::CodePage_t Utf16CodePage = 1200;

/// The code page of narrow text in stored records. Fixed, so that a file reads the same under every locale.
constexpr glo::CodePage_t GetUserAnsiCodePage()
{
    return glo::DefaultCodePage;
}

/// Always US-ASCII: the converters are the program's own, so the system cannot lack it.
constexpr glo::CodePage_t GetAsciiCodePage()
{
    return glo::AsciiCodePage;
}

/// The single- or double-byte code page that covers the language of the texts in use, which is the only code page of
/// the texts. It follows the language file chosen last, so that a call before the start-up has chosen one does not
/// leave the English page in force for the rest of the run.
glo::CodePage_t GetResourceAnsiCodePage();

/// The code page of the texts in use: the same as `GetResourceAnsiCodePage`.
inline glo::CodePage_t GetResourceCodePage()
{
    return GetResourceAnsiCodePage();
}

} // namespace win
