/*
 * Asks the vendor's library for the serials of the connected phones and appends a device to the
 * caller's list for each that can be constructed.
 */
#include "zdx_symbian/SymbianFinder.h"

#include "sym/NokiaApi.h"
#include "zdx/Exception.h"
#include "zdx_symbian/Symbian.h"

namespace zdx {

void SymbianDeviceFinder_t::Find(Devices_t& devices, tui::MessageBoxIntf_t&)
{
    if (!sym::GetConnectivity()->IsLoadable())
        return;
    std::vector<std::wstring> phones;
    try {
        phones = sym::NokiaApi_t::Instance().ListPhones();
    } catch (const sym::Exception_t&) {
        return;
    }
    for (const std::wstring& serial : phones) {
        // The try is inside the loop, so a phone that fails is skipped and the next serial still
        // gets its turn.
        try {
            devices.push_back(DevicePtr_t{new SymbianDevice_t{serial}});
        } catch (const InvalidVelmorDeviceFile_t&) {
        } catch (const sym::Exception_t&) {
        }
    }
}

} // namespace zdx
