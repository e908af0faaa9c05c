/*
 * Builds each folder's path from a base that is looked up anew on every call. Most functions pass
 * it through `Provide`, which creates the missing levels and resolves the result. The temporary
 * folder goes through `ClaimPrivateFolder` instead, which also insists on the owner and the access
 * rights.
 */
#include "glo/win/Folders.h"

#include "glo/NumberText.h"
#include "glo/QtText.h"
#include "glo/win/Error.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"
#include "glo/win/Strings.h"
#include "glo/win/VersionInfo.h"
#include "glo/win/impl/Xdg.h"

#include <QStandardPaths>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace win {
namespace {

std::wstring Provide(std::wstring_view folder, std::wstring_view subFolder = {})
{
    const std::wstring path = WithTrailingSlash(folder) + WithTrailingSlash(subFolder);
    CreateDirectories(path);
    return ResolvePath(path);
}

/// False when the name is taken by anything but a folder of our own: in a shared place, anyone could have made it.
bool ClaimPrivateFolder(const std::wstring& folder)
{
    const std::string path = ToSystemPathForWriting(folder);
    struct stat status;
    // `lstat` sees a link as a link, so one with this name fails the folder test below. EEXIST
    // from `mkdir` means that another process made the name in between, so it is examined afresh.
    if (lstat(path.c_str(), &status) != 0)
        return mkdir(path.c_str(), S_IRWXU) == 0 || (errno == EEXIST && ClaimPrivateFolder(folder));
    if (!S_ISDIR(status.st_mode) || status.st_uid != geteuid())
        return false;
    // A folder of ours with wider rights, say 0755, is narrowed to 0700 rather than refused.
    return (status.st_mode & ACCESSPERMS) == S_IRWXU || chmod(path.c_str(), S_IRWXU) == 0;
}

} // namespace

std::wstring GetTempDirectory()
{
    std::error_code error;
    const std::filesystem::path shared = std::filesystem::temp_directory_path(error);
    std::wstring folder = WithTrailingSlash(FromSystemPath(shared.native())) + L"Velmor-" + glo::ToWString(geteuid());
    if (!error && ClaimPrivateFolder(folder))
        return folder + L"/";

    // `Provide` makes the parent first, since `ClaimPrivateFolder` creates only one level.
    folder = Provide(impl::GetUserCacheFolder()) + L"Temp";
    if (!ClaimPrivateFolder(folder))
        throw FileError_t{folder, EACCES};
    return folder + L"/";
}

std::wstring GetApplicationTempDirectory()
{
    return Provide(GetTempDirectory(), VersionInfo_t::Get().GetInternalName());
}

std::wstring GetMakerAppDataFolder(std::wstring_view subFolder)
{
    return Provide(impl::GetUserDataFolder(), subFolder);
}

std::wstring GetMakerCommonAppDataFolder(std::wstring_view subFolder)
{
    for (const std::wstring& folder : impl::GetMachineDataFolders()) {
        // Machine folders are only looked for, never created; the user's own folder is the
        // fallback.
        if (const std::wstring path = folder + WithTrailingSlash(subFolder); IsDirectory(path))
            return ResolvePath(path);
    }
    return GetMakerAppDataFolder(subFolder);
}

std::wstring GetApplicationLocalDataFolder(std::wstring_view subFolder)
{
    return Provide(impl::GetUserCacheFolder() + VersionInfo_t::Get().GetInternalName(), subFolder);
}

std::wstring GetMyDocumentsFolder()
{
    return Provide(glo::FromQString(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
}

std::wstring GetUserDocumentsAppFolder(std::wstring_view subFolder)
{
    // The name is appended directly, relying on the slash that ends `GetMyDocumentsFolder`.
    return Provide(GetMyDocumentsFolder() + ResourceString_t{strings::MakerDocumentsFolder}.GetText(), subFolder);
}

std::wstring GetProgramPath()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw Error_t{error.value()};
    return FromSystemPath(program.native());
}

} // namespace win
