#include "zdx_userdata/Workers.h"

#include "adm/Exception.h"
#include "dsk/Directory.h"
#include "dsk/DirectoryIterator.h"
#include "dsk/Disk.h"
#include "dsk/Errors.h"
#include "dsk/File.h"
#include "dsk/FileMedia.h"
#include "glo/Assert.h"
#include "glo/Exception.h"
#include "glo/Nonfatal.h"
#include "glo/Numeric.h"
#include "glo/fil/File.h"
#include "glo/fil/FileError.h"
#include "glo/win/FileSystem.h"
#include "glo/win/FoundFile.h"
#include "glo/win/Path.h"
#include "glo/win/SmartTempFile.h"
#include "gpxex/Document.h"
#include "ioa/Phase.h"
#include "mic/JcvFiles.h"
#include "mic/MapImage.h"
#include "tdb/ProductDir.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"
#include "tui/Proxies.h"
#include "zdx/DeviceFile.h"
#include "zdx/DeviceSettings.h"
#include "zdx/Names.h"
#include "zdx/Transfer.h"
#include "zdx_progress/ProgressThread.h"
#include "zdx_userdata/ItemKinds.h"
#include "zdx_userdata/MapSet.h"
#include "zdx_userdata/RemovableMediaFiles.h"
#include "zdx_userdata/Strings.h"
#include "zdx_userdata/TransferLadder.h"
#include "zdx_userdata/TransferScope.h"
#include "zdx_userdata/UserDataFiles.h"
#include "zgb/Database.h"
#include "zgb/Errors.h"

#include <cerrno>
#include <vector>

