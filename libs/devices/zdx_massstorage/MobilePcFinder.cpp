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
    // The transfer names the unit in what the user is told, such as a lack of room, by the name that the device
    // shows: its description's display name, and the folder's name only where the description gives none.
    const VelmorDeviceFileFactory_t factory;
    const std::wstring shown = factory.Read(descriptionPath)->GetDisplayName().GetOr(name);
    return DevicePtr_t{new VelmorMassStorage_t{name, descriptionPath, factory, glo::MakeAuto<VMPDTransfer_t>(shown)}};
}

} // namespace zdx
