/*
 * Plugs the fitness units into the device search. Each finder keeps the search of its base class
 * and overrides only CreateDevice, MakeFitnessFinders lists the finders, and
 * GetFitnessCapabilities tells which devices count.
 */
#include "fdx/search/FitnessFinders.h"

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

zdx::FindersPtr_t MakeFitnessFinders()
{
    zdx::FindersPtr_t finders{new zdx::Finders_t};
    // The order of the calls is the order of the list: drives first, then device folders.
    finders->Append(std::make_unique<VelmorMassStorageFinder_t>());
    finders->Append(std::make_unique<ProxyVelmorMassStorageFinder_t>());
    return finders;
}

const std::set<int>& GetFitnessCapabilities()
{
    // A local static, so the returned reference stays valid for callers that keep it. CapUnitId is
    // not in it, so an id alone does not make a device count.
    static const std::set<int> capabilities{zdx::CapReceiveHistory, zdx::CapWorkouts,     zdx::CapUserProfile,
                                            zdx::CapCourses,        zdx::CapSendWorkouts, zdx::CapSendUserProfile,
                                            zdx::CapSendCourses,    zdx::CapFitBinary};
    return capabilities;
}

} // namespace fdx
