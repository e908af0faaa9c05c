/*
 * Drives a Windows Mobile handheld as a transfer device: it copies the unit's description to a
 * local temporary file, parses it, and derives capabilities, file paths and storage locations from
 * it. Map transfers go through a location list, whose selected row supplies the path and is
 * remembered in the device settings. User data travels either through the mass-storage dialog or
 * on a caller's worker thread, where GPX files pass through a local temporary file. The worker
 * runs are wrapped so that their failures become a message and a thread exit. The settings panel
 * has to be built before a location can be selected or a capacity answered.
 */
#include "zdx_handheld/WindowsMobileDevice.h"

#include "dio/Exception.h"
#include "glo/Assert.h"
#include "glo/Exception.h"
#include "glo/NoCase.h"
#include "glo/Numeric.h"
#include "glo/fil/File.h"
#include "glo/win/Error.h"
#include "glo/win/MessageBox.h"
#include "gpxex/Document.h"
#include "ppd/Exception.h"
#include "ppd/Files.h"
#include "tui/MessageBox.h"
#include "tui/ProgressDlgIntf.h"
#include "zdx/DeviceSettings.h"
#include "zdx/Exception.h"
#include "zdx/Names.h"
#include "zdx_handheld/Strings.h"
#include "zdx_progress/ProgressAdapter.h"
#include "zdx_userdata/ItemKinds.h"
#include "zdx_userdata/Strings.h"
#include "zdx_userdata/TransferDialogs.h"
#include "zdx_userdata/TransferScope.h"
#include "zdx_userdata/UserDataFiles.h"
#include "zdx_userdata/Workers.h"
#include "zgb/Database.h"

#include <array>

