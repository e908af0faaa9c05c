#pragma once

#include "glo/Encoding.h"
#include "glo/win/CodePage.h"

#include <string>
#include <string_view>

namespace fit {

constexpr glo::CodePage_t GetStringCodePage()
{
    return win::Utf8CodePage;
}

/// Some devices write their texts in this one instead.
constexpr glo::CodePage_t GetFallbackCodePage()
{
    return win::GetUserAnsiCodePage();
}

/// The text of a field, in whichever of the two code pages it is valid.
std::wstring ToWideString(std::string_view text);

} // namespace fit
