#pragma once

#include "glo/Encoding.h"
#include "glo/LocaleId.h"

#include <QLocale>

#include <string_view>

namespace glo::impl {

/// A language that the product can be translated into.
struct Language_t {
    LocaleId_t id;
    QLocale::Language language;
    QLocale::Territory territory;

    /// As exchange files name it.
    std::wstring_view code;

    /// As language files are named.
    std::wstring_view abbreviation;
    CodePage_t codePage;
};

/// Null when it is none of ours.
const Language_t* FindLanguage(LocaleId_t id);

/// The language with that territory, or else with its usual one. Null when it is none of ours.
const Language_t* FindLanguage(const QLocale& locale);

/// The user's own locale for the user's language and for an id that we do not know. An unknown id is no failure:
/// ids come from language files, settings and units, and a date or number must still be shown in a form people read.
QLocale ToQLocale(LocaleId_t id);

} // namespace glo::impl
