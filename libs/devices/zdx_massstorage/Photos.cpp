// The photos of a mass-storage unit: those that waypoints link to, and geotagged photos, which become photo
// waypoints.

#include "zdx_userdata/Photos.h"
#include "glo/Exception.h"
#include "glo/NoCase.h"
#include "glo/fil/File.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Folders.h"
#include "glo/win/FoundFile.h"
#include "glo/win/Path.h"
#include "glo/win/VersionInfo.h"
#include "ioa/Phase.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"
#include "xif/Image.h"
#include "zdx_massstorage/VelmorMassStorage.h"
#include "zdx_userdata/UserDataFiles.h"
#include "zgb/Database.h"

#include <vector>

namespace zdx {

namespace {

constexpr ioa::Phase_t TransferPhase = ioa::Phase_t::UserData;
constexpr ioa::Phase_t FinishedPhase = ioa::Phase_t::Finished;

std::wstring GetLocalPhotoFolder()
{
    std::wstring folder = win::WithTrailingSlash(
        win::GetMakerAppDataFolder(win::VersionInfo_t::Get().GetProductName() + L"/LinkedPhotos"));
    win::CreateDirectories(folder);
    return folder;
}

} // namespace

void VelmorMassStorage_t::SendLinkedPhotos(zgb::Database_t& store, const thr::CancelRequested_t& cancel,
                                           thr::PhasedProgress_t<DevicePhase_t>& progress)
{
    progress.SetPhase(TransferPhase, 0);
    PhotoNames_t taken;
    const auto waypoints = store.GetWaypoints();
    for (const auto& [key, waypoint] : waypoints) {
        std::vector<std::wstring> links;
        bool changed = false;
        for (const std::wstring& link : waypoint.GetLinks()) {
            // A photo that already lies on the unit is one that the unit can show where it is; copying it again would
            // only add a second file of it under the linked photos.
            if (!IsLocalPhotoLink(link) || !ConfineToUnit(*transfer_, link).empty()) {
                links.push_back(link);
                continue;
            }
            const std::wstring destination = GetDevicePath(names::LinkedPhotos, names::Jpg, std::wstring{DefaultFolder},
                                                           win::SplitPath_t{link}.GetFileName(), ToUnit);
            // A place that the description leads off the unit maps to no path here; writing to "" would fail with a
            // message about no file at all.
            if (destination.empty())
                throw MSTORException_t{L"The unit names no place for linked photos"};
            transfer_->CreateFolders(transfer_->GetRelativePath(destination));
            links.push_back(CopyPhoto(link, destination, taken, progress, cancel));
            changed = true;
        }
        // Only a waypoint whose links changed is written back: the others would come out as they went in.
        if (changed) {
            zgb::Waypoint_t copy = waypoint;
            copy.SetLinks(links);
            store.UpdateWaypoint(key, copy);
        }
    }
    // The rewritten links reach the store's listeners only once the transaction ends; the progress then shows the
    // transfer done, as the other transfers of the unit leave it.
    store.EndTransaction();
    progress.SetPhase(FinishedPhase, 0);
}

void VelmorMassStorage_t::ReceiveLinkedPhotos(zgb::Database_t& store, const thr::CancelRequested_t& cancel,
                                              thr::PhasedProgress_t<DevicePhase_t>& progress)
{
    progress.SetPhase(TransferPhase, 0);
    PhotoNames_t taken;
    std::wstring folder;
    const auto waypoints = store.GetWaypoints();
    for (const auto& [key, waypoint] : waypoints) {
        std::vector<std::wstring> links;
        bool changed = false;
        for (const std::wstring& link : waypoint.GetLinks()) {
            // A link names a file of the unit, below its root. One whose photo the unit no longer holds stays as
            // it is, as on the way out (IsLocalPhotoLink), and the other photos still come in.
            const std::wstring relative = transfer_->GetRelativePath(link);
            const std::wstring source = transfer_->GetFullPath(relative);
            if (source.empty() || !glo::EqualsIgnoringCase(win::SplitPath_t{source}.GetExtension(), L".jpg") ||
                !win::IsFile(source)) {
                links.push_back(link);
                continue;
            }
            if (folder.empty())
                folder = GetLocalPhotoFolder();
            links.push_back(
                CopyPhoto(source, folder + win::SplitPath_t{source}.GetFullName(), taken, progress, cancel));
            changed = true;
        }
        if (changed) {
            zgb::Waypoint_t copy = waypoint;
            copy.SetLinks(links);
            store.UpdateWaypoint(key, copy);
        }
    }
    store.EndTransaction();
    progress.SetPhase(FinishedPhase, 0);
}

void VelmorMassStorage_t::SendGeotaggedPhotos(zgb::Database_t& store, const thr::CancelRequested_t& cancel,
                                              thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t&)
{
    progress.SetPhase(TransferPhase, 0);
    for (const auto& [key, waypoint] : store.GetWaypoints()) {
        // A photo waypoint that has lost its link has no photo to send.
        if (key.GetType() != zgb::WaypointType_t::Photo || waypoint.GetLinks().empty())
            continue;
        const std::wstring& photo = waypoint.GetLinks().front();
        const std::wstring name = win::SplitPath_t{photo}.GetFileName();
        const std::wstring onUnit =
            GetDevicePath(names::GeotaggedPhotos, names::Jpg, std::wstring{DefaultFolder}, name, FromUnit);
        if (!onUnit.empty() && IsCopyCurrent(photo, onUnit))
            continue;
        const std::wstring destination =
            GetDevicePath(names::GeotaggedPhotos, names::Jpg, std::wstring{DefaultFolder}, name, ToUnit);
        // As for the linked photos: a place off the unit has no path here.
        if (destination.empty())
            throw MSTORException_t{L"The unit names no place for geotagged photos"};
        transfer_->CreateFolders(transfer_->GetRelativePath(destination));
        progress.SetCurrent(0);
        // The progress counts in 32 bits, so a photo past 4 GiB is counted in larger steps; one that is missing counts
        // 0, and the copy names it when it cannot open it.
        const std::uint64_t size = win::IsFile(photo) ? win::GetFileSize(photo) : 0;
        progress.SetTotal(static_cast<std::uint32_t>(size >> thr::GetProgressShift(size)));
        CopyFile(photo, destination, progress, cancel);
        KeepTimes(photo, destination);
    }
    progress.SetPhase(FinishedPhase, 0);
}

void VelmorMassStorage_t::ReceiveGeotaggedPhotos(zgb::Database_t& store, const thr::CancelRequested_t& cancel,
                                                 thr::PhasedProgress_t<DevicePhase_t>& progress)
{
    progress.SetPhase(TransferPhase, 0);
    std::vector<std::wstring> photos = FindDevicePaths(names::GeotaggedPhotos, names::Jpg, std::wstring{DefaultFolder},
                                                       std::wstring{DefaultPhotoBaseName}, FromUnit);
    // The default alone means that the description names no photos.
    if (photos.size() == 1 && win::SplitPath_t{photos.front()}.GetFullName() == L"DCIM.JPG")
        photos.clear();
    for (const std::wstring& photo : photos) {
        if (cancel.IsCancelRequested())
            break;
        AddPhotoWaypoint(store, photo);
    }
    store.EndTransaction();
    progress.SetPhase(FinishedPhase, 0);
}

void VelmorMassStorage_t::ImportPhotoFile(zgb::Database_t& store, thr::Progress_t&, const std::wstring& photo)
{
    AddPhotoWaypoint(store, photo);
    store.EndTransaction();
}

} // namespace zdx
