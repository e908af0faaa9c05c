/*
 * Hangs a unit's file tree below one root folder and translates paths in both directions. Folder
 * creation, the file test and the free-space query first go through MapPath, whose empty result
 * means that the path was refused. UnmapPath undoes the mapping by cutting off the same root.
 */
#include "zdx/Transfer.h"

#include "win/FileSystem.h"
#include "win/Path.h"

namespace zdx {

MSDTransfer_t::MSDTransfer_t(std::wstring root, std::wstring name)
    : root_(win::WithTrailingSlash(win::ToForwardSlashes(root))), name_(std::move(name))
{
}

std::wstring MSDTransfer_t::MapPath(const std::wstring& devicePath) const
{
    std::wstring relative = win::ToForwardSlashes(devicePath);
    // A leading separator would make the path absolute: "\Maps\a.img" becomes "Maps/a.img" and so
    // stays relative to the root.
    while (!relative.empty() && relative.front() == L'/')
        relative.erase(0, 1);
    if (relative.empty())
        return root_;
    return win::ConfinePath(root_, relative).GetOr(std::wstring{});
}

std::wstring MSDTransfer_t::UnmapPath(const std::wstring& path) const
{
    const std::wstring forward = win::ToForwardSlashes(path);
    // root_ ends with "/", so a root of "/mnt/unit/" does not match "/mnt/unit2/a".
    if (forward.starts_with(root_))
        return L"/" + forward.substr(root_.size());
    return path;
}

void MSDTransfer_t::CreateFolders(const std::wstring& devicePath) const
{
    const std::wstring path = MapPath(devicePath);
    if (path.empty() || !win::CreateDirectories(path))
        throw MSTORTroubleCommunicating_t{L"Cannot create folder " + devicePath};
}

bool MSDTransfer_t::FileExists(const std::wstring& devicePath) const
{
    if (devicePath.empty())
        return false;
    const std::wstring path = MapPath(devicePath);
    return !path.empty() && win::IsFile(path);
}

glo::Optional_t<std::uint64_t> MSDTransfer_t::GetFreeSpace(const std::wstring& devicePath) const
{
    std::wstring folder = MapPath(devicePath);
    if (folder.empty())
        return {};
    // Climbs from a folder that does not exist yet towards its parents, and stops at the root's
    // length so that it does not ask about a volume above the unit.
    while (!win::IsDirectory(folder) && folder.size() > root_.size()) {
        folder = win::SplitPath_t{folder.back() == L'/' ? folder.substr(0, folder.size() - 1) : folder}.GetFolder();
    }
    try {
        return win::GetFreeDiskSpace(folder);
    } catch (const glo::Exception_t&) {
        return {};
    }
}

} // namespace zdx
