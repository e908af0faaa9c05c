/*
 * Builds the paths of the application's data folders and of the folders beside a store, and
 * decides whether a name or path stays inside a folder. The fixed folders are worked out on first
 * use and kept for the life of the process.
 */
#include "zgb/Folders.h"

#include "win/Folders.h"
#include "win/Path.h"
#include "win/VersionInfo.h"

namespace zgb {

const std::wstring& GetApplicationDataFolder()
{
    static const std::wstring folder = win::GetMakerAppDataFolder(win::VersionInfo_t::Get().GetProductName());
    return folder;
}

const std::wstring& GetZjxFilesFolder()
{
    static const std::wstring folder = GetApplicationDataFolder() + L"ZjxFiles/";
    return folder;
}

const std::wstring& GetGeotaggedPhotosFolder()
{
    static const std::wstring folder = GetApplicationDataFolder() + L"GeotaggedPhotos/";
    return folder;
}

// The parts are joined as they stand, so sideFolder must already end with a slash: D:/Side/ gives
// D:/Side/Thumbnails/.
std::wstring GetThumbnailsFolder(std::wstring_view sideFolder)
{
    return std::wstring{sideFolder} + L"Thumbnails/";
}

std::wstring GetTrackSegmentsFolder(std::wstring_view sideFolder)
{
    return std::wstring{sideFolder} + L"TrackSegments/";
}

std::wstring GetGeocacheLogsFolder(std::wstring_view sideFolder)
{
    return std::wstring{sideFolder} + L"GeocacheLogs/";
}

glo::Optional_t<std::wstring> ConfineName(std::wstring_view folder, std::wstring_view name)
{
    const std::wstring relative = win::NormalizeForwardSlashes(name);
    if (relative.empty() || relative == L"." || relative == L"./")
        return {};
    auto path = win::ConfinePath(folder, relative);
    // A name such as a/.. does not leave the folder but resolves to the folder itself, which is
    // refused too. Both sides get a trailing slash so that its presence cannot decide the
    // comparison.
    if (!path ||
        win::WithTrailingSlash(*path) == win::WithTrailingSlash(win::ResolvePath(win::WithTrailingSlash(folder))))
        return {};
    return path;
}

bool IsBelowApplicationData(std::wstring_view path)
{
    const std::wstring root = GetApplicationDataFolder();
    const std::wstring normal = win::NormalizeForwardSlashes(path);
    if (!normal.starts_with(root))
        return false;
    // The prefix alone proves little: the root followed by ../x starts with the root and still
    // leads out of it. ConfineName judges the remainder and also refuses the root itself.
    return ConfineName(root, normal.substr(root.size())).IsPresent();
}

} // namespace zgb
