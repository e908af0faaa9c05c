/*
 * Builds the folder paths that store items use and decides whether a name or path stays within
 * them. The fixed folders all derive from the application data folder, and the side-folder ones
 * are joined to whatever folder the caller passes. `IsBelowApplicationData` strips the root from a
 * full path and leaves the verdict to `ConfineName`, so both apply the same rules.
 */
#include "zgb/Folders.h"

#include "glo/NoCase.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "glo/win/VersionInfo.h"

#include <algorithm>
#include <iterator>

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

// The subfolder is appended as plain text, so `sideFolder` must already end with "/".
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

namespace {

/// The folders of the program's other data that share the application data folder: the accounts' databases and
/// their backups. No store item keeps a file there.
constexpr std::wstring_view ForeignFolders[] = {L"UserData/", L"Backups/"};

bool IsInForeignFolder(std::wstring_view root, std::wstring_view path)
{
    if (!path.starts_with(root))
        return false;
    // The added slash lets "UserData" itself match, while "UserDataOld/" does not match
    // "UserData/". Letter case is ignored.
    const std::wstring below = win::WithTrailingSlash(std::wstring{path.substr(root.size())});
    return std::any_of(std::begin(ForeignFolders), std::end(ForeignFolders), [&](std::wstring_view folder) {
        return below.size() >= folder.size() && glo::NoCaseEqual(below.substr(0, folder.size()), folder);
    });
}

} // namespace

glo::Optional_t<std::wstring> ConfineName(std::wstring_view folder, std::wstring_view name)
{
    const std::wstring relative = win::NormalizeForwardSlashes(name);
    // These names mean the folder itself, which is no file of an item.
    if (relative.empty() || relative == L"." || relative == L"./")
        return {};
    auto path = win::ConfinePath(folder, relative);
    // The root is resolved too, so that it can be compared with the confined path. A name such as
    // "a/.." that leads back to the folder is refused here.
    const std::wstring root = win::WithTrailingSlash(win::ResolvePath(win::WithTrailingSlash(folder)));
    if (!path || win::WithTrailingSlash(*path) == root)
        return {};
    // The foreign folders lie directly below the application data folder, so the check applies to
    // that folder alone.
    if (win::WithTrailingSlash(std::wstring{folder}) == GetApplicationDataFolder() && IsInForeignFolder(root, *path))
        return {};
    return path;
}

bool IsBelowApplicationData(std::wstring_view path)
{
    const std::wstring& root = GetApplicationDataFolder();
    const std::wstring normal = win::NormalizeForwardSlashes(path);
    if (!normal.starts_with(root))
        return false;
    // A text prefix alone would accept "..", so the rest of the path is confined as well. The root
    // itself yields false, because nothing remains after it.
    return ConfineName(root, normal.substr(root.size())).IsPresent();
}

} // namespace zgb
