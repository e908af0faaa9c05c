#include "zdx_handheld/WindowsMobileDeviceFinder.h"

#include "glo/Optional.h"
#include "glo/win/VersionInfo.h"
#include "ppd/Connection.h"
#include "ppd/Exception.h"
#include "ppd/Files.h"
#include "ppd/Strings.h"
#include "tui/MessageBox.h"
#include "zdx/Capabilities.h"
#include "zdx/Exception.h"
#include "zdx_handheld/PocketPD.h"
#include "zdx_handheld/WindowsMobileDevice.h"

namespace zdx {

void WindowsMobileDeviceFinder_t::Find(Devices_t& devices, tui::MessageBoxIntf_t& messageBox)
{
    if (!ppd::IsRemoteApiLoadable())
        return;
    glo::Optional_t<ppd::ConnectionRef_t> connection;
    try {
        connection.Emplace();
    } catch (const ppd::Exception_t&) {
        return;
    }
    ppd::FindFile_t find;
    const wchar_t* path = nullptr;
    try {
        if (find.FindFirst(WindowsMobileDescription))
            path = WindowsMobileDescription;
        else if (find.FindFirst(WindowsMobileStorageDescription))
            path = WindowsMobileStorageDescription;
        find.Close();
    } catch (const ppd::Exception_t&) {
        // A handheld that goes away between the connection and the search is as absent as one that never
        // answered the connection, which finds nothing either, and a search of the devices is no place to say so.
        return;
    }
    if (path) {
        try {
            devices.push_back(CreateDevice(path));
        } catch (const InvalidVelmorDeviceFile_t&) {
        }
        return;
    }
    try {
        devices.push_back(CreatePocketPcDevice());
    } catch (const ppd::UnknownApiVersion_t& failure) {
        messageBox.Show(win::ResourceString_t{ppd::strings::NotCompatible}.Format(
            {failure.GetDisplayName(), win::VersionInfo_t::Get().GetProductName()}));
    } catch (const ppd::Exception_t&) {
    }
}

DevicePtr_t WindowsMobileDeviceFinder_t::CreateDevice(const std::wstring& descriptionPath)
{
    const VelmorDeviceFileFactory_t factory;
    return DevicePtr_t{new WindowsMobileDevice_t{descriptionPath, factory}};
}

DevicePtr_t WindowsMobileDeviceFinder_t::CreatePocketPcDevice()
{
    return DevicePtr_t{new PocketPD_t{GetDefaultCapabilitiesFinder()}};
}

} // namespace zdx