namespace zdx {

namespace {

// Bytes read from the handheld at a time while its description is copied.
constexpr std::uint32_t DescriptionBlock = 10240;
// Both panel tests below read this list. A capability added here also needs a branch in
// GetSettingsPanel, or its panel is built from an empty list of candidates.
constexpr std::array<int, 4> SettingsCapabilities{CapSendMaps, CapSendMapsFormat2, CapReceiveMaps, CapSendCustomPoi};
constexpr wchar_t DeviceFolder[] = L"Velmor";
constexpr wchar_t GpsDataBaseName[] = L"Temp";
constexpr wchar_t MapBaseName[] = L"temp";
constexpr wchar_t PoiBaseName[] = L"poi";
constexpr wchar_t StorageFolder[] = L"Storage";

// Built on the first call and kept for the life of the program, so the reference handed out stays
// valid.
const KnownFileIdentifiers_t& GetWindowsMobileIdentifiers()
{
    static const KnownFileIdentifiers_t known{{names::GpsData, {names::Gpx11}},
                                              {names::SupplementalMaps, {names::Img, names::Img1, names::Img2}},
                                              {names::CustomPoi, {names::Zpi}}};
    return known;
}

/// The progress of a mass-storage transfer whose phases are a link's, shown as that of a link transfer.
class LinkPhaseProgress_t final : public thr::PhasedProgress_t<DevicePhase_t> {
public:
    // Keeps a reference only, so the adapter must outlive this object; both callers declare the
    // adapter first.
    explicit LinkPhaseProgress_t(IOAProgressAdapter_t& shown) : shown_(shown) {}
    void SetPhase(DevicePhase_t phase, std::uint32_t total) override
    {
        // The base class keeps its own count and the adapter drives the dialog, so both are told.
        // The phase must hold an ioa::Phase_t, which is why the receiving run calls
        // ReceiveFileLinkPhase and not ReceiveFile.
        PhasedProgress_t::SetPhase(phase, total);
        shown_.SetPhase(phase.Get<ioa::Phase_t>(), total);
    }
    void Advance(std::uint32_t amount) override
    {
        PhasedProgress_t::Advance(amount);
        shown_.Advance(amount);
    }

private:
    IOAProgressAdapter_t& shown_;
};

/// The end of a run on a caller's worker that failed: its message, the dialog ended, the thread left. Each
/// failure, however unforeseen, ends the run as incomplete. Failures to tell or to end are passed over.
template <class Work>
void RunGuarded(tui::ProgressDlgIntf_t& dialog, tui::MessageBoxIntf_t& messageBox, Work work)
{
    // Never returns: whatever happens to the message or the dialog, it leaves by throwing
    // ExitThread_t. An empty text shows no message. Since it is called from inside a handler, the
    // exception it throws is not caught by the handlers beside it.
    const auto end = [&](const std::wstring& text) {
        try {
            if (!text.empty())
                messageBox.Show(text, win::Buttons_t::Ok, win::Icon_t::Warning);
        } catch (...) {
            // Telling is best effort: the run ends as incomplete either way.
        }
        try {
            dialog.End();
        } catch (...) {
            // Ending the dialog is best effort: the thread leaves either way.
        }
        throw glo::ExitThread_t{};
    };
    // Puts the general text about trouble with the device first and the detail, which may be
    // empty, straight after it.
    const auto trouble = [](std::wstring_view detail) {
        return win::ResourceString_t{userdata::strings::DeviceTrouble}.GetText() + std::wstring{detail};
    };
    // The handlers are tried from top to bottom, so the particular types must stay above
    // glo::Exception_t, and that above std::exception; moved below a base class, a handler would
    // never be reached.
    try {
        work();
    } catch (const glo::ExitThread_t&) {
        // The work has already told the user what was wrong, as with too little space or nothing
        // received, so only the dialog is ended.
        end({});
    } catch (const glo::Terminate_t&) {
        // Raised by a cancelled copy or a cancelled wait for a file: the thread leaves without a
        // message.
        throw glo::ExitThread_t{};
    } catch (const dio::Exception_t&) {
        throw glo::ExitThread_t{};
    } catch (const MSTORFileNotFound_t&) {
        end(win::ResourceString_t{userdata::strings::DeviceNotFound}.GetText());
    } catch (const MSTORTroubleCommunicating_t& failure) {
        end(trouble(failure.GetShownDetail()));
    } catch (const glo::CommunicationsError_t&) {
        // The failure's own text is not shown, only the general one.
        end(trouble({}));
    } catch (const glo::OutOfRange_t&) {
        // A value of the handheld beyond its range: its message went to the debug log as it was thrown.
        end(trouble({}));
    } catch (const glo::Exception_t& failure) {
        end(trouble(failure.GetMessage()));
    } catch (const std::exception& failure) {
        end(trouble(win::FromSystemText(failure.what())));
    }
}

constexpr std::wstring_view NoPlaceForUserData = L"The handheld's description names no place for its user data";

// Format 0 is GPX; any other number selects the image identifier. The format comes from
// ChooseGpsDataFormat, and the identifier then selects the paths in the description.
std::wstring GpsDataIdentifier(int format)
{
    return format == 0 ? names::Gpx11 : names::AdmImage;
}

} // namespace

// Turns the candidate paths into locations, leaving out empty ones and those whose top folder is
// not found on the handheld, and then builds the page from the result. The list may therefore end
// up empty.
WindowsMobileLocationList_t::WindowsMobileLocationList_t(QWidget* parent, const std::wstring& descriptionPath,
                                                         const std::vector<std::wstring>& candidates,
                                                         bool freeSpaceMode, const std::wstring& currentName)
{
    std::wstring first = descriptionPath;
    if (!first.empty() && first.front() == L'/')
        first.erase(0, 1);
    // Leaves the top folder of the description's path: "/Storage/Velmor/a.xml" gives "Storage".
    // Without a slash, find answers npos and the whole text stays.
    first = first.substr(0, first.find(L'/'));
    // When the description itself lies under the storage folder, that folder is labelled as the
    // unit's memory below.
    const bool memoryUnderStorage = glo::EqualsIgnoringCase(first, StorageFolder);
    for (const std::wstring& candidate : candidates) {
        if (candidate.empty())
            continue;
        // The search starts at index 1 to step over a leading slash: in "/Storage/Velmor/temp.img"
        // it finds index 8, and the top is "/Storage".
        const std::size_t slash = candidate.find(L'/', 1);
        const std::wstring top = slash == std::wstring::npos ? candidate : candidate.substr(0, slash);
        ppd::FindFile_t find;
        if (!find.FindFirst(top))
            continue;
        std::wstring name = top;
        if (!name.empty() && name.front() == L'/')
            name.erase(0, 1);
        // Taken before the name may be replaced by the label for memory, because the free space is
        // asked for by the real folder.
        const std::wstring folder = L"/" + name;
        if (glo::EqualsIgnoringCase(name, DeviceFolder) ||
            (memoryUnderStorage && glo::EqualsIgnoringCase(name, StorageFolder)))
            name = win::ResourceString_t{handheld::strings::Memory}.GetText();
        // The size of a file already at the candidate path, or 0 when there is none. It is kept
        // apart from the free space so that FindMapCapacity can count it as room. A size that does
        // not fit 32 bits raises instead of being cut.
        const std::uint32_t used =
            find.FindFirst(candidate) ? glo::NumericCast<std::uint32_t>(find.GetFound().size) : 0;
        find.Close();
        locations_.emplace_back(candidate, name, ppd::GetDiskFreeSpace(folder), used);
    }
    // Built only once the vector is complete, since a row's index on the page is used as an index
    // into locations_.
    page_ = MakeLocationPage(parent, locations_, freeSpaceMode, currentName);
}

WindowsMobileLocationList_t::~WindowsMobileLocationList_t()
{
    // The page goes before the vector of locations it was built from, which is destroyed only
    // after this body.
    page_.reset();
}

glo::Optional_t<WindowsMobileLocation_t> WindowsMobileLocationList_t::GetSelectedLocation() const
{
    // A page that has gone with the window that held it has no row that could be selected.
    if (locations_.empty() || !GetPage())
        return {};
    // Empty when no row is selected, which callers must treat as no location.
    const glo::Optional_t<std::size_t> index = page_->GetSelectedIndex();
    if (!index.IsPresent())
        return {};
    glo::Assert(*index < locations_.size());
    // Returns a copy, so the caller's location stays usable after the list is rebuilt.
    return glo::Optional_t<WindowsMobileLocation_t>{locations_[*index]};
}

// Copies the description off the handheld and parses the copy. A failure in opening, copying or
// parsing leaves the constructor as an exception, so a constructed device has been through the
// parser.
WindowsMobileDevice_t::WindowsMobileDevice_t(std::wstring descriptionPath, const VelmorDeviceFileFactoryIntf_t& factory)
    : descriptionPath_(std::move(descriptionPath)), localCopy_(L"tmp")
{
    ppd::File_t remote;
    remote.Open(descriptionPath_, ppd::GenericRead, ppd::OpenExisting, ppd::AttributeNormal, 0);
    {
        // A local write that falls short raises the local file's own error, which names it: the computer's disk
        // failed, not the handheld.
        fil::File_t local{localCopy_.GetPath(), fil::File_t::Mode_t::Write};
        std::vector<std::uint8_t> block(DescriptionBlock);
        // A read of 0 bytes ends the loop. With full reads, a description of 25000 bytes arrives
        // as 10240, 10240 and 4520.
        for (std::uint32_t read = remote.Read(block.data(), DescriptionBlock); read > 0;
             read = remote.Read(block.data(), DescriptionBlock))
            local.Write(block.data(), read);
    }
    // Must stay after the inner scope, whose end destroys the local file object; the factory then
    // opens the finished copy by its path.
    description_ = factory.Read(localCopy_.GetPath());
    remote.Close();
}

WindowsMobileDevice_t::~WindowsMobileDevice_t()
{
    locations_.reset();
}

std::wstring WindowsMobileDevice_t::GetDescription() const
{
    const glo::Optional_t<std::wstring> name = description_->GetDisplayName();
    if (name.IsPresent())
        return *name;
    return win::ResourceString_t{handheld::strings::WindowsMobileDevice}.GetText();
}

const std::set<int>& WindowsMobileDevice_t::GetCapabilities() const
{
    return description_->GetCapabilities(GetWindowsMobileIdentifiers());
}

bool WindowsMobileDevice_t::HasSettingsPanel(const std::set<int>& capabilities)
{
    // One capability of the list is enough for a panel.
    return std::any_of(SettingsCapabilities.begin(), SettingsCapabilities.end(),
                       [&](int number) { return capabilities.contains(number); });
}

bool WindowsMobileDevice_t::HasSettingsPanelFor(int capability)
{
    return std::find(SettingsCapabilities.begin(), SettingsCapabilities.end(), capability) !=
           SettingsCapabilities.end();
}

SettingsPanel_t& WindowsMobileDevice_t::GetSettingsPanel(const std::set<int>& capabilities, QWidget* parent)
{
    // Callers must check HasSettingsPanel first. The returned reference lasts only as long as the
    // page, which the parent dialog may destroy.
    glo::Assert(HasSettingsPanel(capabilities));
    // The page is a child of the dialog that asked for it and goes with that dialog; a later dialog gets a new list,
    // which looks at the handheld's locations afresh.
    if (!locations_ || !locations_->GetPage()) {
        const std::vector<std::wstring> maps{names::Img2, names::Img1, names::Img};
        std::vector<std::wstring> candidates;
        bool freeSpace = false;
        // The first matching branch wins: sending maps goes before receiving them, and custom POIs
        // come last. A set with both CapReceiveMaps and CapSendCustomPoi thus lists map paths,
        // without the free-space mode.
        if (capabilities.contains(CapSendMaps) || capabilities.contains(CapSendMapsFormat2)) {
            candidates = description_->GetFilePathsForIdentifiers(names::SupplementalMaps, maps, DeviceFolder,
                                                                  MapBaseName, ToUnit);
            freeSpace = true;
        } else if (capabilities.contains(CapReceiveMaps)) {
            candidates = description_->GetFilePathsForIdentifiers(names::SupplementalMaps, maps, DeviceFolder,
                                                                  MapBaseName, FromUnit);
        } else if (capabilities.contains(CapSendCustomPoi)) {
            candidates = description_->GetFilePaths(names::CustomPoi, names::Zpi, DeviceFolder, PoiBaseName, ToUnit);
            freeSpace = true;
        }
        // Drops the old list before the new one is built; assignment alone would construct the new
        // list while the old one still existed.
        locations_.reset();
        // The name passed as the current one is what RunTransferDialog stored at the last transfer
        // with a location.
        locations_ =
            std::make_unique<WindowsMobileLocationList_t>(parent, descriptionPath_, std::move(candidates), freeSpace,
                                                          DeviceSettings_t::Instance().windowsMobileLocation.Get());
    }
    return *locations_->GetPage();
}

void WindowsMobileDevice_t::UpdateSettingsPanel(const std::set<int>& kinds)
{
    if (!locations_ || !locations_->GetPage())
        return;
    LocationPage_t& page = *locations_->GetPage();
    // Kind 0 is the one for which RunTransferDialog needs a location. The test of IsEnabled makes
    // repeated calls with the same kinds leave the page, and the row selected on it, alone.
    if (kinds.contains(0) && !page.IsEnabled())
        page.Fill();
    else if (!kinds.contains(0) && page.IsEnabled())
        page.Clear();
}

bool WindowsMobileDevice_t::LacksStorageLocation()
{
    // Also true before a settings panel has been asked for, since the list is created there.
    return !locations_ || locations_->GetLocations().empty();
}

glo::Optional_t<std::uint64_t> WindowsMobileDevice_t::FindMapCapacity() const
{
    if (!locations_)
        return {};
    const glo::Optional_t<WindowsMobileLocation_t> location = locations_->GetSelectedLocation();
    if (!location.IsPresent() || !location->GetFreeSpace().IsPresent())
        return {};
    // A file already at the location counts as room because a new image takes its place: 300 MB
    // free and a 200 MB image give 500 MB. The sum is made in 64 bits, so it does not wrap at 4
    // GiB.
    return glo::Optional_t<std::uint64_t>{*location->GetFreeSpace() + location->GetUsedSpace()};
}

// Every unit answers the room for map images as a plain count of bytes, which has no empty answer, so a handheld
// with no chosen location, or none of known free space, answers 0: no room that a map image could be sure of.
std::uint64_t WindowsMobileDevice_t::GetMapCapacity()
{
    return FindMapCapacity().GetOr(0);
}

void WindowsMobileDevice_t::RunTransferDialog(Direction_t direction, const ItemKinds_t& kinds, zgb::Database_t& store)
{
    // Stays empty when no panel was built or kind 0 is not among the kinds; the transfer then runs
    // without a map location.
    glo::Optional_t<WindowsMobileLocation_t> location;
    if (locations_ && kinds.contains(0)) {
        location = locations_->GetSelectedLocation();
        if (!location.IsPresent()) {
            win::ShowMessageBox(win::ResourceString_t{handheld::strings::NoMapLocations}.Format(GetDescription()));
            throw IncompleteTransfer_t{};
        }
        // Stored before the transfer starts, so the choice is remembered even when the transfer
        // fails or is given up.
        DeviceSettings_t::Instance().windowsMobileLocation.Set(location->GetName());
    }
    WMDTransfer_t transfer{location, GetDescription()};
    // Holds pointers to the store and to the local transfer object, so it must not be used after
    // this method returns.
    MSTORXferArgs_t args{&store, direction, kinds, &transfer, description_.Get(), GetCapabilities()};
    if (location.IsPresent())
        args.mapLocation = location->GetPath();
    if (!GetTransferDialogs().RunMassStorage(args))
        throw IncompleteTransfer_t{};
}

void WindowsMobileDevice_t::SendUserDataInDialog(zgb::Database_t& store, const ItemKinds_t& kinds)
{
    RunTransferDialog(ToUnit, kinds, store);
}

zgb::Database_t& WindowsMobileDevice_t::ReceiveUserDataInDialog(const ItemKinds_t& kinds)
{
    // The device owns the received store. The reference returned here is good until the next
    // receive replaces the store or the device is destroyed.
    received_.Reset(MakeReceiveStore());
    RunTransferDialog(FromUnit, kinds, *received_);
    return *received_;
}

void WindowsMobileDevice_t::SendUserDataGpx(zgb::Database_t& store, const ItemKinds_t& kinds,
                                            tui::ProgressDlgIntf_t& dialog, tui::MessageBoxIntf_t& messageBox,
                                            const thr::CancelRequested_t& cancel)
{
    RunGuarded(dialog, messageBox, [&] {
        IOAProgressAdapter_t shown{dialog, ToUnit, GetDescription()};
        LinkPhaseProgress_t progress{shown};
        // No location is given, so GetMapSetPath, which asserts one, must not be called on this
        // object.
        WMDTransfer_t transfer{{}, GetDescription()};
        // Declared after the transfer it refers to, so it is destroyed first, also when an
        // exception leaves the block.
        const MSTORTransferScope_t scope{transfer, *description_, ToUnit};
        if (HasUserDataKinds(kinds)) {
            const win::SmartTempFile_t local{L"tmp"};
            const int format = ChooseGpsDataFormat(*description_, ToUnit);
            const std::vector<std::wstring> paths = description_->GetFilePaths(
                names::GpsData, GpsDataIdentifier(format), DeviceFolder, GpsDataBaseName, ToUnit);
            if (paths.empty())
                throw glo::CommunicationsError_t{NoPlaceForUserData};
            // Only the first path that the description offers is used.
            const std::wstring path = transfer.GetFullPath(paths.front());
            // An image of the user data is not written here: sending nothing would replace the handheld's data.
            if (format != 0)
                throw glo::CommunicationsError_t{L"No user-data image is written to this device"};
            // The GPX file is finished on the computer first. Its size is then known for the space
            // check, and a failure in making it leaves the file on the handheld untouched.
            WriteGpxFile(store, kinds, local.GetPath(), cancel);
            // The folders must exist before the remote file is created in them.
            transfer.CreateFolders(path);
            fil::File_t source{local.GetPath()};
            const std::uint32_t size = fil::CheckedSize(source.GetSize(), source.GetPath());
            // Includes the size of a file already at the path, because the write replaces it.
            const glo::Optional_t<std::uint64_t> free = transfer.GetAvailableSpace(path);
            // The cast is sound only when the upper 32 bits are zero. With 5 GiB free, the shift
            // gives 1 and the check passes at once; cast alone, the same value would read as 1
            // GiB. Unknown free space does not stop the transfer either.
            if (free.IsPresent() && (*free >> 32) == 0 && static_cast<std::uint32_t>(*free) < size) {
                messageBox.Show(
                    win::ResourceString_t{userdata::strings::NotEnoughSpace}.Format(transfer.GetLocationName()),
                    win::Buttons_t::Ok, win::Icon_t::Warning);
                throw glo::ExitThread_t{};
            }
            // The total is in bytes, matching the byte counts by which the write advances the bar.
            progress.SetPhase(ioa::Phase_t::UserData, size);
            transfer.WriteFileSmallPieces(source, path, progress, cancel);
        }
        progress.SetPhase(ioa::Phase_t::Finished, 0);
    });
}

zgb::Database_t& WindowsMobileDevice_t::ReceiveUserDataToStore(glo::AutoPtr_t<zgb::Database_t>& result,
                                                               const ItemKinds_t& kinds, tui::ProgressDlgIntf_t& dialog,
                                                               tui::MessageBoxIntf_t& messageBox,
                                                               const thr::CancelRequested_t& cancel)
{
    // The caller owns the store from the start, so after a failed run `result` still holds it,
    // with whatever had been read by then.
    result.Reset(MakeReceiveStore());
    zgb::Database_t& store = *result;
    RunGuarded(dialog, messageBox, [&] {
        WMDTransfer_t transfer{{}, GetDescription()};
        const MSTORTransferScope_t scope{transfer, *description_, FromUnit};
        IOAProgressAdapter_t shown{dialog, FromUnit, GetDescription()};
        LinkPhaseProgress_t progress{shown};
        if (HasUserDataKinds(kinds)) {
            const int format = ChooseGpsDataFormat(*description_, FromUnit);
            const std::vector<std::wstring> paths = description_->GetFilePaths(
                names::GpsData, GpsDataIdentifier(format), DeviceFolder, GpsDataBaseName, FromUnit);
            if (paths.empty())
                throw glo::CommunicationsError_t{NoPlaceForUserData};
            const std::wstring path = transfer.GetFullPath(paths.front());
            // The answer is not needed: with waiting on, the call returns only when the file is
            // there and not empty. There is no time limit; a cancel ends the wait by raising
            // Terminate_t, which RunGuarded turns into the thread's exit.
            transfer.FileExists(path, cancel, true);
            const win::SmartTempFile_t local{L"tmp"};
            transfer.ReceiveFileLinkPhase(path, local.GetPath(), progress, cancel);
            if (format == 0) {
                try {
                    // Counts the last two steps of the phase, which the receiving left open by
                    // setting its total to the file's size plus 2.
                    ReadGpxFile(progress, local.GetPath(), kinds, store);
                } catch (const gpxex::InvalidGpxFile_t& failure) {
                    // Raised again as a communications error, so that RunGuarded shows the general
                    // device trouble and not the parser's message.
                    throw glo::CommunicationsError_t{L"The handheld's GPX file " + path + L" cannot be read: " +
                                                     failure.GetMessage()};
                }
            }
        }
        // The transaction is closed before the store is tested and handed back.
        store.EndTransaction();
        if (store.IsEmpty()) {
            messageBox.Show(DescribeNothingReceived(kinds), win::Buttons_t::Ok, win::Icon_t::Warning);
            // An empty store counts as an incomplete run, so the caller is not handed one as a
            // success.
            throw glo::ExitThread_t{};
        }
        progress.SetPhase(ioa::Phase_t::Finished, 0);
    });
    // Reached only after a complete run, since RunGuarded leaves by an exception for the failures
    // it handles.
    return store;
}

} // namespace zdx
