#include "zjx/Import.h"

#include "glo/Assert.h"
#include "glo/fil/FileError.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"
#include "zgb/Database.h"
#include "zgb/Folders.h"
#include "zgb/ZjxOverlay.h"
#include "zjx/File.h"

#include <algorithm>

namespace zjx {

namespace {

struct TileCounts_t {
    std::int32_t all = 0;
    /// Without a tile info, or in state 4.
    std::int32_t present = 0;
    /// In state 3.
    std::int32_t failed = 0;
};

TileCounts_t CountTiles(const File_t& file)
{
    TileCounts_t counts;
    for (const auto& [number, level] : file.GetLevelTiles()) {
        for (const auto& [key, tile] : level.GetTiles()) {
            ++counts.all;
            const glo::SmartPtr_t<TileInfo_t>& info = tile->GetInfo();
            if (!info) {
                ++counts.present;
                continue;
            }
            // A state above 4 fails the file; any other counts, as states 0 to 2 do, as a tile still missing.
            glo::Assert(info->state <= 4);
            if (info->state == 4)
                ++counts.present;
            else if (info->state == 3)
                ++counts.failed;
        }
    }
    return counts;
}

/// The copy of the file that the store keeps: one already in the store's folder or in the given one, else a new
/// copy in the given one. Empty when the copy fails.
std::wstring KeepCopy(const std::wstring& path, const std::wstring& folder, const std::wstring& identifier)
{
    std::wstring stored = zgb::GetZjxFilesFolder() + identifier + L".zjx";
    if (win::IsFile(stored))
        return stored;
    std::wstring local = folder + identifier + L".zjx";
    if (win::IsFile(local))
        return local;
    try {
        win::CreateParentDirectories(local);
    } catch (const glo::Exception_t&) {
        return {};
    }
    return win::CopyFile(path, local) ? local : std::wstring{};
}

} // namespace

bool IsPlainIdentifier(const std::wstring& identifier)
{
    if (identifier.empty() || identifier.find(L"..") != std::wstring::npos)
        return false;
    // The control characters are Unicode's own (U+0000 to U+001F and U+007F to U+009F), not the locale's: the same
    // identifier is refused in every locale.
    const auto control = [](wchar_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); };
    return std::ranges::none_of(identifier, [&](wchar_t c) { return c == L'/' || c == L'\\' || control(c); });
}

glo::Optional_t<zgb::ZjxOverlayDataId_t> LoadFileIntoDatabase(const std::wstring& path, zgb::Database_t& database,
                                                              const std::wstring& folder,
                                                              glo::Optional_t<std::wstring> name)
{
    glo::Optional_t<zgb::ZjxOverlayDataId_t> result;
    try {
        File_t file;
        file.Load(path);
        const Header_t& header = file.GetHeader();
        const SupplementalInfo_t& info = file.GetSupplementalInfo();

        zgb::ZjxOverlayDataId_t key{zgb::KeyName_t{win::SplitPath_t(path).GetFileName()}};
        if (name.IsPresent()) {
            key = zgb::ZjxOverlayDataId_t{zgb::KeyName_t{name.Get()}};
            database.MakeUniqueZjxOverlayId(key);
        }
        // The identifier names the copy: one that could lead out of the folder keeps the file out of the store.
        if (!IsPlainIdentifier(info.identifier))
            return result;
        // The tiles are counted before the copy is made, so that a file that a tile's state refuses leaves no copy
        // behind: a copy once there is taken as it stands by every later import of the same identifier, and a
        // mended file would then be entered with the refused one as its copy.
        const TileCounts_t counts = CountTiles(file);
        const std::wstring copy = KeepCopy(path, folder, info.identifier);
        // An overlay whose copy could not be made would name a file that is not there: it could never be shown
        // nor sent to a unit, so it is not entered.
        if (copy.empty())
            return result;

        std::map<std::uint32_t, zgb::ZjxLevelDescription_t> levels;
        for (const auto& [number, description] : info.levelDescriptions)
            levels.emplace(static_cast<std::uint32_t>(number),
                           zgb::ZjxLevelDescription_t{description.first, description.second, description.third,
                                                      description.levelNumber});
        const zgb::ZjxOverlayData_t overlay(copy, info.identifier, info.first, info.second, info.third,
                                            static_cast<std::int16_t>(info.value16), header.bounds, levels, {},
                                            info.value32, false, counts.all, counts.present, counts.failed, false,
                                            header.version4Value);
        database.InsertZjxOverlay(key, overlay);
        database.EndTransaction();
        result = key;
    } catch (...) {
        // A file that cannot be imported is passed over; the caller goes on with the next one.
    }
    return result;
}

bool CopyOverlayFileForTransfer(const zgb::ZjxOverlayData_t& overlay, const std::wstring& target)
{
    if (!overlay.filePath.IsPresent() || overlay.filePath.Get().empty())
        return false;
    // A copy that failed would leave the target empty or stale, and the transfer would send that to the unit as
    // the overlay: the failure is thrown rather than passed over.
    if (!win::CopyFile(overlay.filePath.Get(), target))
        throw fil::FileError_t(overlay.filePath.Get());
    return true;
}

} // namespace zjx
