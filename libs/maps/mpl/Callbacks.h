#pragma once

#include "glo/Encoding.h"
#include "glo/LocaleId.h"

#include <cstdint>
#include <string>
#include <string_view>

struct MDB_work_area_tag_type;

// What the map engine asks of its host about languages, labels and type names. Each may be called from any
// thread that owns a work area.

namespace mpl {

/// The map language code (6 bits, as label lists and place records store it) of the program's language; 0,
/// no preference, for a language that map data has no code for.
std::uint8_t MdbGetLanguage();

/// The same for a Windows language id.
std::uint8_t MapLanguageOf(glo::LocaleId_t language);

/// The locale whose character rules suit text in the code page.
glo::LocaleId_t CodePageToLocale(glo::CodePage_t codePage);

/// Rewrites `text` (terminated, in the code page) in title case: a capital at the start of each word, small
/// letters after it, minor words such as "of" and "de" small inside a name, and the letter after "Mc" capital.
void CapitalizeLabel(glo::CodePage_t codePage, char* text);

/// The text written in place of a leading shield code of a label: 1 "I-", 2 "US ", 3 "HWY ", 4 to 6 a blank
/// when `blankFor4To6` and "HWY " otherwise, 32 "EXIT ", other codes nothing. In the user's ANSI code page.
std::string GetShieldPrefix(std::uint32_t shieldCode, bool blankFor4To6);

/// Feature classes of `GetTypeLabel`.
inline constexpr std::uint32_t AreaClass = 0;
inline constexpr std::uint32_t LineClass = 2;
inline constexpr std::uint32_t PointClass = 4;

/// A product's own names of feature types, from its draw-style file; set by the map layer.
using TypeNameSource_t = bool (*)(const MDB_work_area_tag_type* workArea, std::uint32_t featureClass,
                                  std::uint32_t type, std::uint32_t subtype, std::wstring& name);
void SetTypeNameSource(TypeNameSource_t source);

/// Writes the name of a feature type, terminated and cut to `size` bytes, into `buffer`, and returns the code
/// page of the text: the product's name when it has one, else the built-in name, else "Unknown".
glo::CodePage_t GetTypeLabel(const MDB_work_area_tag_type* workArea, std::uint32_t featureClass, std::uint32_t type,
                             std::uint32_t subtype, char* buffer, std::uint32_t size);

} // namespace mpl
