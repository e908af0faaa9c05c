#pragma once

#include "glo/win/VersionInfo.h"

#include <string_view>

namespace app {

/// The launcher's own name, as its windows and its reports give it.
inline constexpr std::wstring_view ProgramName = L"Hoplin";

/// Names the one instance of the launcher that a user may run.
inline constexpr std::wstring_view ClassNameGuid = L"{5D3C9A2E-7B41-4F8A-9E06-1C2B3D4E5F60}";

inline constexpr std::wstring_view Copyright = L"Copyright \u00A9 2004-2026 Velmor Ltd. or its subsidiaries";

/// The launcher's texts, which must lie beside it and be of its very version.
inline constexpr std::wstring_view LanguageFileName = L"Hoplin_LANG.dll";
inline constexpr std::wstring_view LanguageFileMessage =
    L"Incorrect or missing language dll file. Please reinstall Hoplin_LANG.dll.";

/// Who the launcher is, with the build's type and builder.
win::VersionInfo_t::Record_t MakeVersionRecord();

/// Makes that record the program's, first thing in `main`.
void InstallVersion();

} // namespace app
