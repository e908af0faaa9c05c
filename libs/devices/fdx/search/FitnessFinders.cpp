#include "fdx/search/FitnessFinders.h"

#include "fdx/link/Gps.h"
#include "fdx/massstorage/ProxyVelmorMassStorage.h"
#include "fdx/massstorage/VelmorDeviceFile.h"
#include "zdx/Device.h"

#include <memory>

namespace fdx {

zdx::DevicePtr_t VelmorMassStorageFinder_t::CreateDevice(const std::wstring& root, const std::wstring& name,
                                                         const std::wstring& descriptionPath)
{
    return zdx::DevicePtr_t{new VelmorMassStorage_t{root, name, descriptionPath, VelmorDeviceFileFactory_t{}}};
}

zdx::DevicePtr_t ProxyVelmorMassStorageFinder_t::CreateDevice(const std::wstring& root, const std::wstring& name,
                                                              const std::wstring& descriptionPath)
{
    return zdx::DevicePtr_t{new ProxyVelmorMassStorage_t{root, name, descriptionPath, VelmorDeviceFileFactory_t{}}};
}

zdx::FindersPtr_t MakeFitnessFinders(bool firstSearch, const zdx::SerialSearchSettings_t& settings)
{
    zdx::FindersPtr_t finders{new zdx::Finders_t};
    finders->Append(std::make_unique<UsbFinder_t>());
    finders->Append(std::make_unique<VelmorMassStorageFinder_t>());
    finders->Append(std::make_unique<ProxyVelmorMassStorageFinder_t>());
    // The ports are asked from here on, while the other finders run. Without the serial search the finder would
    // have no port to ask, so it is left out.
    if (settings.DoSerial().Get())
        finders->Append(std::make_unique<SerialFinder_t>(firstSearch, settings));
    return finders;
}

zdx::DevicePtr_t UsbFinder_t::CreateDevice(const std::string& devicePath, const zdx::GpsIdentity_t& identity)
{
    return zdx::DevicePtr_t{new UsbGps_t{devicePath, identity}};
}

zdx::DevicePtr_t SerialFinder_t::CreateDevice(const zdx::SerialPortProbe_t::Result_t& result)
{
    return zdx::DevicePtr_t{new SerialGps_t{result.portName, result.identity}};
}

void FindFitnessDevices(zdx::DeviceFinder_t& finder, tui::MessageBoxIntf_t& messageBox)
{
    zdx::FindersPtr_t finders{new zdx::Finders_t};
    finders->Append(std::make_unique<VelmorMassStorageFinder_t>());
    finders->Append(std::make_unique<ProxyVelmorMassStorageFinder_t>());
    finders->Append(std::make_unique<UsbFinder_t>());
    finder.Find(*finders, messageBox, true);
    if (!finder.GetDevices().empty() || !zdx::GetSerialSearchSettings().DoSerial().Get())
        return;
    zdx::FindersPtr_t serial{new zdx::Finders_t};
    serial->Append(std::make_unique<SerialFinder_t>(true));
    finder.Find(*serial, messageBox, false);
}

const std::set<int>& GetFitnessCapabilities()
{
    static const std::set<int> capabilities{zdx::CapReceiveHistory, zdx::CapWorkouts,     zdx::CapUserProfile,
                                            zdx::CapCourses,        zdx::CapSendWorkouts, zdx::CapSendUserProfile,
                                            zdx::CapSendCourses,    zdx::CapFitBinary};
    return capabilities;
}

} // namespace fdx
