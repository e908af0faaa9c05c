// The map images of a mass-storage unit: the files of the folders that its description names for maps, and of
// "Velmor" and "Map" at its root, apart from its base maps.

#include "glo/Char.h"
#include "glo/Exception.h"
#include "glo/NoCase.h"
#include "glo/win/Error.h"
#include "glo/win/FileSystem.h"
#include "glo/win/FoundFile.h"
#include "glo/win/Path.h"
#include "zdx_massstorage/VelmorMassStorage.h"
#include "zdx_userdata/UserDataFiles.h"

#include <map>

namespace zdx {

namespace {

const wchar_t* const ImageIdentifiers[] = {names::Img, names::Img1, names::Img2};
constexpr std::wstring_view ImagePattern = L"*.IMG";

/// Upper case for comparison only; the unit's names keep their own case, since the computer's file system may tell
/// case apart and a path put in upper case could then name no file.
std::wstring Folded(const std::wstring& path)
{
    return glo::ToUpper(path);
}

} // namespace

void VelmorMassStorage_t::CollectBaseMapImages()
{
    for (const wchar_t* identifier : ImageIdentifiers) {
        const std::wstring path = GetDevicePath(names::BaseMaps, identifier, std::wstring{DefaultFolder},
                                                std::wstring{DefaultBaseName}, ToUnit);
        if (!path.empty()) {
            const std::wstring resolved = win::ResolvePath(path);
            baseMaps_.emplace(Folded(resolved), resolved);
        }
    }
}

std::vector<std::wstring> VelmorMassStorage_t::ListMapImages()
{
    // By folder, each searched once whatever the case in which the description spells it.
    std::map<std::wstring, std::wstring> folders;
    const auto add = [&](const std::wstring& path) {
        if (path.empty())
            return;
        const std::wstring folder = win::ResolvePath(win::SplitPath_t{path}.GetFolder());
        folders.emplace(Folded(folder), folder);
    };
    for (const wchar_t* dataType : {names::BuiltInMaps, names::PreProgrammedMaps, names::SupplementalMaps}) {
        for (const wchar_t* identifier : ImageIdentifiers)
            add(GetDevicePath(dataType, identifier, std::wstring{DefaultFolder}, std::wstring{DefaultBaseName},
                              ToUnit));
    }
    add(transfer_->GetFullPath(L"Velmor/x"));
    add(transfer_->GetFullPath(L"Map/x"));
    if (baseMaps_.empty())
        CollectBaseMapImages();

    std::vector<std::wstring> images;
    for (const auto& [folded, folder] : folders) {
        for (win::FoundFile_t found{win::WithTrailingSlash(folder) + std::wstring{ImagePattern}}; found.IsFound();
             found.FindNext()) {
            if (found.IsDirectory())
                continue;
            // An entry that is a link leading off the unit is no map of the unit, and replacing it would write there.
            const std::wstring path = ConfineToUnit(*transfer_, found.GetPath());
            if (!path.empty() && !baseMaps_.contains(Folded(path)))
                images.push_back(path);
        }
    }
    return images;
}

std::vector<std::wstring> VelmorMassStorage_t::ListBaseMapImages()
{
    // Asked before the map images were listed, the set would still be empty and the unit seem to have no base maps.
    if (baseMaps_.empty())
        CollectBaseMapImages();
    std::vector<std::wstring> images;
    for (const auto& [folded, path] : baseMaps_) {
        if (win::IsFile(path))
            images.push_back(path);
    }
    return images;
}

std::uint64_t VelmorMassStorage_t::GetMapCapacity()
{
    const std::vector<std::wstring> paths =
        description_->GetFilePathsForIdentifiers(names::SupplementalMaps, {names::Img2, names::Img1, names::Img},
                                                 std::wstring{DefaultFolder}, std::wstring{DefaultBaseName}, ToUnit);
    if (paths.empty())
        throw glo::CommunicationsError_t{L"The unit's description names no place for its maps"};
    // The room of the path already counts the image that a new one replaces.
    glo::Optional_t<std::uint64_t> room;
    try {
        room = transfer_->GetAvailableSpace(paths.front());
    } catch (const win::Error_t& failure) {
        throw glo::CommunicationsError_t{L"The room for maps at " + paths.front() + L" cannot be measured: " +
                                         failure.GetMessage()};
    }
    if (!room)
        throw glo::CommunicationsError_t{L"The room for maps at " + paths.front() + L" is not known"};
    return *room;
}

} // namespace zdx
