#pragma once

#include "glo/LocaleId.h"
#include "glo/Optional.h"

#include <cstdint>
#include <string>

// The resource module is where texts come from: the program itself, or a language file (see `FileMetaData_t`).

namespace win {

/// Takes a language file, or with no path the program's own English. False, and nothing changes, when the
/// file cannot be read, was made for another version of the program or is in a language that is none of ours.
bool SetResourceModule(const glo::Optional_t<std::wstring>& languageFile = {});

/// The language file in use, or else the program's file. Before any choice the program's own English is in use, as
/// after a choice of none: the texts are built into the program, so whatever reads one before the start-up has chosen
/// (a tool, a test, an early failure) gets the English text rather than an assertion.
std::wstring GetResourceModulePath();

/// Absent when no language file is in use or it lacks the text.
glo::Optional_t<std::wstring> FindTranslation(std::uint32_t stringId);

/// The language of the texts in use. Asked of the language file in use at each call rather than kept from the first:
/// a call made before the start-up has chosen the file would otherwise hold English for the rest of the run.
glo::LocaleId_t GetResourceLanguageId();

/// Two capitals, as exchange files name the language. Asserts that it is one of the product's languages.
std::wstring GetResourceLanguageCode();

} // namespace win
