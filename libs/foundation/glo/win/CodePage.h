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

constexpr glo::CodePage_t GetAsciiCodePage()
{
    return glo::AsciiCodePage;
}

/// The single- or double-byte code page that covers the language of the texts in use.
glo::CodePage_t GetResourceAnsiCodePage();

} // namespace win
