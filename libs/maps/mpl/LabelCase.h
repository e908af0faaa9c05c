#pragma once

#include "glo/LocaleId.h"

#include <string>

namespace mpl {

/// Rewrites the words of a map label in the mixed case that the map shows, for locales whose primary language
/// writes names so (neutral, Danish, German, English, Spanish, Finnish, French, Italian, Dutch, Norwegian,
/// Portuguese, Swedish); other locales leave the text as it is. A word keeps its first letter and the others
/// become small, except the letter after a leading "Mc" ("McDonald") or after an apostrophe that follows the first
/// letter ("O'Neill").
void FormatLabelCase(std::wstring& text, glo::LocaleId_t locale);

/// The same, as waypoint texts use it.
inline void ToLabelCase(std::wstring& text, glo::LocaleId_t locale)
{
    FormatLabelCase(text, locale);
}

} // namespace mpl
