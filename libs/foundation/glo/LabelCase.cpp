#include "glo/LabelCase.h"

#include "glo/Char.h"

#include <algorithm>
#include <array>

namespace glo {
namespace {

bool WritesMixedCase(LocaleId_t locale)
{
    constexpr std::array<LocaleId_t, 12> Languages{0x00, 0x06, 0x07, 0x09, 0x0A, 0x0B,
                                                   0x0C, 0x10, 0x13, 0x14, 0x16, 0x1D};
    return std::ranges::find(Languages, locale & 0x3FF) != Languages.end();
}

/// Words are runs of letters and digits, so that "3RD" becomes "3rd".
bool IsWordCharacter(wchar_t character)
{
    return IsAlnum(character);
}

} // namespace

void FormatLabelCase(std::wstring& text, LocaleId_t locale)
{
    if (!WritesMixedCase(locale))
        return;
    std::size_t start = 0;
    while (start < text.size()) {
        if (!IsWordCharacter(text[start])) {
            ++start;
            continue;
        }
        std::size_t end = start + 1;
        while (end < text.size() && (IsWordCharacter(text[end]) || text[end] == L'\''))
            ++end;
        const std::wstring word = text.substr(start, end - start);
        std::wstring mixed = ToLower(word, locale);
        mixed[0] = word[0];
        const bool mc = word.size() > 2 && (word[0] == L'M' || word[0] == L'm') && (word[1] == L'C' || word[1] == L'c');
        if (mc)
            mixed[2] = word[2];
        if (word.size() > 2 && word[1] == L'\'')
            mixed[2] = word[2];
        text.replace(start, word.size(), mixed);
        start = end;
    }
}

} // namespace glo
