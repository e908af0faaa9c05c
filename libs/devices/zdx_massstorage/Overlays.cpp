// The overlays of a mass-storage unit: its custom maps, KMZ packages of ground overlays, and its raster-tile files.

#include "kml/overlay/Overlays.h"
#include "glo/Exception.h"
#include "glo/fil/File.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "glo/win/SmartTempFile.h"
#include "ioa/Phase.h"
#include "thr/PhasedProgress.h"
#include "tui/MessageBox.h"
#include "zdx_massstorage/VelmorMassStorage.h"
#include "zdx_userdata/Overlays.h"
#include "zdx_userdata/Strings.h"
#include "zgb/Database.h"
#include "zjx/Import.h"

namespace zdx {

namespace {

constexpr ioa::Phase_t TransferPhase = ioa::Phase_t::UserData;
constexpr ioa::Phase_t FinishedPhase = ioa::Phase_t::Finished;
constexpr wchar_t KmlNamespace[] = L"http://www.opengis.net/kml/2.2";
constexpr wchar_t ZjxIdentifier[] = L"ZJX";

/// Copies a prepared overlay file to its place on the unit; tells the user and ends the thread when it does not fit.
void SendOverlayFile(MSTORTransferIntf_t& transfer, const std::wstring& file, const std::wstring& destination,
                     const thr::CancelRequested_t& cancel, thr::PhasedProgress_t<DevicePhase_t>& progress,
                     tui::MessageBoxIntf_t& messageBox)
{
    fil::File_t source{file};
    const glo::Optional_t<std::uint64_t> room = transfer.GetAvailableSpace(transfer.GetRelativePath(destination));
    if (room && *room < source.GetSize()) {
        messageBox.Show(win::ResourceString_t{userdata::strings::NotEnoughSpace}.Format(transfer.GetLocationName()),
                        win::Buttons_t::Ok, win::Icon_t::Warning);
        throw glo::ExitThread_t{};
    }
    transfer.CreateFolders(transfer.GetRelativePath(destination));
    progress.SetPhase(TransferPhase, fil::CheckedSize(source.GetSize(), source.GetPath()));
    transfer.WriteFile(source, destination, progress, cancel);
}

} // namespace

std::wstring VelmorMassStorage_t::GetKmlOverlayFolder()
{
    return GetKmlOverlayFolderOf(GetRootPath());
}

void VelmorMassStorage_t::ImportKmlOverlayFile(zgb::Database_t& store, thr::PhasedProgress_t<DevicePhase_t>& progress,
                                               const std::wstring& path)
{
    progress.SetPhase(TransferPhase, OverlayProgressTotal);
    progress.SetCurrent(OverlayProgressStep);
    LoadKmlOverlayFile(store, path, GetKmlOverlayFolder());
    store.EndTransaction();
    progress.SetPhase(FinishedPhase, 0);
}

void VelmorMassStorage_t::SendCustomMaps(zgb::Database_t& store, const thr::CancelRequested_t& cancel,
                                         thr::PhasedProgress_t<DevicePhase_t>& progress,
                                         tui::MessageBoxIntf_t& messageBox)
{
    for (const auto& [key, overlay] : store.GetKmlOverlays()) {
        try {
            progress.SetPhase(TransferPhase, OverlayProgressTotal);
            progress.SetCurrent(OverlayProgressStep);
            const std::wstring name = MakeOverlayFileName(key.GetName().GetText());
            const std::wstring destination =
                GetDevicePath(names::CustomMaps, KmlNamespace, std::wstring{DefaultFolder}, name, ToUnit);
            if (destination.empty())
                throw MSTORException_t{L"The unit names no place for custom maps"};
            const win::SmartTempFile_t package{L"kmz"};
            // An overlay without ground overlays makes no package; an empty one on the unit would be a custom map
            // that shows nothing, so it is passed over.
            if (!WriteKmzPackage(store, overlay, package.GetPath()))
                continue;
            SendOverlayFile(*transfer_, package.GetPath(), destination, cancel, progress, messageBox);
        } catch (const glo::Terminate_t&) {
            // A cancel of the copy is the user's, not a failure of the transfer, and ends it as a cancel.
            throw;
        } catch (const MSTORException_t&) {
            throw;
        } catch (...) {
            // The user was told of a want of room already; every failure ends the send alike.
            throw MSTORException_t{L"Custom map not sent: " + key.GetName().GetText()};
        }
    }
    progress.SetPhase(FinishedPhase, 0);
}

void VelmorMassStorage_t::ReceiveZjxOverlays(zgb::Database_t& store, thr::PhasedProgress_t<DevicePhase_t>& progress,
                                             const thr::CancelRequested_t&)
{
    const std::wstring path =
        GetDevicePath(names::Hovrin, ZjxIdentifier, std::wstring{DefaultFolder}, L"Overlay", FromUnit);
    const win::SplitPath_t split{path};
    // Without a raster-tile location the description names no folder of the unit; an empty path would make the
    // search run at the root of the computer's own file system.
    ReceiveZjxFiles(store, progress, *transfer_, path.empty() ? L"" : split.GetDrive() + split.GetDirectory(),
                    GetZjxOverlayFolder());
}

void VelmorMassStorage_t::ImportZjxOverlayFile(zgb::Database_t& store, thr::PhasedProgress_t<DevicePhase_t>& progress,
                                               const std::wstring& path)
{
    ImportZjxFile(store, progress, path, GetZjxOverlayFolder());
}

void VelmorMassStorage_t::SendZjxOverlays(zgb::Database_t& store, const thr::CancelRequested_t& cancel,
                                          thr::PhasedProgress_t<DevicePhase_t>& progress,
                                          tui::MessageBoxIntf_t& messageBox)
{
    for (const auto& [key, overlay] : store.GetZjxOverlays()) {
        try {
            progress.SetPhase(TransferPhase, OverlayProgressTotal);
            progress.SetCurrent(OverlayProgressStep);
            const std::wstring name = MakeOverlayFileName(key.GetName().GetText());
            const std::wstring destination =
                GetDevicePath(names::Hovrin, ZjxIdentifier, std::wstring{DefaultFolder}, name, ToUnit);
            if (destination.empty())
                throw MSTORException_t{L"The unit names no place for raster overlays"};
            const win::SmartTempFile_t file{L"kmz"};
            // The stored file is the overlay as the unit reads it; an overlay that keeps none has nothing to send.
            if (!zjx::CopyOverlayFileForTransfer(overlay, file.GetPath()))
                continue;
            SendOverlayFile(*transfer_, file.GetPath(), destination, cancel, progress, messageBox);
        } catch (const glo::Terminate_t&) {
            // As for custom maps: a cancel stays a cancel.
            throw;
        } catch (const MSTORException_t&) {
            throw;
        } catch (...) {
            // The user was told of a want of room already; every failure ends the send alike.
            throw MSTORException_t{L"Raster overlay not sent: " + key.GetName().GetText()};
        }
    }
    progress.SetPhase(FinishedPhase, 0);
}

} // namespace zdx
