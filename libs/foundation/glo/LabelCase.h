#pragma once

#include "glo/LocaleId.h"

#include <string>

namespace glo {

/// Rewrites the words of a text in the mixed case that map labels are shown in, for locales whose primary language
/// writes names so (neutral, Danish, German, English, Spanish, Finnish, French, Italian, Dutch, Norwegian,
/// Portuguese, Swedish); other locales leave the text as it is. A word is a run of letters and digits, with the
/// apostrophes inside it; it keeps its first letter and the others become small by the locale, except the letter
/// after a leading "Mc" ("McDonald") and the one after an apostrophe that follows the first letter ("O'Neill").
///
/// The map layer's labels and the store's waypoint comments both take this one rule, which is why it lives below
/// them both.
void FormatLabelCase(std::wstring& text, LocaleId_t locale);

} // namespace glo
