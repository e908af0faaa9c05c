// The custom maps, raster overlays and photos of a memory card, in "Velmor/CustomMaps", "Velmor/Hovrin" and
// "Velmor/JPEG".

#include "glo/Exception.h"
#include "glo/fil/File.h"
#include "glo/win/DebugServer.h"
#include "glo/win/FileSystem.h"
#include "glo/win/FoundFile.h"
#include "glo/win/Path.h"
#include "glo/win/SmartTempFile.h"
#include "ioa/Phase.h"
#include "kml/overlay/Overlays.h"
#include "thr/PhasedProgress.h"
#include "tui/MessageBox.h"
#include "zdx/Transfer.h"
#include "zdx_removable/RemovableMedia.h"
#include "zdx_userdata/Overlays.h"
#include "zdx_userdata/Photos.h"
#include "zdx_userdata/RemovableMediaFiles.h"
#include "zdx_userdata/Strings.h"
#include "zdx_userdata/UserDataFiles.h"
#include "zgb/Database.h"
#include "zjx/Import.h"

#include <cerrno>

namespace zdx {

namespace {

constexpr ioa::Phase_t TransferPhase = ioa::Phase_t::UserData;
constexpr ioa::Phase_t FinishedPhase = ioa::Phase_t::Finished;
// The folders themselves: a path of a made-up file in them, split again into its folder, would come to the same,
// and its name never reaches the card.
constexpr wchar_t CustomMapsFolder[] = L"Velmor/CustomMaps/";
constexpr wchar_t PhotosFolder[] = L"Velmor/JPEG/";
constexpr wchar_t HovrinFolder[] = L"Velmor/Hovrin/";

void LogBadKmz(const std::wstring& path, const glo::Exception_t& failure)
{
    win::DebugServer_t::Log(L"Invalid kmz file " + path + L": " + failure.GetMessage() + L"\n");
}

} // namespace

// The device interface hands this import a plain progress, which has no phase to set, unlike the transfers here:
// one photo is read at once and shows no count of its own.
void RemovableMedia_t::ImportPhotoFile(zgb::Database_t& store, thr::Progress_t&, const std::wstring& photo)
{
    AddPhotoWaypoint(store, photo);
    store.EndTransaction();
}

std::wstring RemovableMedia_t::GetKmlOverlayFolder()
{
    return GetKmlOverlayFolderOf(GetRootPath());
}

void RemovableMedia_t::ImportKmlOverlayFile(zgb::Database_t& store, thr::PhasedProgress_t<DevicePhase_t>& progress,
                                            const std::wstring& path)
{
    progress.SetPhase(TransferPhase, OverlayProgressTotal);
    progress.SetCurrent(OverlayProgressStep);
    try {
        LoadKmlOverlayFile(store, path, GetKmlOverlayFolder());
    } catch (const kml::InvalidKmlFile_t& failure) {
        LogBadKmz(path, failure);
        throw;
    }
    store.EndTransaction();
    progress.SetPhase(FinishedPhase, 0);
}

void RemovableMedia_t::ReceiveCustomMaps(zgb::Database_t& store, const thr::CancelRequested_t&,
                                         thr::PhasedProgress_t<DevicePhase_t>& progress,
                                         tui::MessageBoxIntf_t& messageBox)
{
    progress.SetPhase(TransferPhase, OverlayProgressTotal);
    std::wstring bad;
    if (const std::wstring folder = card_->GetFullPath(CustomMapsFolder); !folder.empty()) {
        for (win::FoundFile_t found{folder + L"*.kmz"}; found.IsFound(); found.FindNext()) {
            const std::wstring path = found.IsDirectory() ? L"" : ConfineToUnit(*card_, found.GetPath());
            if (path.empty() || !IsOfSaneSize(path))
                continue;
            // A file of the card that cannot be read, as a package or as KML, is named and passed over.
            try {
                LoadKmlOverlayFile(store, path, GetKmlOverlayFolder());
            } catch (const glo::Exception_t& failure) {
                LogBadKmz(path, failure);
                bad += (bad.empty() ? L"" : L"\n") + path;
            }
            progress.SetCurrent((progress.GetCurrent() + OverlayProgressStep) % OverlayProgressTotal);
        }
    }
    // The box is the dialog's proxy, since a worker opens no window of its own.
    if (!bad.empty())
        messageBox.Show(win::ResourceString_t{userdata::strings::FilesFailed}.Format(bad), win::Buttons_t::Ok,
                        win::Icon_t::Warning);
    store.EndTransaction();
    progress.SetPhase(FinishedPhase, 0);
}

void RemovableMedia_t::SendCustomMaps(zgb::Database_t& store, const thr::CancelRequested_t& cancel,
                                      thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox)
{
    for (const auto& [key, overlay] : store.GetKmlOverlays()) {
        try {
            progress.SetPhase(TransferPhase, OverlayProgressTotal);
            progress.SetCurrent(OverlayProgressStep);
            const std::wstring devicePath =
                std::wstring{CustomMapsFolder} + MakeOverlayFileName(key.GetName().GetText()) + L".kmz";
            const win::SmartTempFile_t package{L"kmz"};
            if (!WriteKmzPackage(store, overlay, package.GetPath()))
                continue;
            SendFile(package.GetPath(), devicePath, cancel, progress, messageBox);
        } catch (const glo::Terminate_t&) {
            // A cancel ends the send as cancelled, not as a failure of the card.
            throw;
        } catch (const RemovableMediaDeviceError_t&) {
            throw;
        } catch (const win::Error_t& failure) {
            throw RemovableMediaDeviceError_t{failure};
        } catch (const glo::Exception_t&) {
            throw RemovableMediaDeviceError_t{EIO};
        }
    }
    progress.SetPhase(FinishedPhase, 0);
}

void RemovableMedia_t::SendFile(const std::wstring& file, const std::wstring& devicePath,
                                const thr::CancelRequested_t& cancel, thr::PhasedProgress_t<DevicePhase_t>& progress,
                                tui::MessageBoxIntf_t& messageBox)
{
    fil::File_t source{file};
    if (!HasRoomFor(GetSpaceForFile(*card_, devicePath), source.GetSize()))
        TellNoRoom(messageBox);
    CreateFoldersOnCard(*card_, devicePath);
    progress.SetPhase(TransferPhase, fil::CheckedSize(source.GetSize(), source.GetPath()));
    CopyToRemovableMedia(source, *card_, devicePath, progress, cancel);
}

void RemovableMedia_t::TellNoRoom(tui::MessageBoxIntf_t& messageBox) const
{
    messageBox.Show(win::ResourceString_t{userdata::strings::NotEnoughSpace}.Format(description_), win::Buttons_t::Ok,
                    win::Icon_t::Warning);
    throw glo::ExitThread_t{};
}

void RemovableMedia_t::ReceiveZjxOverlays(zgb::Database_t& store, thr::PhasedProgress_t<DevicePhase_t>& progress,
                                          const thr::CancelRequested_t&)
{
    ReceiveZjxFiles(store, progress, *card_, card_->GetFullPath(HovrinFolder), GetZjxOverlayFolder());
}

void RemovableMedia_t::ImportZjxOverlayFile(zgb::Database_t& store, thr::PhasedProgress_t<DevicePhase_t>& progress,
                                            const std::wstring& path)
{
    ImportZjxFile(store, progress, path, GetZjxOverlayFolder());
}

void RemovableMedia_t::SendZjxOverlays(zgb::Database_t& store, const thr::CancelRequested_t& cancel,
                                       thr::PhasedProgress_t<DevicePhase_t>& progress,
                                       tui::MessageBoxIntf_t& messageBox)
{
    for (const auto& [key, overlay] : store.GetZjxOverlays()) {
        try {
            progress.SetPhase(TransferPhase, OverlayProgressTotal);
            progress.SetCurrent(OverlayProgressStep);
            const std::wstring devicePath =
                std::wstring{HovrinFolder} + MakeOverlayFileName(key.GetName().GetText()) + L".zjx";
            const win::SmartTempFile_t file{L"zjx"};
            // The card gets the overlay's own file whole, since the program reads such files and never writes them:
            // no level of tiles is picked out of it. An overlay that keeps no file would write an empty one over the
            // card's copy.
            if (!zjx::CopyOverlayFileForTransfer(overlay, file.GetPath()))
                continue;
            SendFile(file.GetPath(), devicePath, cancel, progress, messageBox);
        } catch (const glo::Terminate_t&) {
            // A cancel ends the send as cancelled, not as a failure of the card.
            throw;
        } catch (const RemovableMediaDeviceError_t&) {
            throw;
        } catch (const win::Error_t& failure) {
            throw RemovableMediaDeviceError_t{failure};
        } catch (const glo::Exception_t&) {
            throw RemovableMediaDeviceError_t{EIO};
        }
    }
    progress.SetPhase(FinishedPhase, 0);
}

void RemovableMedia_t::SendGeotaggedPhotos(zgb::Database_t& store, const thr::CancelRequested_t& cancel,
                                           thr::PhasedProgress_t<DevicePhase_t>& progress,
                                           tui::MessageBoxIntf_t& messageBox)
{
    progress.SetPhase(TransferPhase, 0);
    for (const auto& [key, waypoint] : store.GetWaypoints()) {
        // A waypoint of the photo kind can come without links, from a file or after an edit of its links: it names
        // no photo to copy.
        if (key.GetType() != zgb::WaypointType_t::Photo || waypoint.GetLinks().empty())
            continue;
        const std::wstring& photo = waypoint.GetLinks().front();
        const std::wstring devicePath =
            std::wstring{PhotosFolder} + MakeOverlayFileName(win::SplitPath_t{photo}.GetFileName()) + L".jpg";
        // A path that would lead off the card, through a link there, gets no photo.
        const std::wstring destination = card_->GetFullPath(devicePath);
        if (destination.empty() || IsCopyCurrent(photo, destination))
            continue;
        fil::File_t source{photo};
        if (!HasRoomFor(GetSpaceForFile(*card_, devicePath), source.GetSize()))
            TellNoRoom(messageBox);
        CreateFoldersOnCard(*card_, devicePath);
        progress.SetCurrent(0);
        progress.SetTotal(fil::CheckedSize(source.GetSize(), source.GetPath()));
        CopyToRemovableMedia(source, *card_, devicePath, progress, cancel);
        // As on a mass-storage unit, the copy keeps the photo's times: the unit then dates it by the photo and not
        // by the day it was sent, and the check above still finds it current.
        KeepTimes(photo, destination);
    }
    progress.SetPhase(FinishedPhase, 0);
}

} // namespace zdx