namespace zdx {

namespace {

using Phase_t = MSTORProgressThread_t::Phase_t;

constexpr std::wstring_view Folder = L"Velmor";
constexpr std::wstring_view BaseName = L"Temp";
constexpr std::wstring_view HistoryBaseName = L"*";
constexpr int Gpx = 0;
constexpr int Adm = 1;

/// The stages of a map image, as phases of a progress.
template <class Phase>
class MapPhaseChange_t : public mic::MapImagePhaseChangeIntf_t {
public:
    MapPhaseChange_t(thr::PhasedProgress_t<DevicePhase_t>& progress, Phase index, Phase traffic, Phase mapSet)
        : progress_(progress), index_(index), traffic_(traffic), mapSet_(mapSet)
    {
    }
    void OnIndexPhase() override { progress_.SetPhase(index_, 0); }
    void OnTrafficPhase() override { progress_.SetPhase(traffic_, 0); }
    void OnWritePhase() override { progress_.SetPhase(mapSet_, 0); }

private:
    thr::PhasedProgress_t<DevicePhase_t>& progress_;
    Phase index_;
    Phase traffic_;
    Phase mapSet_;
};

void Warn(tui::MessageBoxIntf_t& messageBox, const std::wstring& text)
{
    messageBox.Show(text, win::Buttons_t::Ok, win::Icon_t::Warning);
}

[[noreturn]] void NoRoomFor(tui::MessageBoxIntf_t& messageBox, const std::wstring& location)
{
    Warn(messageBox, win::ResourceString_t{userdata::strings::NotEnoughSpace}.Format(location));
    throw glo::ExitThread_t{};
}

[[noreturn]] void MapSetTooLarge(tui::MessageBoxIntf_t& messageBox, std::uint64_t needed, std::uint64_t available)
{
    Warn(messageBox, win::ResourceString_t{userdata::strings::MapSetTooLarge}.Format(
                         {win::FormatByteSize(needed), win::FormatByteSize(available)}));
    throw glo::ExitThread_t{};
}

/// The format of the store's first map, by its installed product: the first format takes IMG-Format2.
std::wstring MapFormatIdentifier(const zgb::Database_t& store)
{
    const tdb::ProductDir_t* products = tdb::ProductDir_t::Find();
    if (!products || store.GetMaps().empty())
        return names::Img1;
    const std::uint32_t product = store.GetMaps().begin()->GetProductNumber();
    if (products->HasProduct(product) && products->GetProduct(product).GetFormatNumber() == 1)
        return names::Img2;
    return names::Img1;
}

/// The device path of the unit's user-data file of the format; raises glo::CommunicationsError_t without one, and
/// for one that would lead off the unit, which has no file here to write or read.
std::wstring UserDataLocation(const MSTORXferArgs_t& args, int format, Direction_t direction)
{
    const std::wstring identifier = format == Gpx ? names::Gpx11 : names::AdmImage;
    const auto paths = args.description->GetFilePaths(names::GpsData, identifier, std::wstring{Folder},
                                                      std::wstring{BaseName}, direction);
    if (paths.empty() || args.transfer->GetFullPath(paths.front()).empty())
        throw glo::CommunicationsError_t{L"The unit's description names no place for its user data (" + identifier +
                                         L")"};
    return paths.front();
}

std::wstring MapLocation(const MSTORXferArgs_t& args, const std::vector<std::wstring>& identifiers,
                         Direction_t direction)
{
    const auto paths = args.description->GetFilePathsForIdentifiers(
        names::SupplementalMaps, identifiers, std::wstring{Folder}, std::wstring{BaseName}, direction);
    if (paths.empty() || args.transfer->GetFullPath(paths.front()).empty())
        throw glo::CommunicationsError_t{L"The unit's description names no place for its maps"};
    return paths.front();
}

void ThrowIfNothingReceived(const zgb::Database_t& store, const ItemKinds_t& kinds, tui::MessageBoxIntf_t& messageBox)
{
    if (!store.IsEmpty())
        return;
    Warn(messageBox, DescribeNothingReceived(kinds));
    throw glo::ExitThread_t{};
}

/// Reads an ADM image of a unit, keeping what was read before any damage; the reader has told the user already. A
/// block number outside the image is damage of the same kind as a malformed stream, so it too keeps what was read
/// rather than reporting a program fault; so does BadImageHeader_t, the disk layer's other word for a broken image.
/// adm::Exception_t stands for its two kinds, a broken format and a newer version.
void ReadAdmKeepingWhatWasRead(tui::MessageBoxIntf_t& messageBox, thr::Progress_t& progress,
                               const thr::CancelRequested_t& cancel, const std::wstring& path, const ItemKinds_t& kinds,
                               zgb::Database_t& store)
{
    try {
        ReadAdmFile(messageBox, progress, cancel, path, kinds, store);
    } catch (const dsk::BadStream_t&) {
    } catch (const dsk::BadImageHeader_t&) {
    } catch (const fil::BadFilePosition_t&) {
    } catch (const adm::Exception_t&) {
    }
}

/// Reads a GPX file of a unit; one that cannot be read is named by its place on the unit.
void ReadGpxOfUnit(thr::Progress_t& progress, const std::wstring& path, const ItemKinds_t& kinds,
                   zgb::Database_t& store, const std::wstring& unitPath)
{
    try {
        ReadGpxFile(progress, path, kinds, store);
    } catch (const gpxex::InvalidGpxFile_t& failure) {
        glo::LogNonfatalException(failure);
        throw InvalidFileOnDevice_t{unitPath};
    }
}

/// Runs a step of the card: a failure of the system in it is one of the card. The steps on the computer alone (the
/// image and the user data built into scratch files, the store) raise their own errors, which are reported as
/// failures of the program rather than told as a card that cannot be reached.
template <class Step>
void OnCard(Step step)
{
    try {
        step();
    } catch (const RemovableMediaDeviceError_t&) {
        throw;
    } catch (const win::Error_t& failure) {
        throw RemovableMediaDeviceError_t{failure};
    }
}

template <class Work>
void RunWithProgress(const ProgressMember_t& member, Direction_t direction, DevicePhase_t finalPhase,
                     DevicePhase_t startPhase, const dio::UIAccessPoint_t& window, const win::Event_t& stop, Work work)
{
    tui::ProxyProgressDlg_t dialog{window};
    tui::ProxyMessageBox_t messageBox{window};
    RunTransferLadder(window, dialog, messageBox, [&] {
        auto progress = std::make_shared<thr::PhasedProgress_t<DevicePhase_t>>(0, startPhase);
        ProgressThread_t shown{member, std::make_shared<WatchedProgress_t<DevicePhase_t>>(progress),
                               direction == ToUnit ? TransferKind_t::Send : TransferKind_t::Receive, window, stop};
        const thr::AbortSignaledFunctor_t cancel{stop};
        work(messageBox, cancel, *progress);
        progress->SetPhase(finalPhase, 0);
        shown.WaitUntilEnded();
    });
}

} // namespace

int ChooseGpsDataFormat(const VelmorDeviceFileIntf_t& description, Direction_t direction)
{
    const std::vector<std::wstring> identifiers = description.GetFileIdentifiers(names::GpsData, direction);
    if (std::ranges::find(identifiers, names::Gpx11) != identifiers.end())
        return Gpx;
    if (std::ranges::find(identifiers, names::AdmImage) != identifiers.end())
        return Adm;
    if (identifiers.empty())
        throw glo::CommunicationsError_t{L"No identifier provided for GPS data transfer"};
    throw glo::CommunicationsError_t{L"Unknown identifer: " + identifiers.front()};
}

void SendToUnit(const MSTORXferArgs_t& args, tui::MessageBoxIntf_t& messageBox, const thr::CancelRequested_t& cancel,
                thr::PhasedProgress_t<DevicePhase_t>& progress)
{
    MSTORTransferIntf_t& transfer = *args.transfer;
    zgb::Database_t& store = *args.store;
    if (args.kinds.contains(Maps)) {
        const std::wstring location = args.mapLocation.empty()
                                          ? MapLocation(args, {MapFormatIdentifier(store), names::Img}, ToUnit)
                                          : args.mapLocation;
        const glo::Optional_t<std::uint64_t> available = transfer.GetAvailableSpace(location);
        // Junction views go beside the image, into the folder that the description names for them.
        const bool junctionViews = args.capabilities.contains(CapSendLaneAssist);
        glo::PointerVector_t<fil::File_t> jcvFiles;
        std::uint64_t jcvSize = 0;
        if (junctionViews) {
            mic::CopyJcvFiles(store, jcvFiles);
            for (const auto& file : jcvFiles)
                jcvSize += file->GetSize();
        }
        const std::vector<std::wstring> jcvPaths =
            args.description->GetFilePaths(names::LaneAssist, names::Jcv, names::Jcv, std::wstring{BaseName}, ToUnit);
        if (!jcvFiles.empty() && jcvPaths.empty())
            throw glo::CommunicationsError_t{L"The unit's description names no place for junction views"};
        const win::SmartTempFile_t image{L"tmp"};
        MapPhaseChange_t<Phase_t> phases{progress, Phase_t::CreateIndex, Phase_t::CreateTraffic, Phase_t::CreateMapSet};
        mic::CreateMapImage(messageBox, progress, cancel, phases, image.GetPath(), store, transfer.GetLocationName(),
                            available, true, false, junctionViews, DeviceSettings_t::Instance().routeCalcData.Get());
        fil::File_t source{image.GetPath()};
        const std::uint64_t needed = source.GetSize() + jcvSize;
        if (available && *available < needed)
            MapSetTooLarge(messageBox, needed, *available);
        transfer.CreateFolders(location);
        progress.SetPhase(Phase_t::TransferMapSet, fil::CheckedSize(source.GetSize(), source.GetPath()));
        const std::wstring destination = transfer.GetFullPath(location);
        transfer.WriteFile(source, destination, progress, cancel);
        transfer.FinishFile(source, destination, progress, cancel);
        if (!jcvPaths.empty() && !jcvFiles.empty()) {
            // Their folder is not the image's, and a unit that never held junction views lacks it.
            transfer.CreateFolders(jcvPaths.front());
            const win::SplitPath_t first{transfer.GetFullPath(jcvPaths.front())};
            const std::wstring folder = first.GetDrive() + first.GetDirectory();
            for (auto& file : jcvFiles) {
                progress.SetPhase(Phase_t::TransferMapSet, fil::CheckedSize(file->GetSize(), file->GetPath()));
                transfer.WriteFile(*file, folder + win::SplitPath_t{file->GetPath()}.GetFullName(), progress, cancel);
            }
        }
    }
    if (HasUserDataKinds(args.kinds)) {
        const int format = ChooseGpsDataFormat(*args.description, ToUnit);
        const std::wstring location = UserDataLocation(args, format, ToUnit);
        const win::SmartTempFile_t local{L"tmp"};
        if (format == Adm)
            WriteAdmFile(messageBox, cancel, store, args.kinds, transfer.GetLocationName(),
                         transfer.GetAvailableSpace(location), local.GetPath());
        else
            WriteGpxFile(store, args.kinds, local.GetPath(), cancel);
        transfer.CreateFolders(location);
        fil::File_t source{local.GetPath()};
        if (!HasRoomFor(transfer.GetAvailableSpace(location), source.GetSize()))
            NoRoomFor(messageBox, transfer.GetLocationName());
        progress.SetPhase(Phase_t::TransferUserData, fil::CheckedSize(source.GetSize(), source.GetPath()));
        transfer.WriteFile(source, transfer.GetFullPath(location), progress, cancel);
    }
}

void ReceiveFromUnit(const MSTORXferArgs_t& args, tui::MessageBoxIntf_t& messageBox,
                     const thr::CancelRequested_t& cancel, thr::PhasedProgress_t<DevicePhase_t>& progress)
{
    MSTORTransferIntf_t& transfer = *args.transfer;
    zgb::Database_t& store = *args.store;
    store.Clear();
    if (args.kinds.contains(Maps)) {
        const std::wstring location = args.mapLocation.empty()
                                          ? MapLocation(args, {names::Img2, names::Img1, names::Img}, FromUnit)
                                          : args.mapLocation;
        if (transfer.FileExists(location, cancel, false)) {
            const win::SmartTempFile_t local{L"tmp"};
            progress.SetPhase(Phase_t::TransferMapSet, 2);
            try {
                transfer.ExtractMapSetFile(transfer.GetFullPath(location), local.GetPath(), cancel);
                progress.Advance(1);
                if (!ReadMapSetFile(local.GetPath(), store))
                    throw MSTORException_t{L"Cannot open the map set " + local.GetPath()};
                progress.Advance(1);
            } catch (const MSTORBadStream_t&) {
                store.ClearMaps();
            } catch (const zgb::BadStream_t&) {
                store.ClearMaps();
            }
        }
    }
    if (HasUserDataKinds(args.kinds)) {
        const int format = ChooseGpsDataFormat(*args.description, FromUnit);
        const std::wstring location = UserDataLocation(args, format, FromUnit);
        if (transfer.FileExists(location, cancel, true)) {
            const win::SmartTempFile_t local{L"tmp"};
            const std::wstring source = transfer.GetFullPath(location);
            transfer.ReceiveFile(source, local.GetPath(), progress, cancel);
            if (format == Gpx)
                ReadGpxOfUnit(progress, local.GetPath(), args.kinds, store, location);
            else
                ReadAdmKeepingWhatWasRead(messageBox, progress, cancel, local.GetPath(), args.kinds, store);
        }
    }
    if (args.kinds.contains(Tracks) && args.capabilities.contains(CapReceiveTracks) &&
        args.capabilities.contains(CapReceiveHistory)) {
        const auto paths = args.description->GetFilePaths(names::FitnessHistory, names::Kwx2, std::wstring{Folder},
                                                          std::wstring{HistoryBaseName}, FromUnit);
        const std::wstring pattern = paths.empty() ? L"" : transfer.GetFullPath(paths.front());
        if (pattern.empty())
            throw glo::CommunicationsError_t{L"The unit's description names no place for its history"};
        try {
            ReadKwxFiles(progress, pattern, args.kinds, store, messageBox, transfer);
        } catch (const glo::XsltException_t& failure) {
            throw glo::CommunicationsError_t{L"A history file of the unit cannot be converted: " +
                                             failure.GetMessage()};
        }
    }
    store.EndTransaction();
    ThrowIfNothingReceived(store, args.kinds, messageBox);
}

void SendToCard(const RemovableMediaXferArgs_t& args, tui::MessageBoxIntf_t& messageBox,
                const thr::CancelRequested_t& cancel, thr::PhasedProgress_t<DevicePhase_t>& progress)
{
    const MSDTransfer_t card{args.root, args.root};
    zgb::Database_t& store = *args.store;
    if (args.kinds.contains(Maps)) {
        const glo::Optional_t<std::uint64_t> available = MeasureRoomOnCard(card, MapImagePath);
        if (const std::wstring old = card.GetFullPath(MapImagePath); !old.empty() && win::IsFile(old)) {
            // An old file that is no image is overwritten without a question; the disk layer tells a broken image
            // by BadImageHeader_t as well as by BadStream_t. One that cannot be read at all is a failed card: what
            // it holds cannot be told, so it is not overwritten without the questions either.
            bool preProgrammed = false;
            try {
                const auto disk = glo::MakeSmart<dsk::Disk_t>(
                    glo::SmartPtr_t<dsk::Media_t>{new dsk::FileMedia_t{old, dsk::FileMedia_t::Mode_t::Read}}, 8);
                preProgrammed = disk->IsPreprogrammed();
            } catch (const dsk::BadStream_t&) {
            } catch (const dsk::BadImageHeader_t&) {
            } catch (const fil::FileNotFound_t&) {
                throw RemovableMediaDeviceError_t{ENOENT};
            } catch (const fil::FileError_t&) {
                throw RemovableMediaDeviceError_t{EIO};
            } catch (const RemovableMediaDeviceError_t&) {
                throw;
            } catch (const win::Error_t& failure) {
                throw RemovableMediaDeviceError_t{failure};
            }
            if (preProgrammed) {
                for (const auto& question : {userdata::strings::EraseMapData, userdata::strings::EraseMapDataCaution}) {
                    if (messageBox.Show(win::ResourceString_t{question}.GetText(), win::Buttons_t::YesNoDefaultNo,
                                        win::Icon_t::Warning) != win::Answer_t::Yes)
                        throw glo::ExitThread_t{};
                }
            }
        }
        const win::SmartTempFile_t image{L"img"};
        MapPhaseChange_t<ioa::Phase_t> phases{progress, ioa::Phase_t::BuildingIndex, ioa::Phase_t::BuildingTraffic,
                                              ioa::Phase_t::BuildingMapSet};
        // The setting goes both as the junction-view switch of the estimate and, negated, as excluding routing.
        const bool routeCalcData = DeviceSettings_t::Instance().routeCalcData.Get();
        mic::CreateMapImage(messageBox, progress, cancel, phases, image.GetPath(), store, args.root, available, true,
                            false, routeCalcData, routeCalcData);
        // The room is weighed against the whole size, so that a map set past 4 GiB is told as too large for the
        // card; only the progress needs a 32-bit total.
        fil::File_t source{image.GetPath()};
        if (available && *available < source.GetSize())
            MapSetTooLarge(messageBox, source.GetSize(), *available);
        CreateFoldersOnCard(card, MapImagePath);
        progress.SetPhase(ioa::Phase_t::FinalizingMapSet, fil::CheckedSize(source.GetSize(), source.GetPath()));
        CopyToRemovableMedia(source, card, MapImagePath, progress, cancel);
    }
    if (HasUserDataKinds(args.kinds)) {
        glo::Optional_t<std::uint64_t> room = MeasureRoomOnCard(card, UserDataAdmPath);
        if (room) {
            const std::wstring gpx = card.GetFullPath(UserDataGpxPath);
            if (!gpx.empty() && win::IsFile(gpx))
                OnCard([&] { *room += win::GetFileSize(gpx); });
        }
        const win::SmartTempFile_t adm{L"adm"};
        WriteAdmFile(messageBox, cancel, store, args.kinds, args.root, room, adm.GetPath());
        const win::SmartTempFile_t gpx{L"gpx"};
        WriteGpxFile(store, args.kinds, gpx.GetPath(), cancel);
        CreateFoldersOnCard(card, UserDataAdmPath);
        CreateFoldersOnCard(card, UserDataGpxPath);
        fil::File_t admSource{adm.GetPath()};
        fil::File_t gpxSource{gpx.GetPath()};
        const std::uint64_t size = std::uint64_t{admSource.GetSize()} + gpxSource.GetSize();
        if (!HasRoomFor(room, size))
            NoRoomFor(messageBox, args.root);
        progress.SetPhase(ioa::Phase_t::Waypoints, glo::NumericCast<std::uint32_t>(size));
        CopyToRemovableMedia(admSource, card, UserDataAdmPath, progress, cancel);
        CopyToRemovableMedia(gpxSource, card, UserDataGpxPath, progress, cancel);
    }
}

void ReceiveFromCard(const RemovableMediaXferArgs_t& args, tui::MessageBoxIntf_t& messageBox,
                     const thr::CancelRequested_t& cancel, thr::PhasedProgress_t<DevicePhase_t>& progress)
{
    const MSDTransfer_t card{args.root, args.root};
    zgb::Database_t& store = *args.store;
    store.Clear();
    if (args.kinds.contains(Maps)) {
        OnCard([&] {
            const std::wstring image = card.GetFullPath(MapImagePath);
            if (image.empty() || !win::IsFile(image))
                return;
            // The search for the map-set file and its copy are one call of the card, so the phase begins before
            // it; an image without the file goes on to the user data at once.
            const win::SmartTempFile_t local{L"opk"};
            progress.SetPhase(ioa::Phase_t::FinalizingMapSet, 2);
            try {
                MSDTransfer_t{args.root, args.root}.ExtractMapSetFile(image, local.GetPath(), cancel);
                progress.Advance(1);
                if (!ReadMapSetFile(local.GetPath(), store))
                    throw glo::Exception_t{L"Cannot open the map set " + local.GetPath()};
                progress.Advance(1);
            } catch (const MSTORBadStream_t&) {
                store.ClearMaps();
            } catch (const MSTORFileNotFound_t&) {
                // The reader of the image speaks of a unit; a card that fails while it is read is told of as a
                // card, as in the rest of this transfer.
                throw RemovableMediaDeviceError_t{ENOENT};
            } catch (const MSTORTroubleCommunicating_t&) {
                throw RemovableMediaDeviceError_t{EIO};
            }
        });
    }
    if (HasUserDataKinds(args.kinds)) {
        // The map set and the user data are read off the card through scratch copies; a failure of the system while
        // either is read, its copy included, is told as one of the card.
        OnCard([&] {
            const std::wstring chosen = ChooseUserDataFile(card);
            if (chosen.empty())
                return;
            const win::SmartTempFile_t local{L"tmp"};
            CopyFromRemovableMedia(card, chosen, local.GetPath(), progress, cancel);
            if (chosen == UserDataGpxPath)
                ReadGpxOfUnit(progress, local.GetPath(), args.kinds, store, card.GetFullPath(chosen));
            else
                ReadAdmKeepingWhatWasRead(messageBox, progress, cancel, local.GetPath(), args.kinds, store);
        });
    }
    store.EndTransaction();
    ThrowIfNothingReceived(store, args.kinds, messageBox);
}

void RunMSTORXfer(const MSTORXferArgs_t& args, const dio::UIAccessPoint_t& window, const win::Event_t& stop)
{
    RunWithProgress(MSTORProgressThread_t::Member, args.direction, Phase_t::Done, Phase_t::Initializing, window, stop,
                    [&](tui::MessageBoxIntf_t& messageBox, const thr::CancelRequested_t& cancel,
                        thr::PhasedProgress_t<DevicePhase_t>& progress) {
                        // The transfer ends with the work, before the run shows itself done rather than after the
                        // progress thread has gone: a unit's program that is told of the end (VMPDTransfer_t) has
                        // been told before the user reads that the transfer is over.
                        const MSTORTransferScope_t scope{*args.transfer, *args.description, args.direction};
                        if (args.direction == ToUnit)
                            SendToUnit(args, messageBox, cancel, progress);
                        else
                            ReceiveFromUnit(args, messageBox, cancel, progress);
                    });
}

void RunRemovableMediaXfer(const RemovableMediaXferArgs_t& args, const dio::UIAccessPoint_t& window,
                           const win::Event_t& stop)
{
    RunWithProgress(RemovableMediaProgressThread_t::Member, args.direction, ioa::Phase_t::Finished, ioa::Phase_t::None,
                    window, stop,
                    [&](tui::MessageBoxIntf_t& messageBox, const thr::CancelRequested_t& cancel,
                        thr::PhasedProgress_t<DevicePhase_t>& progress) {
                        if (args.direction == ToUnit)
                            SendToCard(args, messageBox, cancel, progress);
                        else
                            ReceiveFromCard(args, messageBox, cancel, progress);
                    });
}

} // namespace zdx
