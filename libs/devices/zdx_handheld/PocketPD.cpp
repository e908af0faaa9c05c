/*
 * Moves waypoints, tracks and maps between a store and a handheld, and keeps the settings page on
 * which the user picks a storage location. Transfers run either on a caller's worker, where
 * RunGuarded turns failures into a message and the end of the thread, or in dialogs opened through
 * PpdXferDialogs. Both ways first call CheckLocation, which reads the row selected on the page, so
 * GetSettingsPanel has to come before a transfer that needs a location. In the sets of item kinds,
 * 0 stands for maps, 1 for waypoints and 4 for tracks.
 */
#include "zdx_handheld/PocketPD.h"

#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/win/CodePage.h"
#include "glo/win/MessageBox.h"
#include "glo/win/SmartTempFile.h"
#include "iog/Exception.h"
#include "ppd/Exception.h"
#include "ppd_page/SettingsDialog.h"
#include "tui/MessageBox.h"
#include "tui/ProgressDlgIntf.h"
#include "zdx/DeviceSettings.h"
#include "zdx/Exception.h"
#include "zdx/Strings.h"
#include "zdx_handheld/PpdExchange.h"
#include "zdx_handheld/PpdXfer.h"
#include "zdx_handheld/Strings.h"
#include "zdx_progress/ProgressAdapter.h"
#include "zdx_userdata/TransferScope.h"
#include "zgb/Database.h"

