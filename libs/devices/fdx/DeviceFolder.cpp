#include "fdx/DeviceFolder.h"

#include "glo/win/FileSystem.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"

namespace fdx {

std::wstring GetDeviceFolder(std::uint32_t unitId)
{
    std::wstring folder =
        win::WithTrailingSlash(win::GetMakerAppDataFolder(L"Devices")) + std::to_wstring(unitId) + L"/";
    win::CreateDirectories(folder);
    return folder;
}

} // namespace fdx
