/*
 * Holds the answers of a device kind that brings none of its own, and the capability look-ups.
 * Yes-or-no questions mostly answer false, while operations that would have to move data or return
 * a real value raise glo::Assert_t through Unsupported. Callers therefore ask first, by a question
 * or a capability, and call the operation only after a yes. The look-ups rest on GetCapabilities,
 * so they follow whatever set the device reports.
 */
#include "zdx/Device.h"

#include "glo/Exception.h"
#include "glo/win/Folders.h"

#include <algorithm>
#include <iterator>

namespace zdx {

namespace {

/// What a device kind that lacks an operation answers.
[[noreturn]] void Unsupported(std::source_location where = std::source_location::current())
{
    // The default argument is evaluated at the call, so the exception carries the place of the
    // operation that was asked for, not of this helper. As the function never returns, callers
    // with a result type need no return statement.
    throw glo::Assert_t{where};
}

} // namespace

bool Device_t::HasSettingsPanel(const std::set<int>&)
{
    return false;
}

bool Device_t::HasSettingsPanelFor(int)
{
    return false;
}

// A reference cannot say "no panel", so this raises; HasSettingsPanel is the question to ask
// before.
SettingsPanel_t& Device_t::GetSettingsPanel(const std::set<int>&, QWidget*)
{
    Unsupported();
}

// Does nothing instead of raising, so it may be called for a device without a panel.
void Device_t::UpdateSettingsPanel(const std::set<int>&) {}

// Raises instead of giving an empty list, which would look like a device that has no map images.
std::vector<std::wstring> Device_t::ListMapImages()
{
    Unsupported();
}

std::vector<std::wstring> Device_t::ListBaseMapImages()
{
    Unsupported();
}

// Either number is enough: a unit with CapSendMaps but not CapSendMapsFormat2 still gets true. The
// message box is not used here.
bool Device_t::CanSendMaps(tui::MessageBoxIntf_t&)
{
    return HasAnyCapability({CapSendMaps, CapSendMapsFormat2});
}

bool Device_t::LacksStorageLocation()
{
    return false;
}

void Device_t::SendUserData(zgb::Database_t&, const ItemKinds_t&, const thr::CancelRequested_t&,
                            thr::PhasedProgress_t<DevicePhase_t>&, tui::MessageBoxIntf_t&)
{
    Unsupported();
}

void Device_t::SendUserDataGpx(zgb::Database_t&, const ItemKinds_t&, tui::ProgressDlgIntf_t&, tui::MessageBoxIntf_t&,
                               const thr::CancelRequested_t&)
{
    Unsupported();
}

void Device_t::SendUserDataInDialog(zgb::Database_t&, const ItemKinds_t&)
{
    Unsupported();
}

void Device_t::ReceiveUserData(zgb::Database_t&, const ItemKinds_t&, const thr::CancelRequested_t&,
                               thr::PhasedProgress_t<DevicePhase_t>&, tui::MessageBoxIntf_t&)
{
    Unsupported();
}

// Raises before the store is touched, so the caller's pointer stays as it was.
zgb::Database_t& Device_t::ReceiveUserDataToStore(glo::AutoPtr_t<zgb::Database_t>&, const ItemKinds_t&,
                                                  tui::ProgressDlgIntf_t&, tui::MessageBoxIntf_t&,
                                                  const thr::CancelRequested_t&)
{
    Unsupported();
}

zgb::Database_t& Device_t::ReceiveUserDataInDialog(const ItemKinds_t&)
{
    Unsupported();
}

void Device_t::ReceiveLinkedPhotos(zgb::Database_t&, const thr::CancelRequested_t&,
                                   thr::PhasedProgress_t<DevicePhase_t>&)
{
    Unsupported();
}

void Device_t::ImportPhotoFile(zgb::Database_t&, thr::Progress_t&, const std::wstring&)
{
    Unsupported();
}

void Device_t::ReceiveGeotaggedPhotos(zgb::Database_t&, const thr::CancelRequested_t&,
                                      thr::PhasedProgress_t<DevicePhase_t>&)
{
    Unsupported();
}

void Device_t::ImportKmlOverlayFile(zgb::Database_t&, thr::PhasedProgress_t<DevicePhase_t>&, const std::wstring&)
{
    Unsupported();
}

void Device_t::ReceiveCustomMaps(zgb::Database_t&, const thr::CancelRequested_t&, thr::PhasedProgress_t<DevicePhase_t>&,
                                 tui::MessageBoxIntf_t&)
{
    Unsupported();
}

// Answers even though importing an overlay raises here: the path depends on no state of the
// device. GetZjxOverlayFolder does the same with a folder of its own.
std::wstring Device_t::GetKmlOverlayFolder()
{
    return win::GetApplicationLocalDataFolder(L"DeviceKmlOverlays");
}

void Device_t::ReceiveZjxOverlays(zgb::Database_t&, thr::PhasedProgress_t<DevicePhase_t>&,
                                  const thr::CancelRequested_t&)
{
    Unsupported();
}

void Device_t::ImportZjxOverlayFile(zgb::Database_t&, thr::PhasedProgress_t<DevicePhase_t>&, const std::wstring&)
{
    Unsupported();
}

std::wstring Device_t::GetZjxOverlayFolder()
{
    return win::GetApplicationLocalDataFolder(L"DeviceZjxOverlays");
}

// Any number could be taken for a real id, so there is no value to return for "unknown".
std::uint32_t Device_t::GetUnitId()
{
    Unsupported();
}

glo::Time_t Device_t::GetTime()
{
    Unsupported();
}

void Device_t::SetDisplayName(const std::wstring&)
{
    Unsupported();
}

std::uint64_t Device_t::GetMapCapacity()
{
    Unsupported();
}

ioa::ProductInventory_t Device_t::GetUpdateFiles()
{
    Unsupported();
}

void Device_t::SendLinkedPhotos(zgb::Database_t&, const thr::CancelRequested_t&, thr::PhasedProgress_t<DevicePhase_t>&)
{
    Unsupported();
}

void Device_t::SendCustomMaps(zgb::Database_t&, const thr::CancelRequested_t&, thr::PhasedProgress_t<DevicePhase_t>&,
                              tui::MessageBoxIntf_t&)
{
    Unsupported();
}

void Device_t::SendZjxOverlays(zgb::Database_t&, const thr::CancelRequested_t&, thr::PhasedProgress_t<DevicePhase_t>&,
                               tui::MessageBoxIntf_t&)
{
    Unsupported();
}

void Device_t::SendGeotaggedPhotos(zgb::Database_t&, const thr::CancelRequested_t&,
                                   thr::PhasedProgress_t<DevicePhase_t>&, tui::MessageBoxIntf_t&)
{
    Unsupported();
}

void Device_t::SendRegionFile(const std::wstring&, std::uint32_t, std::uint32_t)
{
    Unsupported();
}

bool Device_t::HasCapability(int capability) const
{
    return GetCapabilities().contains(capability);
}

// True as soon as one number is found, and false for an empty set. It asks for "any", so a caller
// that needs several capabilities together must test them one by one with HasCapability.
bool Device_t::HasAnyCapability(const std::set<int>& capabilities) const
{
    const std::set<int>& own = GetCapabilities();
    return std::ranges::any_of(capabilities, [&](int capability) { return own.contains(capability); });
}

} // namespace zdx
