#include "zdx_massstorage/MassStorageFinders.h"

#include "glo/NoCase.h"
#include "glo/win/Error.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "zdx/Drives.h"
#include "zdx/Names.h"
#include "zdx_massstorage/VelmorMassStorage.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

namespace zdx {

void VelmorMassStorageFinder_t::Reset()
{
    Drives_t::Instance().Clear();
}

void VelmorMassStorageFinder_t::Find(Devices_t& devices, tui::MessageBoxIntf_t&)
{
    Drives_t& drives = Drives_t::Instance();
    if (!drives.IsListed())
        drives.List();
    // A description that broke since the drives were listed costs only its own unit: the units of the later drives
    // are still made, and then the first failure goes to the search, which tells the user.
    std::exception_ptr failure;
    for (const auto& [root, name] : drives.GetDescribed()) {
        try {
            devices.push_back(CreateDevice(root, name, Drives_t::GetDescriptionPath(root)));
        } catch (const glo::Exception_t&) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

DevicePtr_t VelmorMassStorageFinder_t::CreateDevice(const std::wstring& root, const std::wstring& name,
                                                    const std::wstring& descriptionPath)
{
    return DevicePtr_t{new VelmorMassStorage_t{root, name, descriptionPath, VelmorDeviceFileFactory_t{}}};
}

std::wstring ProxyVelmorMassStorageFinder_t::GetDevicesFolder()
{
    return win::GetMakerAppDataFolder(L"Devices");
}

void ProxyVelmorMassStorageFinder_t::Find(Devices_t& devices, tui::MessageBoxIntf_t&)
{
    const std::wstring folder = GetDevicesFolder();
    std::error_code error;
    std::vector<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator{win::ToSystemPath(folder), error}) {
        if (entry.is_directory(error))
            names.push_back(win::FromSystemPath(entry.path().filename().native()));
    }
    // A folder lists its entries in no set order here; in name order the units come up alike in every search.
    std::ranges::sort(names);
    for (const std::wstring& name : names) {
        if (glo::EqualsIgnoringCase(name, names::LaptopFolder))
            continue;
        const std::wstring root = folder + name + L"/";
        // The folders come from programs that spell their files in any case, as the file names of Windows ignore
        // it; a description that a link leads out of the folder to is none of the folder's.
        const std::wstring path = win::ConfinePath(root, names::LaptopDescription).GetOr(std::wstring{});
        if (path.empty() || !win::IsFile(path))
            continue;
        try {
            devices.push_back(CreateDevice(root, name, path));
        } catch (const InvalidVelmorDeviceFile_t&) {
            // A folder without a readable description is no device.
        } catch (const win::Error_t&) {
        }
    }
}

DevicePtr_t ProxyVelmorMassStorageFinder_t::CreateDevice(const std::wstring& root, const std::wstring& name,
                                                         const std::wstring& descriptionPath)
{
    return DevicePtr_t{new VelmorMassStorage_t{root, name, descriptionPath, VelmorDeviceFileFactory_t{}}};
}

} // namespace zdx