namespace zdx {

namespace {

// Any one of these is enough for a settings page; HasSettingsPanel and HasSettingsPanelFor both
// read this list and so stay in step.
constexpr std::array<int, 4> SettingsCapabilities{CapSendMaps, CapSendMapsFormat2, CapReceiveMaps, CapSendCustomPoi};
constexpr std::uint8_t MapLocations = 1;
constexpr std::uint8_t PoiLocations = 2;
constexpr Direction_t Sending = ToUnit;
constexpr Direction_t Receiving = FromUnit;

/// Tells the user what went wrong on a caller's worker, ends its dialog and leaves the thread. A failure to tell
/// or to end is passed over.
[[noreturn]] void EndWith(tui::ProgressDlgIntf_t& dialog, tui::MessageBoxIntf_t& messageBox, const std::wstring& text,
                          win::Icon_t icon)
{
    try {
        if (!text.empty())
            messageBox.Show(text, win::Buttons_t::Ok, icon);
    } catch (...) {
        // Telling is best effort: the thread leaves either way.
    }
    try {
        dialog.End();
    } catch (...) {
        // Ending the dialog is best effort: the thread leaves either way.
    }
    // Stands outside both try blocks, because their catch-all handlers would swallow it.
    throw glo::ExitThread_t{};
}

/// The ladder of a transfer on a caller's worker; a cancel returns false.
template <class Work>
bool RunGuarded(tui::ProgressDlgIntf_t& dialog, tui::MessageBoxIntf_t& messageBox, Work work)
{
    // An exception that matches none of the handlers passes on to the caller.
    try {
        work();
        return true;
    } catch (const glo::ExitThread_t&) {
        // This also catches the ExitThread_t of an EndWith called inside work; the empty text
        // keeps a second message from appearing.
        EndWith(dialog, messageBox, {}, win::Icon_t::None);
    } catch (const glo::Terminate_t&) {
        return false;
    } catch (const ppd::Exception_t& failure) {
        EndWith(dialog, messageBox, ppd::DescribeFailure(failure), win::Icon_t::Error);
    } catch (const iog::InvalidUserData_t& failure) {
        const std::wstring name = glo::ToWide(failure.GetText(), win::GetUserAnsiCodePage());
        // The failure's kind is the index: 0 waypoint, 1 route, 2 track. A kind outside 0 to 2
        // ends the dialog without a message, and since EndWith does not return, the lookup below
        // is reached only with a valid index.
        static constexpr std::array<win::String_t, 3> Texts{strings::InvalidWaypoint, strings::InvalidRoute,
                                                            strings::InvalidTrack};
        if (failure.GetKind() < 0 || failure.GetKind() >= static_cast<int>(Texts.size()))
            EndWith(dialog, messageBox, {}, win::Icon_t::None);
        EndWith(dialog, messageBox,
                win::ResourceString_t{Texts[static_cast<std::size_t>(failure.GetKind())]}.Format(name),
                win::Icon_t::Warning);
    }
}

} // namespace

// The dialog receives pointers to the elements of the list's vector. The list must therefore exist
// first, and its locations must not move while the dialog lives.
PpdSettingsPage_t::PpdSettingsPage_t(QWidget* parent, ppd::Device_t& device, bool freeSpaceMode,
                                     const std::wstring& currentName, std::uint8_t kind)
    : list_(std::make_unique<ppd::DeviceLocationList_t>(device, freeSpaceMode, kind)),
      dialog_(MakeLocationPage(parent, list_->GetLocations(), freeSpaceMode, currentName))
{
}

PpdSettingsPage_t::~PpdSettingsPage_t()
{
    // The dialog goes before the list whose locations it points to.
    dialog_.reset();
}

// Returns a copy of the location, or nothing when there are no locations, no dialog or no
// selection.
glo::Optional_t<ppd::NalveStorageLocation_t> PpdSettingsPage_t::GetSelectedLocation() const
{
    const ppd::StorageLocations_t& locations = list_->GetLocations();
    // A page whose dialog has gone with the window that held it has no row that could be selected.
    if (locations.empty() || !GetDialog())
        return {};
    const glo::Optional_t<std::size_t> index = dialog_->GetSelectedIndex();
    if (!index.IsPresent())
        return {};
    // The index counts locations, not visible rows; the two can differ because a free-space list
    // leaves some locations out.
    glo::Assert(*index < locations.size());
    return glo::Optional_t<ppd::NalveStorageLocation_t>{locations[*index]};
}

bool PpdSettingsPage_t::IsEmpty() const
{
    return list_->GetLocations().empty();
}

// A device that reports protocols has its capabilities worked out by the finders; one without them
// gets the fixed default set.
PocketPD_t::PocketPD_t(const CapabilitiesFinderList_t& finders) : device_(ppd::CreateDevice())
{
    if (device_->HasProtocols())
        FindCapabilities(finders, device_->GetProtocols(), capabilities_);
    else
        capabilities_ = PpdDefaultCapabilities;
}

PocketPD_t::~PocketPD_t()
{
    // The page was built on *device_, so it is destroyed while the device still exists.
    page_.reset();
    received_.Reset();
}

std::wstring PocketPD_t::GetDescription() const
{
    glo::Assert(device_ != nullptr);
    return ppd::GetConnection().GetName();
}

bool PocketPD_t::HasSettingsPanel(const std::set<int>& capabilities)
{
    return std::any_of(SettingsCapabilities.begin(), SettingsCapabilities.end(),
                       [&](int number) { return capabilities.contains(number); });
}

bool PocketPD_t::HasSettingsPanelFor(int capability)
{
    return std::find(SettingsCapabilities.begin(), SettingsCapabilities.end(), capability) !=
           SettingsCapabilities.end();
}

// Requires capabilities for which HasSettingsPanel is true. As long as the dialog lives the same
// page is returned, even if the capabilities or the parent differ from those it was made with.
SettingsPanel_t& PocketPD_t::GetSettingsPanel(const std::set<int>& capabilities, QWidget* parent)
{
    glo::Assert(HasSettingsPanel(capabilities));
    glo::Assert(device_ != nullptr);
    // The page is a child of the dialog that asked for it and goes with that dialog; a later dialog gets a new one,
    // which reads the handheld's locations afresh.
    if (!page_ || !page_->GetDialog()) {
        // Custom POI decides the kind even when map capabilities are present too. For example,
        // {CapReceiveMaps} gives MapLocations without free-space mode, and {CapSendCustomPoi}
        // gives PoiLocations with it.
        const std::uint8_t kind = capabilities.contains(CapSendCustomPoi) ? PoiLocations : MapLocations;
        const bool freeSpace = capabilities.contains(CapSendMaps) || capabilities.contains(CapSendMapsFormat2) ||
                               capabilities.contains(CapSendCustomPoi);
        // Destroys the old page first; assignment alone would keep it alive while the new one is
        // being built.
        page_.reset();
        page_ = std::make_unique<PpdSettingsPage_t>(parent, *device_, freeSpace,
                                                    DeviceSettings_t::Instance().ppdLocation.Get(), kind);
    }
    return *page_->GetDialog();
}

// Acts only when the choice of maps changes. Filling an enabled list again would put the selection
// back and lose the row the user picked.
void PocketPD_t::UpdateSettingsPanel(const std::set<int>& kinds)
{
    if (!page_ || !page_->GetDialog())
        return;
    LocationPage_t& dialog = *page_->GetDialog();
    if (kinds.contains(0) && !dialog.IsEnabled())
        dialog.Fill();
    else if (!kinds.contains(0) && dialog.IsEnabled())
        dialog.Clear();
}

// Without a page there is nothing to choose from, so that counts as lacking too.
bool PocketPD_t::LacksStorageLocation()
{
    return !page_ || page_->IsEmpty();
}

glo::Optional_t<std::uint64_t> PocketPD_t::FindMapCapacity() const
{
    if (!page_)
        return {};
    const glo::Optional_t<ppd::NalveStorageLocation_t> location = page_->GetSelectedLocation();
    if (!location.IsPresent() || !location->GetFreeSpace().IsPresent())
        return {};
    // Used space is added because it counts as room for maps as well: 300 bytes free and 200 used
    // give a capacity of 500. An unknown free space gives no capacity rather than the used part
    // alone.
    return glo::Optional_t<std::uint64_t>{*location->GetFreeSpace() + location->GetUsedSpace()};
}

std::uint64_t PocketPD_t::GetMapCapacity()
{
    // A result of 0 can also mean that no page, no selection or no free-space figure exists.
    return FindMapCapacity().GetOr(0);
}

std::uint32_t PocketPD_t::GetUnitId()
{
    glo::Assert(device_ != nullptr);
    return ppd::GetUnitId();
}

// Returns nothing when maps are not among the kinds or no page was made. With a page but no
// selection it tells the user and throws IncompleteTransfer_t, so the transfer does not start.
glo::Optional_t<ppd::NalveStorageLocation_t> PocketPD_t::CheckLocation(const ItemKinds_t& kinds)
{
    if (!page_ || !kinds.contains(0))
        return {};
    glo::Optional_t<ppd::NalveStorageLocation_t> location = page_->GetSelectedLocation();
    if (!location.IsPresent()) {
        win::ShowMessageBox(win::ResourceString_t{handheld::strings::NoMapLocations}.Format(GetDescription()));
        throw IncompleteTransfer_t{};
    }
    // The saved name is what GetSettingsPanel hands to the next page as the location chosen last.
    DeviceSettings_t::Instance().ppdLocation.Set(location->GetName());
    return location;
}

void PocketPD_t::SendUserDataGpx(zgb::Database_t& store, const ItemKinds_t& kinds, tui::ProgressDlgIntf_t& dialog,
                                 tui::MessageBoxIntf_t& messageBox, const thr::CancelRequested_t& cancel)
{
    const win::SmartTempFile_t unused{L"tmp"};
    // Called outside RunGuarded, so its IncompleteTransfer_t reaches the caller instead of ending
    // the thread.
    CheckLocation(kinds);
    const std::wstring description = GetDescription();
    RunGuarded(dialog, messageBox, [&] {
        IOAProgressAdapter_t progress{dialog, Sending, description};
        const std::unique_ptr<ppd::Device_t> device = ppd::CreateDevice();
        // The exchange works on the device and progress objects above it; declared last, it is
        // destroyed before them.
        PpdExchange_t exchange{*device, progress, cancel};
        if (kinds.contains(1))
            exchange.SendWaypoints(store);
        if (kinds.contains(4))
            exchange.SendTracks(store);
        // EndWith leaves by an exception, so an incomplete transfer does not report the Finished
        // phase.
        if (exchange.IsIncomplete())
            EndWith(dialog, messageBox, DescribeIncompletePpdTransfer(description), win::Icon_t::Error);
        progress.SetPhase(ioa::Phase_t::Finished, 0);
    });
}

// On success ownership passes to result. After a cancel result is left alone, and the returned
// store still belongs to received_, where it lasts until the next receive or the end of this
// object.
zgb::Database_t& PocketPD_t::ReceiveUserDataToStore(glo::AutoPtr_t<zgb::Database_t>& result, const ItemKinds_t& kinds,
                                                    tui::ProgressDlgIntf_t& dialog, tui::MessageBoxIntf_t& messageBox,
                                                    const thr::CancelRequested_t& cancel)
{
    // Replaces the store of an earlier receive; references to one still held here become invalid.
    received_.Reset(MakeReceiveStore());
    zgb::Database_t& store = *received_;
    const win::SmartTempFile_t unused{L"tmp"};
    const glo::Optional_t<ppd::NalveStorageLocation_t> location = CheckLocation(kinds);
    const std::wstring description = GetDescription();
    const bool done = RunGuarded(dialog, messageBox, [&] {
        IOAProgressAdapter_t progress{dialog, Receiving, description};
        const std::unique_ptr<ppd::Device_t> device = ppd::CreateDevice();
        device->GetUnitInfo();
        PpdExchange_t exchange{*device, progress, cancel};
        if (kinds.contains(0)) {
            // CheckLocation returns nothing if no page was made, so receiving maps requires an
            // earlier GetSettingsPanel.
            glo::Assert(location.IsPresent());
            exchange.ReceiveMapSet(store, *location);
        }
        if (kinds.contains(1))
            exchange.ReceiveWaypoints(store, false);
        if (kinds.contains(4))
            exchange.ReceiveTracks(store);
        CheckSomethingReceived(store, kinds, messageBox);
        if (exchange.IsIncomplete())
            EndWith(dialog, messageBox, DescribeIncompletePpdTransfer(description), win::Icon_t::Error);
        progress.SetPhase(ioa::Phase_t::Finished, 0);
    });
    if (!done)
        return store;
    result.Reset(received_.release());
    return *result;
}

void PocketPD_t::SendUserDataInDialog(zgb::Database_t& store, const ItemKinds_t& kinds)
{
    // Has to outlive the dialogs, which work with its path.
    const win::SmartTempFile_t image{L"tmp"};
    PpdXferArgs_t args{&store, kinds, Sending, image.GetPath(), CheckLocation(kinds)};
    // A false result becomes an exception, since this method has no return value to report it.
    if (!RunXferDialogs(PpdXferDialogs(), args))
        throw IncompleteTransfer_t{};
}

// Unlike ReceiveUserDataToStore, this keeps the store in received_; the caller gets a reference
// that the next receive invalidates.
zgb::Database_t& PocketPD_t::ReceiveUserDataInDialog(const ItemKinds_t& kinds)
{
    received_.Reset(MakeReceiveStore());
    const win::SmartTempFile_t image{L"tmp"};
    PpdXferArgs_t args{received_.Get(), kinds, Receiving, image.GetPath(), CheckLocation(kinds)};
    if (!RunXferDialogs(PpdXferDialogs(), args))
        throw IncompleteTransfer_t{};
    // Reached only after the dialogs succeed; when they fail, the store stays in received_ with
    // its transaction not ended here.
    received_->EndTransaction();
    return *received_;
}

} // namespace zdx
