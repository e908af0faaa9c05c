#include "zdx_palm/PalmFinder.h"

#include "glo/win/RegKey.h"
#include "plm/HotSync.h"
#include "zdx/Capabilities.h"
#include "zdx_palm/Palm.h"

namespace zdx {

namespace {

/// The key of the product line below the maker's key of the machine.
constexpr std::wstring_view ProductLineKey = L"Tarvo";

} // namespace

void PalmDeviceFinder_t::Find(Devices_t& devices, tui::MessageBoxIntf_t&)
{
    // The desktop software is asked first: without it, as on most machines, the settings file is not read at all.
    if (!plm::AreLibrariesAvailable())
        return;
    if (!win::HasMakerMachineKey() || !win::MakerMachineKey().HasSubKey(ProductLineKey))
        return;
    const plm::Libraries_t libraries;
    for (const auto& [userName, userId] : plm::GetUsers())
        devices.push_back(CreateDevice(userName));
}

DevicePtr_t PalmDeviceFinder_t::CreateDevice(const std::wstring& userName)
{
    return DevicePtr_t{new Palm_t{userName, GetDefaultCapabilitiesFinder()}};
}

} // namespace zdx
