/*
 * Goes through a text word by word and changes words written in capitals in place, if the locale's
 * primary language is on a fixed list.
 */
#include "zgb/impl/LabelCase.h"

#include "glo/Char.h"

#include <array>

namespace zgb::impl {
namespace {

bool HasLabelCase(glo::LocaleId_t locale)
{
    // Neutral, Danish, German, English, Spanish, Finnish, French, Italian, Dutch, Norwegian, Portuguese, Swedish.
    constexpr std::array<glo::LocaleId_t, 12> Languages{0x00, 0x06, 0x07, 0x09, 0x0A, 0x0B,
                                                        0x0C, 0x10, 0x13, 0x14, 0x16, 0x1D};
    // The low ten bits of a locale hold its primary language: 0x0409 & 0x3FF is 0x09, so every
    // regional form of English matches.
    const glo::LocaleId_t primary = locale & 0x3FF;
    for (const glo::LocaleId_t language : Languages)
        if (primary == language)
            return true;
    return false;
}

bool IsLetter(wchar_t character)
{
    return glo::IsAlnum(character) && !glo::IsDigit(character);
}

} // namespace

void ToLabelCase(std::wstring& text, glo::LocaleId_t locale)
{
    if (!HasLabelCase(locale))
        return;
    std::size_t start = 0;
    while (start < text.size()) {
        if (!IsLetter(text[start])) {
            ++start;
            continue;
        }
        std::size_t end = start;
        // An apostrophe continues a word, so DON'T becomes Don't and not Don'T. A digit ends it:
        // in I5NORTH, NORTH is a word of its own.
        while (end < text.size() && (IsLetter(text[end]) || text[end] == L'\''))
            ++end;
        const std::wstring word = text.substr(start, end - start);
        // Single letters stay as they are. The last condition passes over words whose letters have
        // no case, which equal their own capitals.
        if (word.size() > 1 && glo::ToUpper(word) == word && glo::ToLower(word) != word) {
            std::wstring lowered = glo::ToLower(word);
            lowered[0] = word[0];
            text.replace(start, word.size(), lowered);
        }
        start = end;
    }
}

} // namespace zgb::impl
