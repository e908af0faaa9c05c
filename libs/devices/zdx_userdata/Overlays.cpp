/*
 * Brings overlays from a unit into a store and packs them for the way back. MakeOverlayFileName
 * turns a name into a single path part, and both the folder of a unit and the folder of each KML
 * file are built with it, so files unpack two levels deep, by unit and then by file. The
 * raster-tile imports take another path: they load straight into the store, end its transaction
 * and then set the finished phase, in that order.
 */
#include "zdx_userdata/Overlays.h"

#include "glo/win/FileSystem.h"
#include "glo/win/Folders.h"
#include "glo/win/FoundFile.h"
#include "glo/win/Path.h"
#include "ioa/Phase.h"
#include "kml/overlay/Overlays.h"
#include "thr/PhasedProgress.h"
#include "zdx/Names.h"
#include "zdx/Transfer.h"
#include "zdx_userdata/UserDataFiles.h"
#include "zgb/Database.h"
#include "zjx/Import.h"

namespace zdx {

namespace {

constexpr wchar_t OverlayFolder[] = L"DeviceKmlOverlays";

} // namespace

std::wstring GetKmlOverlayFolderOf(const std::wstring& root)
{
    // Units are mounted in folders, not on drive letters: the last name of the mount point is what tells two units'
    // unpacked overlays apart.
    std::wstring mount = root;
    // With its closing separator left on, the root would end in an empty name. "/media/CARD/" is
    // cut to "/media/CARD", which gives "CARD".
    while (!mount.empty() && (mount.back() == L'/' || mount.back() == L'\\'))
        mount.pop_back();
    const std::wstring last = MakeOverlayFileName(win::SplitPath_t{mount}.GetFullName());
    std::wstring folder = win::WithTrailingSlash(win::GetApplicationLocalDataFolder(OverlayFolder)) + last + L"/";
    win::CreateDirectories(folder);
    return folder;
}

void LoadKmlOverlayFile(zgb::Database_t& store, const std::wstring& path, const std::wstring& overlayFolder)
{
    // The folder is joined without a separator, so it must already end in one, as the result of
    // GetKmlOverlayFolderOf does.
    const std::wstring unpack = overlayFolder + MakeOverlayFileName(win::SplitPath_t{path}.GetFileName()) + L"/";
    kml::LoadOverlays(path, names::KmlOverlays, store, unpack);
}

std::wstring MakeOverlayFileName(const std::wstring& name)
{
    std::wstring clean = win::MakeValidFileName(name, L'_');
    // A separator left in the name would turn one folder into two: "A/B" has to come out as "A_B".
    for (wchar_t& character : clean) {
        if (character == L'/' || character == L'\\')
            character = L'_';
    }
    // This takes the meaning out of "." and "..", which become empty and then "Overlay"; "..map"
    // becomes "map".
    while (!clean.empty() && clean.front() == L'.')
        clean.erase(0, 1);
    return clean.empty() ? std::wstring{L"Overlay"} : clean;
}

bool WriteKmzPackage(const zgb::Database_t& store, const zgb::KmlOverlayData_t& overlay, const std::wstring& path)
{
    kml::GroundOverlays_t groundOverlays;
    store.GetGroundOverlays(overlay.groundOverlays, groundOverlays);
    // A set without overlays would go out as a package whose document is empty, which no unit reads as a map, in
    // place of the copy that the unit already holds.
    if (groundOverlays.empty())
        return false;
    kml::SaveKmz(groundOverlays, path);
    return true;
}

void ReceiveZjxFiles(zgb::Database_t& store, thr::PhasedProgress_t<DevicePhase_t>& progress,
                     const MSTORTransferIntf_t& unit, const std::wstring& folder, const std::wstring& localFolder)
{
    progress.SetPhase(ioa::Phase_t::UserData, OverlayProgressTotal);
    if (!folder.empty()) {
        // The pattern is glued to the folder, hence the need for its final separator.
        for (win::FoundFile_t found{folder + L"*.zjx"}; found.IsFound(); found.FindNext()) {
            // A folder that happens to match gets an empty path, so the one test below skips it
            // together with a path that ConfineToUnit leaves empty.
            const std::wstring path = found.IsDirectory() ? L"" : ConfineToUnit(unit, found.GetPath());
            if (path.empty())
                continue;
            zjx::LoadFileIntoDatabase(path, store, localFolder);
            // The number of files is not counted beforehand; the remainder keeps the value below
            // the total however many there are.
            progress.SetCurrent((progress.GetCurrent() + OverlayProgressStep) % OverlayProgressTotal);
        }
    }
    // This is reached for an empty folder name too, so a unit without such files still gets to the
    // finished phase.
    store.EndTransaction();
    progress.SetPhase(ioa::Phase_t::Finished, 0);
}

void ImportZjxFile(zgb::Database_t& store, thr::PhasedProgress_t<DevicePhase_t>& progress, const std::wstring& path,
                   const std::wstring& localFolder)
{
    progress.SetPhase(ioa::Phase_t::UserData, OverlayProgressTotal);
    progress.SetCurrent(OverlayProgressStep);
    zjx::LoadFileIntoDatabase(path, store, localFolder);
    // An exception from the import leaves before this line, with neither the transaction ended
    // here nor the finished phase set.
    store.EndTransaction();
    progress.SetPhase(ioa::Phase_t::Finished, 0);
}

} // namespace zdx
