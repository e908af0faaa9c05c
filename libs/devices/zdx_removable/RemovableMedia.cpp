#include "zdx_removable/RemovableMedia.h"

#include "adm/Exception.h"
#include "dio/Exception.h"
#include "dsk/Disk.h"
#include "dsk/Errors.h"
#include "dsk/FileMedia.h"
#include "glo/Assert.h"
#include "glo/Exception.h"
#include "glo/NoCase.h"
#include "glo/Numeric.h"
#include "glo/fil/File.h"
#include "glo/fil/FileError.h"
#include "glo/win/DebugServer.h"
#include "glo/win/FoundFile.h"
#include "glo/win/Path.h"
#include "glo/win/SmartTempFile.h"
#include "ioa/Phase.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"
#include "tui/MessageBox.h"
#include "zdx/DeviceFile.h"
#include "zdx/Transfer.h"
#include "zdx_userdata/DialogProgress.h"
#include "zdx_userdata/ItemKinds.h"
#include "zdx_userdata/RemovableMediaFiles.h"
#include "zdx_userdata/Strings.h"
#include "zdx_userdata/TransferDialogs.h"
#include "zdx_userdata/TransferScope.h"
#include "zdx_userdata/UserDataFiles.h"
#include "zgb/Database.h"

namespace zdx {

namespace {

constexpr ioa::Phase_t TransferPhase = ioa::Phase_t::UserData;
constexpr ioa::Phase_t FinishedPhase = ioa::Phase_t::Finished;
/// The blocks that reading a map image for its flag caches.
constexpr std::uint32_t ImageCacheBlocks = 8;

bool HasExtension(const std::wstring& path, std::wstring_view extension)
{
    return glo::EqualsIgnoringCase(win::SplitPath_t{path}.GetExtension(), extension);
}

void Warn(tui::MessageBoxIntf_t& messageBox, const std::wstring& text)
{
    messageBox.Show(text, win::Buttons_t::Ok, win::Icon_t::Warning);
}

std::wstring DescribeCardFailure(const win::Error_t& failure)
{
    return win::ResourceString_t{userdata::strings::MediaTrouble}.GetText() + failure.GetSystemMessage();
}

/// Tells the user of a failed step and ends the thread, closing the progress dialog first when there is one.
///
/// A cancel (glo::Terminate_t) passes through rather than returning as if the step were done: a send of both
/// forms would otherwise go on to the second file, and the caller would take the cancelled transfer for one that
/// finished. The calls with a progress dialog catch it themselves. Only the writers raise glo::XsltException_t (the
/// geocache stylesheet of the GPX form), so its message, which speaks of preparing a transfer to the unit, never
/// comes on a receive.
template <class Step>
void RunCardStep(tui::MessageBoxIntf_t& messageBox, Step step, tui::ProgressDlgIntf_t* dialog = nullptr)
{
    const auto fail = [&](const std::wstring& text) {
        try {
            Warn(messageBox, text);
            if (dialog)
                dialog->End();
        } catch (const dio::Exception_t&) {
        }
        throw glo::ExitThread_t{};
    };
    try {
        step();
    } catch (const glo::XsltException_t&) {
        fail(win::ResourceString_t{userdata::strings::GeocachesFailed}.GetText());
    } catch (const RemovableMediaDeviceError_t& failure) {
        fail(DescribeCardFailure(failure));
    } catch (const glo::CommunicationsError_t&) {
        fail(win::ResourceString_t{userdata::strings::DeviceTrouble}.GetText());
    } catch (const dio::Exception_t&) {
        if (!dialog)
            throw;
        throw glo::ExitThread_t{};
    }
}

/// Reads a copied user-data file; a damaged image keeps what was read before the damage.
void ReadUserData(tui::MessageBoxIntf_t& messageBox, thr::Progress_t& progress, const thr::CancelRequested_t& cancel,
                  const std::wstring& devicePath, const std::wstring& local, const ItemKinds_t& kinds,
                  zgb::Database_t& store)
{
    if (HasExtension(devicePath, L".gpx")) {
        try {
            ReadGpxFile(progress, local, kinds, store);
        } catch (const glo::Exception_t& failure) {
            win::DebugServer_t::Log(L"Error reading file" + devicePath + L": " + failure.GetMessage() + L"\n");
            // Raised again as it came, not cut down to a plain glo::Exception_t: the handlers above choose the
            // user's message by its type, and a failed card would otherwise pass them as an error of ours.
            throw;
        }
    } else if (HasExtension(devicePath, L".adm")) {
        // A header that is no image's is damage of the same kind as a stream cut short, and the file format's
        // errors are those of a wrong format and of another version.
        try {
            ReadAdmFile(messageBox, progress, cancel, local, kinds, store);
        } catch (const dsk::BadStream_t&) {
        } catch (const dsk::BadImageHeader_t&) {
        } catch (const fil::BadFilePosition_t&) {
        } catch (const adm::Exception_t&) {
        }
    }
}

} // namespace

RemovableMedia_t::RemovableMedia_t(const std::wstring& root, std::wstring description)
    : description_(std::move(description)), card_(glo::MakeAuto<MSDTransfer_t>(root, description_))
{
}

RemovableMedia_t::RemovableMedia_t(std::wstring description, glo::AutoPtr_t<MSTORTransferIntf_t> card)
    : description_(std::move(description)), card_(std::move(card))
{
}

RemovableMedia_t::~RemovableMedia_t() = default;

const std::set<int>& RemovableMedia_t::GetCapabilities() const
{
    static const std::set<int> capabilities{
        CapSendMaps,      CapSendMapsFormat2, CapSendLaneAssist,      CapSendWaypoints,          CapSendRoutes,
        CapSendTracks,    CapReceiveMaps,     CapMapSupport,          CapReceiveWaypoints,       CapReceiveRoutes,
        CapReceiveTracks, CapSendCustomPoi,   CapSendGeotaggedPhotos, CapReceiveGeotaggedPhotos, CapSendHovrin,
        CapReceiveHovrin, CapSendCustomMaps,  CapReceiveCustomMaps,
    };
    return capabilities;
}

std::wstring RemovableMedia_t::GetRootPath() const
{
    return card_->GetFullPath(L"");
}

std::vector<std::wstring> RemovableMedia_t::ListMapImages()
{
    std::vector<std::wstring> images;
    for (const wchar_t* folder : {L"Velmor/", L"Map/"}) {
        const std::wstring path = card_->GetFullPath(folder);
        if (path.empty())
            continue;
        for (win::FoundFile_t found{path + L"*.img"}; found.IsFound(); found.FindNext()) {
            if (found.IsDirectory())
                continue;
            // One slash between folder and name, as in every other path of the card, so that a listed image
            // compares equal to the same file named any other way here.
            if (const std::wstring image = ConfineToUnit(*card_, found.GetPath()); !image.empty())
                images.push_back(image);
        }
    }
    return images;
}

bool RemovableMedia_t::CanSendMaps(tui::MessageBoxIntf_t& messageBox)
{
    if (!Device_t::CanSendMaps(messageBox))
        return false;
    // A path that would lead off the card names no image of it.
    const std::wstring path = card_->GetFullPath(MapImagePath);
    if (path.empty() || !win::FoundFile_t{path}.IsFound())
        return true;
    // An image that cannot be opened, or whose header is no image's, is as unreadable as one cut short, and holds
    // no map data that came with the card either.
    try {
        const auto disk = glo::MakeSmart<dsk::Disk_t>(
            glo::SmartPtr_t<dsk::Media_t>{new dsk::FileMedia_t{path, dsk::FileMedia_t::Mode_t::Read}},
            ImageCacheBlocks);
        if (!disk->IsPreprogrammed())
            return true;
    } catch (const dsk::BadStream_t&) {
        return true;
    } catch (const dsk::BadImageHeader_t&) {
        return true;
    } catch (const fil::FileError_t&) {
        return true;
    }
    // No is the default of both questions: what they ask to erase may be lost for good, and Enter alone must not
    // erase it.
    for (const auto& question : {userdata::strings::EraseMapData, userdata::strings::EraseMapDataCaution}) {
        if (messageBox.Show(win::ResourceString_t{question}.GetText(), win::Buttons_t::YesNoDefaultNo,
                            win::Icon_t::Warning) != win::Answer_t::Yes)
            return false;
    }
    return true;
}

std::uint64_t RemovableMedia_t::GetMapCapacity()
{
    const glo::Optional_t<std::uint64_t> room = GetSpaceForFile(*card_, MapImagePath);
    if (!room)
        throw glo::CommunicationsError_t{L"The room for maps on the card is not known"};
    return *room;
}

void RemovableMedia_t::SendUserData(zgb::Database_t& store, const ItemKinds_t& kinds,
                                    const thr::CancelRequested_t& cancel,
                                    thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox)
{
    SendUserDataFile(store, kinds, cancel, progress, messageBox, UserDataAdmPath);
    SendUserDataFile(store, kinds, cancel, progress, messageBox, UserDataGpxPath);
}

void RemovableMedia_t::SendUserDataFile(zgb::Database_t& store, const ItemKinds_t& kinds,
                                        const thr::CancelRequested_t& cancel,
                                        thr::PhasedProgress_t<DevicePhase_t>& progress,
                                        tui::MessageBoxIntf_t& messageBox, const std::wstring& devicePath)
{
    RunCardStep(messageBox, [&] {
        if (HasUserDataKinds(kinds)) {
            const glo::Optional_t<std::uint64_t> room = MeasureRoomOnCard(*card_, devicePath);
            const win::SmartTempFile_t local{L"tmp"};
            if (HasExtension(devicePath, L".gpx"))
                WriteGpxFile(store, kinds, local.GetPath(), cancel);
            else if (HasExtension(devicePath, L".adm"))
                WriteAdmFile(messageBox, cancel, store, kinds, GetRootPath(), room, local.GetPath());
            else
                glo::Assert(false);
            CreateFoldersOnCard(*card_, devicePath);
            fil::File_t source{local.GetPath()};
            if (!HasRoomFor(room, source.GetSize())) {
                Warn(messageBox, win::ResourceString_t{userdata::strings::NotEnoughSpace}.Format(GetRootPath()));
                throw glo::ExitThread_t{};
            }
            progress.SetPhase(TransferPhase, fil::CheckedSize(source.GetSize(), source.GetPath()));
            CopyToRemovableMedia(source, *card_, devicePath, progress, cancel);
        }
        progress.SetPhase(FinishedPhase, 0);
    });
}

std::wstring RemovableMedia_t::ChooseUserDataFile() const
{
    return zdx::ChooseUserDataFile(*card_);
}

void RemovableMedia_t::ReceiveUserData(zgb::Database_t& store, const ItemKinds_t& kinds,
                                       const thr::CancelRequested_t& cancel,
                                       thr::PhasedProgress_t<DevicePhase_t>& progress,
                                       tui::MessageBoxIntf_t& messageBox)
{
    RunCardStep(messageBox, [&] {
        if (const std::wstring chosen = ChooseUserDataFile(); !chosen.empty())
            ReceiveUserDataFile(store, kinds, cancel, progress, messageBox, chosen);
    });
}

void RemovableMedia_t::ReceiveUserDataFile(zgb::Database_t& store, const ItemKinds_t& kinds,
                                           const thr::CancelRequested_t& cancel,
                                           thr::PhasedProgress_t<DevicePhase_t>& progress,
                                           tui::MessageBoxIntf_t& messageBox, const std::wstring& devicePath)
{
    RunCardStep(messageBox, [&] {
        if (HasUserDataKinds(kinds) && IsOfSaneSize(card_->GetFullPath(devicePath))) {
            const win::SmartTempFile_t local{L"tmp"};
            CopyFromRemovableMedia(*card_, devicePath, local.GetPath(), progress, cancel);
            ReadUserData(messageBox, progress, cancel, devicePath, local.GetPath(), kinds, store);
            store.EndTransaction();
        }
        progress.SetPhase(FinishedPhase, 0);
    });
}

void RemovableMedia_t::SendUserDataWithProgressDialog(zgb::Database_t& store, const ItemKinds_t& kinds,
                                                      tui::ProgressDlgIntf_t& dialog, tui::MessageBoxIntf_t& messageBox,
                                                      const win::Event_t& abort)
{
    try {
        RunCardStep(
            messageBox,
            [&] {
                DialogProgress_t progress{dialog, ToUnit, description_};
                if (HasUserDataKinds(kinds)) {
                    const thr::AbortSignaledFunctor_t cancel{abort};
                    // Both files replace those there, whose bytes count as room.
                    glo::Optional_t<std::uint64_t> room = MeasureRoomOnCard(*card_, UserDataAdmPath);
                    if (room) {
                        const std::wstring gpx = card_->GetFullPath(UserDataGpxPath);
                        if (!gpx.empty() && win::FoundFile_t{gpx}.IsFound())
                            *room += win::FoundFile_t{gpx}.GetSize();
                    }
                    const win::SmartTempFile_t admFile{L"adm"};
                    WriteAdmFile(messageBox, cancel, store, kinds, GetRootPath(), room, admFile.GetPath());
                    const win::SmartTempFile_t gpxFile{L"gpx"};
                    WriteGpxFile(store, kinds, gpxFile.GetPath(), cancel);
                    CreateFoldersOnCard(*card_, UserDataAdmPath);
                    CreateFoldersOnCard(*card_, UserDataGpxPath);
                    fil::File_t adm{admFile.GetPath()};
                    fil::File_t gpx{gpxFile.GetPath()};
                    const std::uint64_t size = std::uint64_t{adm.GetSize()} + gpx.GetSize();
                    // The dialog closes as after every other failure of the transfer: left open, it would go on
                    // showing a transfer that has ended until the user cancelled it.
                    if (!HasRoomFor(room, size)) {
                        Warn(messageBox,
                             win::ResourceString_t{userdata::strings::NotEnoughSpace}.Format(GetRootPath()));
                        dialog.End();
                        throw glo::ExitThread_t{};
                    }
                    progress.SetPhase(TransferPhase, glo::NumericCast<std::uint32_t>(size));
                    CopyToRemovableMedia(adm, *card_, UserDataAdmPath, progress, cancel);
                    CopyToRemovableMedia(gpx, *card_, UserDataGpxPath, progress, cancel);
                }
                progress.SetPhase(FinishedPhase, 0);
            },
            &dialog);
    } catch (const glo::Terminate_t&) {
    }
}

glo::AutoPtr_t<zgb::Database_t> RemovableMedia_t::ReceiveUserDataWithProgressDialog(const ItemKinds_t& kinds,
                                                                                    tui::ProgressDlgIntf_t& dialog,
                                                                                    tui::MessageBoxIntf_t& messageBox,
                                                                                    const win::Event_t& abort)
{
    glo::AutoPtr_t<zgb::Database_t> store{MakeReceiveStore()};
    try {
        RunCardStep(
            messageBox,
            [&] {
                DialogProgress_t progress{dialog, FromUnit, description_};
                const thr::AbortSignaledFunctor_t cancel{abort};
                if (HasUserDataKinds(kinds)) {
                    const std::wstring chosen = ChooseUserDataFile();
                    if (!chosen.empty() && IsOfSaneSize(card_->GetFullPath(chosen))) {
                        const win::SmartTempFile_t local{L"tmp"};
                        CopyFromRemovableMedia(*card_, chosen, local.GetPath(), progress, cancel);
                        ReadUserData(messageBox, progress, cancel, chosen, local.GetPath(), kinds, *store);
                    }
                }
                store->EndTransaction();
                // The dialog closes here too, as after a failure.
                if (store->IsEmpty()) {
                    Warn(messageBox, DescribeNothingReceived(kinds));
                    dialog.End();
                    throw glo::ExitThread_t{};
                }
                progress.SetPhase(FinishedPhase, 0);
            },
            &dialog);
    } catch (const glo::Terminate_t&) {
        return {};
    }
    return store;
}

void RemovableMedia_t::SendUserDataInDialog(zgb::Database_t& store, const ItemKinds_t& kinds)
{
    RunTransferDialog(ToUnit, kinds, store);
}

zgb::Database_t& RemovableMedia_t::ReceiveUserDataInDialog(const ItemKinds_t& kinds)
{
    received_.Reset(MakeReceiveStore());
    RunTransferDialog(FromUnit, kinds, *received_);
    received_->EndTransaction();
    return *received_;
}

void RemovableMedia_t::RunTransferDialog(Direction_t direction, const ItemKinds_t& kinds, zgb::Database_t& store)
{
    RemovableMediaXferArgs_t args;
    args.store = &store;
    args.direction = direction;
    args.kinds = kinds;
    args.root = GetRootPath();
    if (!GetTransferDialogs().RunRemovableMedia(args))
        throw IncompleteTransfer_t{};
}

} // namespace zdx
