/*
 * Appends a device for each undescribed drive of the shared drive list, and for those not ready if
 * asked, filling that list first when it is empty of a listing.
 */
#include "zdx_removable/RemovableMediaFinder.h"

#include "zdx/Drives.h"
#include "zdx_removable/RemovableMedia.h"

namespace zdx {

void RemovableMediaFinder_t::Reset()
{
    Drives_t::Instance().Clear();
}

void RemovableMediaFinder_t::Find(Devices_t& devices, tui::MessageBoxIntf_t&)
{
    Drives_t& drives = Drives_t::Instance();
    // A listing already made is reused, so a card put in since shows up only after Reset.
    if (!drives.IsListed())
        drives.List();
    for (const auto& [root, name] : drives.GetUndescribed())
        devices.push_back(CreateDevice(root, name));
    if (notReady_) {
        for (const auto& [root, name] : drives.GetNotReady())
            devices.push_back(CreateDevice(root, name));
    }
}

DevicePtr_t RemovableMediaFinder_t::CreateDevice(const std::wstring& root, const std::wstring& name)
{
    return DevicePtr_t{new RemovableMedia_t{root, name}};
}

} // namespace zdx
