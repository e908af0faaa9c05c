#include "upd/Paths.h"

#include "glo/Encoding.h"
#include "glo/ThreadSafety.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "glo/win/Process.h"
#include "glo/win/SafeFile.h"
#include "glo/win/VersionInfo.h"
#include "net/Url.h"
#include "upd/Exceptions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace upd {
namespace {

constexpr std::wstring_view FolderName = L"Velmor Software Updates";
constexpr mode_t PrivateMode = S_IRWXU;

/// A folder of this user's, that nobody else can enter; one that another made is refused, since an installer is
/// started from it and must not be one that another user put there. Only the last level is made: the temporary folder
/// above it exists already.
std::wstring ClaimFolder(const std::wstring& folder)
{
    const std::string path = glo::ToUtf8(folder);
    if (::mkdir(path.c_str(), PrivateMode) != 0 && errno != EEXIST)
        throw UpdateFailure_t{};
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        throw UpdateFailure_t{};
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
        errno = EACCES;
        throw UpdateFailure_t{};
    }
    if ((status.st_mode & ~S_IFMT) != PrivateMode && ::chmod(path.c_str(), PrivateMode) != 0)
        throw UpdateFailure_t{};
    return folder + L"/";
}

std::wstring GetDownloadFolder()
{
    try {
        return ClaimFolder(win::GetTempDirectory() + std::wstring{FolderName});
    } catch (const win::FileError_t&) {
        throw UpdateFailure_t{};
    }
}

bool StartDirectly(const std::wstring& path)
{
    try {
        win::StartProgram(path);
        return true;
    } catch (const glo::Exception_t&) {
        return false;
    }
}

glo::Mutex_t starterMutex;
InstallerStarter_t starter GLO_GUARDED_BY(starterMutex) = StartDirectly;

} // namespace

std::wstring GetDownloadPath(std::wstring_view name)
{
    return GetDownloadFolder() + std::wstring{name};
}

// The two application paths are worked out at each call rather than kept: the text is the same every time, and the
// folder, which the user's cleaning of temporary files may take away while the program runs, is made again.
std::wstring GetApplicationInstallerPath()
{
    return GetDownloadPath(win::VersionInfo_t::Get().GetProductName() + L".exe");
}

std::wstring GetApplicationUpdateFilePath()
{
    return GetDownloadPath(win::VersionInfo_t::Get().GetProductName() + L".udr");
}

std::wstring GetUnitUpdateFolder()
{
    return ClaimFolder(GetDownloadFolder() + win::VersionInfo_t::Get().GetProductName());
}

std::wstring GetUnitUpdateFilePath(std::wstring_view partNumber)
{
    return GetUnitUpdateFolder() + std::wstring{partNumber} + L".udr";
}

std::wstring GetUnitDownloadPath(std::wstring_view name)
{
    return GetUnitUpdateFolder() + std::wstring{name};
}

// The extension comes from the service's address and becomes part of a local file name, so anything but letters and
// digits is dropped: a percent-encoded slash, decoded, would otherwise lead the file out of its folder.
std::wstring GetUrlExtension(std::wstring_view url)
{
    const auto parts = net::CrackUrl(url);
    if (!parts)
        return {};
    const std::wstring extension = win::SplitPath_t{parts->fileName}.GetExtension();
    const bool plain = extension.size() > 1 && std::all_of(extension.begin() + 1, extension.end(), [](wchar_t c) {
                           return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
                       });
    return plain ? extension : std::wstring{};
}

void DeleteFileIfPresent(std::wstring_view path)
{
    try {
        if (win::IsFile(path) && win::IsReadOnlyFile(path))
            win::ClearReadOnly(path);
        win::DeleteFile(path);
    } catch (const glo::Exception_t&) {
        // What cannot be deleted makes the move that follows fail.
    }
}

void RemoveUnfinishedDownloads()
{
    try {
        const std::wstring folder = win::GetTempDirectory() + std::wstring{FolderName} + L"/";
        if (!win::IsDirectory(folder))
            return;
        // Through the checks of a folder of our own, so that nothing is removed from another's.
        win::RemoveUncommittedFiles(GetDownloadFolder());
        const std::wstring units = folder + win::VersionInfo_t::Get().GetProductName() + L"/";
        if (win::IsDirectory(units))
            win::RemoveUncommittedFiles(GetUnitUpdateFolder());
    } catch (const glo::Exception_t&) {
        // What cannot be removed now is removed by a later save into that folder.
    }
}

bool IsOwnRegularFile(std::wstring_view path)
{
    struct stat status {};
    return ::lstat(glo::ToUtf8(path).c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
}

// There is no shell verb to open a file with here; the installer is run as a program, which needs its execute bit.
bool StartInstaller(const std::wstring& path)
{
    struct stat status {};
    const std::string bytes = glo::ToUtf8(path);
    if (!IsOwnRegularFile(path) || ::stat(bytes.c_str(), &status) != 0 ||
        ::chmod(bytes.c_str(), (status.st_mode & ~S_IFMT) | S_IXUSR) != 0)
        return false;
    const glo::Lock_t lock{starterMutex};
    return starter(path);
}

InstallerStarter_t SetInstallerStarter(InstallerStarter_t next)
{
    const glo::Lock_t lock{starterMutex};
    return std::exchange(starter, std::move(next));
}

} // namespace upd
