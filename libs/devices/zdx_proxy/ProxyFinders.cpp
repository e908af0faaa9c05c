#include "zdx_proxy/ProxyFinders.h"

#include "glo/win/Error.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Folders.h"
#include "zdx_proxy/DeviceProxy.h"

namespace zdx {

std::wstring TalvasProxyDeviceFinder_t::GetStatusPath()
{
    try {
        // A folder that only this user can enter, so that no one else can pass a handheld off as ours.
        return win::GetTempDirectory() + L"TalvasInfo.xml";
    } catch (const win::FileError_t&) {
        return {};
    }
}

void TalvasProxyDeviceFinder_t::Find(Devices_t& devices, tui::MessageBoxIntf_t&)
{
    const std::wstring path = GetStatusPath();
    bool exists = false;
    try {
        exists = !path.empty() && win::IsFile(path);
    } catch (const win::FileError_t&) {
    }
    if (exists)
        devices.push_back(CreateDevice(path));
}

DevicePtr_t TalvasProxyDeviceFinder_t::CreateDevice(const std::wstring& statusPath)
{
    return DevicePtr_t{new DeviceProxy_t{statusPath}};
}

} // namespace zdx
