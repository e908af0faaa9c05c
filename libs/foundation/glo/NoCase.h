#pragma once

#include "glo/LocaleId.h"

#include <string>
#include <string_view>

namespace glo {

/// Compares text for people by the locale's collation, ignoring case: negative, 0 or positive.
int NoCaseCompare(std::wstring_view a, std::wstring_view b, LocaleId_t locale = UserLocale);
bool NoCaseLess(std::wstring_view a, std::wstring_view b, LocaleId_t locale = UserLocale);
bool NoCaseEqual(std::wstring_view a, std::wstring_view b, LocaleId_t locale = UserLocale);

/// True when the shorter text, whichever it is, is the start of the longer.
bool NoCasePrefixEqual(std::wstring_view a, std::wstring_view b, LocaleId_t locale = UserLocale);

/// `NoCaseLess` for sorting, maps and sets.
struct NoCaseLess_t {
    using is_transparent = void;

    LocaleId_t locale = UserLocale;

    bool operator()(std::wstring_view a, std::wstring_view b) const { return NoCaseLess(a, b, locale); }
};

/// For names that programs read (files, settings, tokens), where the user's language must not matter.
/// The narrow form knows ASCII letters only.
bool EqualsIgnoringCase(std::wstring_view a, std::wstring_view b);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

/// The same text for all names that `EqualsIgnoringCase` takes as one.
std::wstring FoldCase(std::wstring_view text);

} // namespace glo
