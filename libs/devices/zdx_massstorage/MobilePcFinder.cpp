#include "zdx_massstorage/MobilePcFinder.h"

#include "glo/win/Error.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"
#include "zdx/Names.h"
#include "zdx_massstorage/MassStorageFinders.h"
#include "zdx_massstorage/VMPDTransfer.h"
#include "zdx_massstorage/VelmorMassStorage.h"

namespace zdx {

void MobilePcDeviceFinder_t::Find(Devices_t& devices, tui::MessageBoxIntf_t&)
{
    const std::wstring path = win::ConfinePath(ProxyVelmorMassStorageFinder_t::GetDevicesFolder(),
                                               std::wstring{names::LaptopFolder} + L"/" + names::LaptopDescription)
                                  .GetOr(std::wstring{});
    if (path.empty() || !win::IsFile(path))
        return;
    try {
        devices.push_back(CreateDevice(names::LaptopFolder, path));
    } catch (const InvalidVelmorDeviceFile_t&) {
        // A folder without a readable description is no device.
    } catch (const win::Error_t&) {
    }
}

DevicePtr_t MobilePcDeviceFinder_t::CreateDevice(const std::wstring& name, const std::wstring& descriptionPath)
{
    return DevicePtr_t{new VelmorMassStorage_t{name, descriptionPath, VelmorDeviceFileFactory_t{},
                                               glo::MakeAuto<VMPDTransfer_t>(name)}};
}

} // namespace zdx
