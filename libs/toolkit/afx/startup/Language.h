#pragma once

#include "glo/Optional.h"

#include <string>

// A language file lies beside the program and is named after it and a language: "KorrimoDEU.lang". It holds texts
// by number, not code, so it is no library and carries no library's extension. "LOC" in place
// of the language serves every user who has no file of their own language.
namespace afx {

/// The file for the user's language and country, else for the language's main country, else the "LOC" file.
/// `basePath` is the path up to the language.
glo::Optional_t<std::wstring> FindLanguageFile(const std::wstring& basePath);

/// Takes the texts from the language file, if there is one. When that file is unusable it tells the user and returns
/// false, and the program must not start.
bool InitLanguageResources();
bool InitLanguageResources(const std::wstring& basePath);

} // namespace afx
