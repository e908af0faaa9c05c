#include "fdx/search/FitnessFinders.h"

#include "fdx/massstorage/ProxyVelmorMassStorage.h"
#include "fdx/massstorage/VelmorDeviceFile.h"

#include <memory>

namespace fdx {

zdx::DevicePtr_t FitnessMassStorageFinder_t::CreateDevice(const std::wstring& root, const std::wstring& name,
                                                          const std::wstring& descriptionPath)
{
    return zdx::DevicePtr_t{new VelmorMassStorage_t{root, name, descriptionPath, VelmorDeviceFileFactory_t{}}};
}

zdx::DevicePtr_t FitnessProxyMassStorageFinder_t::CreateDevice(const std::wstring& root, const std::wstring& name,
                                                               const std::wstring& descriptionPath)
{
    return zdx::DevicePtr_t{new ProxyVelmorMassStorage_t{root, name, descriptionPath, VelmorDeviceFileFactory_t{}}};
}

zdx::FindersPtr_t MakeFitnessFinders()
{
    zdx::FindersPtr_t finders{new zdx::Finders_t};
    finders->Append(std::make_unique<FitnessMassStorageFinder_t>());
    finders->Append(std::make_unique<FitnessProxyMassStorageFinder_t>());
    return finders;
}

} // namespace fdx
