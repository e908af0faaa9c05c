#pragma once

#include <cstdint>

namespace glo {

/// A language and country by its Windows number, as language files, devices and the update service give it.
using LocaleId_t = std::uint32_t;

/// Stands for the user's locale, which is Qt's default locale.
inline constexpr LocaleId_t UserLocale = 1024;

/// US English, the language of the built-in texts.
inline constexpr LocaleId_t DefaultLanguageId = 1033;

} // namespace glo
