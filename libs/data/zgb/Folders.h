#pragma once

#include "glo/Optional.h"

#include <string>
#include <string_view>

// The folders that the store's items keep files in. Each ends with "/". The three below the application data
// folder are made once per process, on first use; any thread may ask once they exist.
//
// Names and paths that come from a store file are outside input. The store deletes or rewrites a file only below
// these folders or below the side folder of the store it came from; a name that leads out of them makes its record
// bad (see `ConfineName`).
namespace zgb {

/// The maker's data folder with the product's own folder below it.
const std::wstring& GetApplicationDataFolder();
/// Local copies of raster-tile files.
const std::wstring& GetZjxFilesFolder();
/// Photos linked to waypoints.
const std::wstring& GetGeotaggedPhotosFolder();

/// Below a store's side folder.
std::wstring GetThumbnailsFolder(std::wstring_view sideFolder);
std::wstring GetTrackSegmentsFolder(std::wstring_view sideFolder);
std::wstring GetGeocacheLogsFolder(std::wstring_view sideFolder);

/// The folder joined to a name from a file, when the result stays below the folder (no "..", no absolute name, no
/// link that leads out). Backslashes count as separators.
glo::Optional_t<std::wstring> ConfineName(std::wstring_view folder, std::wstring_view name);

/// Whether a full path lies below the application data folder, after its separators are made "/".
bool IsBelowApplicationData(std::wstring_view path);

} // namespace zgb
