/*
 * Builds the list of device finders and runs them against one result list. A run resets the
 * finders, lets them append devices in list order, and turns a program exception from one of them
 * into a message so that the next still gets its turn. With the fallback on, drives with an
 * unreadable description are then added as plain removable media. DeviceFinder_t::Find does this
 * on the list it owns, always with the fallback.
 */
#include "zdx_search/Finder.h"

#include "glo/win/Error.h"
#include "glo/win/ResourceString.h"
#include "tui/MessageBox.h"
#include "zdx/Drives.h"
#include "zdx/Strings.h"
#include "zdx_card/AviationDataCardFinder.h"
#include "zdx_card/DataCardFinder.h"
#include "zdx_gps/GpsFinders.h"
#include "zdx_handheld/WindowsMobileDeviceFinder.h"
#include "zdx_massstorage/MassStorageFinders.h"
#include "zdx_massstorage/MobilePcFinder.h"
#include "zdx_palm/PalmFinder.h"
#include "zdx_proxy/ProxyFinders.h"
#include "zdx_removable/RemovableMedia.h"
#include "zdx_removable/RemovableMediaFinder.h"
#include "zdx_symbian/SymbianFinder.h"

namespace zdx {

void RunDeviceSearch(Devices_t& devices, const Finders_t& finders, tui::MessageBoxIntf_t& messageBox, bool clear,
                     bool driveFallback)
{
    if (clear)
        devices.clear();
    // All resets come before the first search. A reset can drop shared state, as that of
    // RemovableMediaFinder_t drops the drive list, and would otherwise discard what an earlier
    // finder had just listed.
    for (const auto& finder : finders.GetFinders())
        finder->Reset();
    for (const auto& finder : finders.GetFinders()) {
        try {
            finder->Find(devices, messageBox);
        } catch (const win::FileNotFound_t& error) {
            // Caught ahead of the general case so that the path can be shown. Devices appended
            // before the exception stay in the list.
            messageBox.Show(win::ResourceString_t{strings::MissingFile}.Format(error.GetPath()));
        } catch (const glo::Exception_t&) {
            messageBox.Show(win::ResourceString_t{strings::CommunicationError}.GetText());
        }
    }
    if (!driveFallback)
        return;
    Drives_t& drives = Drives_t::Instance();
    // The finders may have run without listing the drives, and the unreadable ones are known only
    // from that list.
    if (!drives.IsListed())
        drives.List();
    // Such a unit is still offered, as a plain drive.
    for (const auto& [root, name] : drives.GetUnreadable()) {
        messageBox.Show(win::ResourceString_t{strings::OutdatedDevice}.Format(name), win::Buttons_t::Ok,
                        win::Icon_t::Warning);
        devices.push_back(DevicePtr_t{new RemovableMedia_t{root, name}});
    }
}

void DeviceFinder_t::Find(const Finders_t& finders, tui::MessageBoxIntf_t& messageBox, bool clear)
{
    RunDeviceSearch(devices_, finders, messageBox, clear, true);
}

FindersPtr_t GetDefaultFinders(bool firstSearch, const SerialSearchSettings_t& settings)
{
    FindersPtr_t finders{new Finders_t};
    finders->Append(std::make_unique<UsbFinder_t>());
    finders->Append(std::make_unique<PalmDeviceFinder_t>());
    finders->Append(std::make_unique<WindowsMobileDeviceFinder_t>());
    finders->Append(std::make_unique<DataCardDeviceFinder_t>());
    // A programmer is offered whether or not a card is in it.
    finders->Append(std::make_unique<AviationDataCardDeviceFinder_t>(false));
    finders->Append(std::make_unique<VelmorMassStorageFinder_t>());
    finders->Append(std::make_unique<ProxyVelmorMassStorageFinder_t>());
    // With true, drives that are not ready are offered as well.
    finders->Append(std::make_unique<RemovableMediaFinder_t>(true));
    finders->Append(std::make_unique<TalvasProxyDeviceFinder_t>());
    finders->Append(std::make_unique<MobilePcDeviceFinder_t>());
    finders->Append(std::make_unique<SymbianDeviceFinder_t>());
    // The serial ports are asked from here on, while the other finders run.
    if (settings.DoSerial().Get())
        finders->Append(std::make_unique<SerialFinder_t>(firstSearch, settings));
    return finders;
}

} // namespace zdx
