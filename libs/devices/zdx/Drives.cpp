#include "zdx/Drives.h"

#include "glo/Assert.h"
#include "glo/Nonfatal.h"
#include "glo/win/Drives.h"
#include "glo/win/Error.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"
#include "zdx/DeviceFile.h"
#include "zdx/Exception.h"

namespace zdx {

Drives_t& Drives_t::Instance()
{
    static Drives_t drives;
    return drives;
}

std::wstring Drives_t::GetDescriptionPath(const std::wstring& root)
{
    return win::ConfinePath(root, L"Velmor/VelmorDevice.xml").GetOr(std::wstring{});
}

void Drives_t::List()
{
    List(win::GetRemovableDrives());
}

void Drives_t::List(const Map_t& removable)
{
    for (const auto& [root, name] : removable) {
        glo::Assert(!name.empty());
        try {
            // A drive has no "not ready" answer here: a root that is not there (a card reader's mount gone with its
            // card, a folder of a setting on a medium not inserted) is the drive without a medium.
            if (!win::IsDirectory(root)) {
                notReady_.emplace(root, name);
                continue;
            }
            const std::wstring path = GetDescriptionPath(root);
            // No path is made where the medium's folder leads off the drive through a link: the drive is then read
            // as one without a description, and nothing outside the medium is taken for its description.
            if (path.empty() || !win::IsFile(path)) {
                undescribed_.emplace(root, name);
                continue;
            }
            try {
                VelmorDeviceFileFactory_t{}.Read(path);
                described_.emplace(root, name);
            } catch (const InvalidVelmorDeviceFile_t& error) {
                unreadable_.emplace(root, name);
                glo::LogNonfatalException(error);
            }
        } catch (const win::Error_t&) {
            // A drive that cannot even be probed is left out of this listing.
        }
    }
    listed_ = true;
}

void Drives_t::Clear()
{
    listed_ = false;
    described_.clear();
    undescribed_.clear();
    notReady_.clear();
    unreadable_.clear();
}

} // namespace zdx
