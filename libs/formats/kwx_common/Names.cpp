/*
 * Brings texts into the form of a token and keeps the names of a list apart by numbering those
 * already taken.
 */
#include "kwx_common/Names.h"

#include "glo/Text.h"

namespace kwx::common {

std::wstring FitToken(std::wstring_view text, std::size_t maxLength)
{
    std::wstring token;
    for (const wchar_t character : text) {
        if (character > L' ')
            token += character;
        else if (!token.empty() && token.back() != L' ')
            token += L' ';
    }
    // Trimmed last, since the loop or the cut can leave a blank at the end.
    return glo::Trim(xml::CutToLength(token, maxLength));
}

std::wstring UniqueNames_t::Claim(std::wstring_view name)
{
    std::wstring candidate = FitToken(name, maxLength_);
    // With a length of 10, a second "Long Tempo" becomes "Long Tem 2".
    for (int number = 2; !taken_.insert(candidate).second; ++number) {
        const std::wstring suffix = L" " + std::to_wstring(number);
        candidate = glo::Trim(FitToken(name, maxLength_ - suffix.size()) + suffix);
    }
    return candidate;
}

} // namespace kwx::common
