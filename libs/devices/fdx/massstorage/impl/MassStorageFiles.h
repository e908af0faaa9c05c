#pragma once

#include "fdx/massstorage/VelmorMassStorage.h"
#include "fit/File.h"
#include "zdx/Names.h"

#include <cstdint>
#include <string>
#include <string_view>

// What the files of VelmorMassStorage_t share, each of which holds one subject of its exchange.
namespace fdx::impl {

inline constexpr std::wstring_view KwxNamespace = zdx::names::Kwx2;
/// The identifier of FIT files in a description, and the data type of the capabilities file.
inline constexpr std::wstring_view FitIdentifier = L"FIT";
inline constexpr std::wstring_view FitBinary = L"FITBinary";
/// From this profile version on a unit gives its time offset in its settings file.
inline constexpr std::uint16_t SettingsTimeOffsetProfile = 49;

/// How a description names a kind of KWX file, and where the file of a profile or of goals lies when it names none.
struct KwxKind_t {
    std::wstring_view dataType;
    std::wstring_view fileFolder;
    std::wstring_view fileBaseName;
};

const KwxKind_t& Describe(KwxData_t kind);

/// The file in a location's folder, under its display name and the location's extension (".Fit" when it has none);
/// empty for no location.
std::wstring TargetIn(const std::wstring& location, const fit::File_t& file);

} // namespace fdx::impl
