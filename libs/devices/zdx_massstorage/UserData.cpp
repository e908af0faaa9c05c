// The user data of a mass-storage unit: waypoints, routes and tracks between the GPS data store and the file that
// the unit's description names for "GPSData".

#include "dio/Exception.h"
#include "glo/Assert.h"
#include "glo/Exception.h"
#include "glo/NoCase.h"
#include "glo/fil/File.h"
#include "glo/win/DebugServer.h"
#include "glo/win/FoundFile.h"
#include "glo/win/Path.h"
#include "glo/win/SmartTempFile.h"
#include "gpxex/Document.h"
#include "ioa/Phase.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"
#include "tui/MessageBox.h"
#include "tui/ProgressDlgIntf.h"
#include "xml/Exception.h"
#include "zdx_massstorage/VelmorMassStorage.h"
#include "zdx_userdata/DialogProgress.h"
#include "zdx_userdata/ItemKinds.h"
#include "zdx_userdata/Strings.h"
#include "zdx_userdata/TransferDialogs.h"
#include "zdx_userdata/TransferScope.h"
#include "zdx_userdata/UserDataFiles.h"
#include "zgb/Database.h"

namespace zdx {

namespace {

constexpr ioa::Phase_t TransferPhase = ioa::Phase_t::UserData;
constexpr ioa::Phase_t FinishedPhase = ioa::Phase_t::Finished;
constexpr wchar_t NoKnownFormat[] = L"Device does not support any known file formats";

bool HasExtension(const std::wstring& path, std::wstring_view extension)
{
    return glo::EqualsIgnoringCase(win::SplitPath_t{path}.GetExtension(), extension);
}

void Warn(tui::MessageBoxIntf_t& messageBox, const std::wstring& text)
{
    messageBox.Show(text, win::Buttons_t::Ok, win::Icon_t::Warning);
}

/// Tells the user of a failed file step and ends the thread; `end` closes a progress dialog first.
template <class Step>
void RunFileStep(tui::MessageBoxIntf_t& messageBox, Step step, tui::ProgressDlgIntf_t* dialog = nullptr,
                 bool geocaches = false)
{
    const auto fail = [&](const std::wstring& text) {
        Warn(messageBox, text);
        if (dialog)
            dialog->End();
        throw glo::ExitThread_t{};
    };
    try {
        step();
    } catch (const glo::XsltException_t&) {
        if (!geocaches)
            throw;
        fail(win::ResourceString_t{userdata::strings::GeocachesFailed}.GetText());
    } catch (const MSTORFileNotFound_t&) {
        fail(win::ResourceString_t{userdata::strings::DeviceNotFound}.GetText());
    } catch (const MSTORTroubleCommunicating_t& failure) {
        fail(win::ResourceString_t{userdata::strings::DeviceTrouble}.GetText() + failure.GetShownDetail());
    } catch (const glo::CommunicationsError_t&) {
        fail(win::ResourceString_t{userdata::strings::DeviceTrouble}.GetText());
    } catch (const dio::Exception_t&) {
        if (!dialog)
            throw;
        throw glo::ExitThread_t{};
    }
}

/// The location of a data type's file towards the unit or from it, as a device path; empty without one.
std::wstring FirstLocation(const VelmorDeviceFileIntf_t& description, const wchar_t* dataType,
                           const std::wstring& identifier, std::wstring_view defaultBaseName, Direction_t direction)
{
    const auto paths = description.GetFilePaths(dataType, identifier, std::wstring{DefaultFolder},
                                                std::wstring{defaultBaseName}, direction);
    return paths.empty() ? std::wstring{} : paths.front();
}

constexpr std::wstring_view NoPlaceForGpx = L"The unit's description names no place for its GPX user data";

/// Why a GPX file of the unit was refused, and which one.
std::wstring InvalidGpxOfUnit(const std::wstring& devicePath, const glo::Exception_t& failure)
{
    return L"The unit's GPX file " + devicePath + L" cannot be read: " + failure.GetMessage();
}

/// Where a GPX file of the unit failed to parse, for the debug log.
void LogGpxError(const std::wstring& devicePath, const std::wstring& device, const glo::Exception_t& failure)
{
    static win::DebugServer_t log{L"GPXErrorLog", win::DebugServer_t::Instance().IsEnabled()};
    log << L"Parsing File: " + devicePath + L" on " + device + L"\n" + failure.GetMessage() + L"\n";
}

} // namespace

void VelmorMassStorage_t::SendUserData(zgb::Database_t& store, const ItemKinds_t& kinds,
                                       const thr::CancelRequested_t& cancel,
                                       thr::PhasedProgress_t<DevicePhase_t>& progress,
                                       tui::MessageBoxIntf_t& messageBox)
{
    if (!HasUserDataKinds(kinds))
        return;
    std::wstring location;
    if (description_->SupportsFileIdentifier(names::GpsData, ToUnit, names::AdmImage))
        location = FirstLocation(*description_, names::GpsData, names::AdmImage, DefaultBaseName, ToUnit);
    else if (description_->SupportsFileIdentifier(names::GpsData, ToUnit, names::Gpx11))
        location = FirstLocation(*description_, names::GpsData, names::Gpx11, DefaultBaseName, ToUnit);
    else
        throw glo::CommunicationsError_t{NoKnownFormat};
    // A send that wrote nothing is a failure, not a success: a described format without a location, or one that
    // would leave the unit's root, is refused.
    if (location.empty() || transfer_->GetFullPath(location).empty())
        throw MSTORException_t{L"The unit names no place for its user data"};
    SendUserDataFile(store, kinds, cancel, progress, messageBox, location);
}

void VelmorMassStorage_t::SendUserDataFile(zgb::Database_t& store, const ItemKinds_t& kinds,
                                           const thr::CancelRequested_t& cancel,
                                           thr::PhasedProgress_t<DevicePhase_t>& progress,
                                           tui::MessageBoxIntf_t& messageBox, const std::wstring& devicePath)
{
    RunFileStep(
        messageBox,
        [&] {
            const MSTORTransferScope_t scope{*transfer_, *description_, ToUnit};
            if (HasUserDataKinds(kinds)) {
                const glo::Optional_t<std::uint64_t> available = transfer_->GetAvailableSpace(devicePath);
                const win::SmartTempFile_t local{L"tmp"};
                if (HasExtension(devicePath, L".gpx"))
                    WriteGpxFile(store, kinds, local.GetPath(), cancel);
                else if (HasExtension(devicePath, L".adm"))
                    WriteAdmFile(messageBox, cancel, store, kinds, transfer_->GetLocationName(), available,
                                 local.GetPath());
                else
                    glo::Assert(false);
                // A cancel ends the send as cancelled, here and in the write below, so that no caller takes it for
                // one that was done. The write replaces the unit's file only once the new one is whole, so a
                // cancel leaves the old file as it was: there is no half-written file to delete afterwards.
                if (cancel.IsCancelRequested())
                    throw glo::Terminate_t{};
                transfer_->CreateFolders(devicePath);
                fil::File_t source{local.GetPath()};
                if (available && *available < source.GetSize()) {
                    Warn(messageBox,
                         win::ResourceString_t{userdata::strings::NotEnoughSpace}.Format(transfer_->GetLocationName()));
                    throw glo::ExitThread_t{};
                }
                progress.SetPhase(TransferPhase, fil::CheckedSize(source.GetSize(), source.GetPath()));
                transfer_->WriteFile(source, transfer_->GetFullPath(devicePath), progress, cancel);
            }
            progress.SetPhase(FinishedPhase, 0);
        },
        nullptr, true);
}

void VelmorMassStorage_t::SendUserDataGpx(zgb::Database_t& store, const ItemKinds_t& kinds,
                                          tui::ProgressDlgIntf_t& dialog, tui::MessageBoxIntf_t& messageBox,
                                          const thr::CancelRequested_t& cancel)
{
    if (!HasUserDataKinds(kinds))
        return;
    const std::wstring location = FirstLocation(*description_, names::GpsData, names::Gpx11, DefaultBaseName, ToUnit);
    if (location.empty() || transfer_->GetFullPath(location).empty())
        throw glo::CommunicationsError_t{NoPlaceForGpx};
    try {
        RunFileStep(
            messageBox,
            [&] {
                DialogProgress_t progress{dialog, ToUnit, GetDescription()};
                const MSTORTransferScope_t scope{*transfer_, *description_, ToUnit};
                const win::SmartTempFile_t local{L"tmp"};
                WriteGpxFile(store, kinds, local.GetPath(), cancel);
                transfer_->CreateFolders(location);
                fil::File_t source{local.GetPath()};
                const auto available = transfer_->GetAvailableSpace(location);
                if (available && *available < source.GetSize()) {
                    Warn(messageBox,
                         win::ResourceString_t{userdata::strings::NotEnoughSpace}.Format(transfer_->GetLocationName()));
                    dialog.End();
                    throw glo::ExitThread_t{};
                }
                progress.SetPhase(TransferPhase, fil::CheckedSize(source.GetSize(), source.GetPath()));
                transfer_->WriteFile(source, transfer_->GetFullPath(location), progress, cancel);
                progress.SetPhase(FinishedPhase, 0);
            },
            &dialog, true);
    } catch (const glo::Terminate_t&) {
    }
}

void VelmorMassStorage_t::SendUserDataInDialog(zgb::Database_t& store, const ItemKinds_t& kinds)
{
    RunTransferDialog(ToUnit, kinds, store);
}

void VelmorMassStorage_t::ReceiveUserData(zgb::Database_t& store, const ItemKinds_t& kinds,
                                          const thr::CancelRequested_t& cancel,
                                          thr::PhasedProgress_t<DevicePhase_t>& progress,
                                          tui::MessageBoxIntf_t& messageBox)
{
    const MSTORTransferScope_t scope{*transfer_, *description_, FromUnit};
    if (!HasUserDataKinds(kinds))
        return;
    const bool adm = description_->SupportsFileIdentifier(names::GpsData, FromUnit, names::AdmImage);
    const bool gpx = description_->SupportsFileIdentifier(names::GpsData, FromUnit, names::Gpx11);
    if (!adm && !gpx)
        throw glo::CommunicationsError_t{NoKnownFormat};
    const std::wstring admPath =
        adm ? FirstLocation(*description_, names::GpsData, names::AdmImage, DefaultBaseName, FromUnit) : L"";
    const std::wstring gpxPath =
        gpx ? FirstLocation(*description_, names::GpsData, names::Gpx11, DefaultBaseName, FromUnit) : L"";
    // Of two files the newer one holds what the unit did last; GPX when they are as old.
    const auto lastWrite = [&](const std::wstring& devicePath) -> glo::Optional_t<glo::Time_t> {
        const std::wstring full = devicePath.empty() ? L"" : transfer_->GetFullPath(devicePath);
        if (full.empty() || !transfer_->FileExists(devicePath, cancel))
            return {};
        const win::FoundFile_t found{full};
        if (!found.IsFound() || found.IsDirectory())
            return {};
        return found.GetLastWriteTime();
    };
    const auto admTime = lastWrite(admPath);
    const auto gpxTime = lastWrite(gpxPath);
    std::wstring chosen;
    if (admTime && (!gpxTime || *gpxTime < *admTime))
        chosen = admPath;
    else if (gpxTime)
        chosen = gpxPath;
    if (!chosen.empty())
        ReceiveUserDataFile(store, kinds, cancel, progress, messageBox, chosen);
}

void VelmorMassStorage_t::ReceiveUserDataFile(zgb::Database_t& store, const ItemKinds_t& kinds,
                                              const thr::CancelRequested_t& cancel,
                                              thr::PhasedProgress_t<DevicePhase_t>& progress,
                                              tui::MessageBoxIntf_t& messageBox, const std::wstring& devicePath)
{
    RunFileStep(messageBox, [&] {
        const win::SmartTempFile_t local{L"tmp"};
        const std::wstring full = transfer_->GetFullPath(devicePath);
        // A file larger than any unit writes is passed over, and the tracks of the history still come in.
        if (IsOfSaneSize(full)) {
            transfer_->ReceiveFileLinkPhase(full, local.GetPath(), progress, cancel);
            if (HasExtension(devicePath, L".gpx")) {
                try {
                    ReadGpxFile(progress, local.GetPath(), kinds, store);
                } catch (const gpxex::InvalidGpxFile_t& failure) {
                    LogGpxError(devicePath, name_, failure);
                    throw glo::CommunicationsError_t{InvalidGpxOfUnit(devicePath, failure)};
                } catch (const xml::Exception_t& failure) {
                    LogGpxError(devicePath, name_, failure);
                    throw glo::CommunicationsError_t{InvalidGpxOfUnit(devicePath, failure)};
                }
            } else if (HasExtension(devicePath, L".adm")) {
                ReadAdmFile(messageBox, progress, cancel, local.GetPath(), kinds, store);
            }
        }
        ReadHistoryTracks(store, kinds, progress, messageBox);
        progress.SetPhase(FinishedPhase, 0);
    });
}

void VelmorMassStorage_t::ReadHistoryTracks(zgb::Database_t& store, const ItemKinds_t& kinds, thr::Progress_t& progress,
                                            tui::MessageBoxIntf_t& messageBox)
{
    if (!kinds.contains(Tracks) || !HasCapability(CapReceiveTracks) || !HasCapability(CapReceiveHistory))
        return;
    const std::wstring location =
        FirstLocation(*description_, names::FitnessHistory, names::Kwx2, DefaultHistoryBaseName, FromUnit);
    const std::wstring pattern = location.empty() ? L"" : transfer_->GetFullPath(location);
    if (pattern.empty())
        throw glo::CommunicationsError_t{L"The unit's description names no place for its history"};
    try {
        ReadKwxFiles(progress, pattern, kinds, store, messageBox, *transfer_);
    } catch (const glo::XsltException_t& failure) {
        throw glo::CommunicationsError_t{L"A history file of the unit cannot be converted: " + failure.GetMessage()};
    }
}

zgb::Database_t& VelmorMassStorage_t::ReceiveUserDataToStore(glo::AutoPtr_t<zgb::Database_t>& result,
                                                             const ItemKinds_t& kinds, tui::ProgressDlgIntf_t& dialog,
                                                             tui::MessageBoxIntf_t& messageBox,
                                                             const thr::CancelRequested_t& cancel)
{
    result.Reset(MakeReceiveStore());
    zgb::Database_t& store = *result;
    try {
        RunFileStep(
            messageBox,
            [&] {
                DialogProgress_t progress{dialog, FromUnit, GetDescription()};
                const MSTORTransferScope_t scope{*transfer_, *description_, FromUnit};
                if (HasUserDataKinds(kinds)) {
                    const std::wstring location =
                        FirstLocation(*description_, names::GpsData, names::Gpx11, DefaultBaseName, FromUnit);
                    if (location.empty() || transfer_->GetFullPath(location).empty())
                        throw glo::CommunicationsError_t{NoPlaceForGpx};
                    // As on the other road, a file larger than any unit writes is passed over unread.
                    if (transfer_->FileExists(location, cancel) && IsOfSaneSize(transfer_->GetFullPath(location))) {
                        const win::SmartTempFile_t local{L"tmp"};
                        transfer_->ReceiveFileLinkPhase(transfer_->GetFullPath(location), local.GetPath(), progress,
                                                        cancel);
                        try {
                            ReadGpxFile(progress, local.GetPath(), kinds, store);
                        } catch (const gpxex::InvalidGpxFile_t& failure) {
                            throw glo::CommunicationsError_t{InvalidGpxOfUnit(location, failure)};
                        }
                    }
                }
                ReadHistoryTracks(store, kinds, progress, messageBox);
                if (store.IsEmpty()) {
                    Warn(messageBox, DescribeNothingReceived(kinds));
                    dialog.End();
                    throw glo::ExitThread_t{};
                }
                progress.SetPhase(FinishedPhase, 0);
            },
            &dialog);
    } catch (const glo::Terminate_t&) {
    }
    return store;
}

zgb::Database_t& VelmorMassStorage_t::ReceiveUserDataInDialog(const ItemKinds_t& kinds)
{
    received_.Reset(MakeReceiveStore());
    RunTransferDialog(FromUnit, kinds, *received_);
    received_->EndTransaction();
    return *received_;
}

void VelmorMassStorage_t::RunTransferDialog(Direction_t direction, const ItemKinds_t& kinds, zgb::Database_t& store)
{
    MSTORXferArgs_t args;
    args.store = &store;
    args.direction = direction;
    args.kinds = kinds;
    args.transfer = transfer_.Get();
    args.description = description_.Get();
    args.capabilities = GetCapabilities();
    if (!GetTransferDialogs().RunMassStorage(args))
        throw IncompleteTransfer_t{};
}

} // namespace zdx
