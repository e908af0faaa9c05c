#include "fdx/DeviceFolder.h"

#include "glo/win/FileSystem.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"

namespace fdx {

std::wstring GetDeviceFolder(std::uint32_t unitId)
{
    std::wstring folder =
        win::WithTrailingSlash(win::GetMakerAppDataFolder(L"Devices")) + std::to_wstring(unitId) + L"/";
    // The unit's own folder is made here too, not only "Devices": the list of the files written to the unit is
    // saved into it when a transfer ends, and that save would fail, losing the list, on a unit seen the first time.
    win::CreateDirectories(folder);
    return folder;
}

} // namespace fdx
