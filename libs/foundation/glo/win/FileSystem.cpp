#include "glo/win/FileSystem.h"

#include "glo/NoCase.h"
#include "glo/NumberText.h"
#include "glo/Text.h"
#include "glo/impl/Utf8.h"
#include "glo/win/Error.h"
#include "glo/win/File.h"
#include "glo/win/FoundFile.h"
#include "glo/win/Locale.h"
#include "glo/win/Path.h"
#include "glo/win/SafeFile.h"
#include "glo/win/Strings.h"
#include "glo/win/impl/Posix.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace win {
namespace {

namespace fs = std::filesystem;

glo::Optional_t<struct stat> FindStatus(std::wstring_view path)
{
    struct stat status;
    if (stat(ToSystemPath(path).c_str(), &status) != 0)
        return {};
    return status;
}

/// The name as it is in the folder when it is there under another spelling of case, the smallest of several; else the
/// name as it stands.
std::string FindSpellingIn(const std::string& folder, const std::string& name)
{
    std::vector<std::string> entries;
    impl::ListFolder(folder, entries);
    const std::wstring wanted = FromSystemPath(name);
    glo::Optional_t<std::string> best;
    for (const std::string& entry : entries) {
        if (glo::EqualsIgnoringCase(FromSystemPath(entry), wanted) && (!best || entry < *best))
            best = entry;
    }
    return best.GetOr(name);
}

bool IsTaken(std::wstring_view target)
{
    struct stat status;
    return lstat(ToSystemPathForWriting(target).c_str(), &status) == 0;
}

bool IsLink(std::wstring_view path)
{
    std::error_code ignored;
    return fs::is_symlink(ToSystemPath(path), ignored);
}

void CopyContent(std::wstring_view from, std::wstring_view to)
{
    constexpr std::size_t BlockSize = 256 * 1024;

    File_t source{from};
    SafeFile_t target{to};
    glo::Bytes_t block(BlockSize);
    while (const std::size_t count = source.Read(block.data(), block.size()))
        target.Write(glo::ByteView_t{block}.first(count));
    target.Commit();

    // Some devices keep no times, and the copy is good without.
    std::error_code error;
    if (const auto time = fs::last_write_time(ToSystemPath(from), error); !error)
        fs::last_write_time(ToSystemPath(to), time, error);
}

void DeleteEntry(const std::string& path, const std::function<void(std::uint64_t)>& onFileDeleted)
{
    const auto check = [&](bool succeeded) {
        if (const int error = errno; !succeeded)
            throw FileError_t{FromSystemPath(path), error};
    };

    struct stat status;
    check(lstat(path.c_str(), &status) == 0);
    if (!S_ISDIR(status.st_mode)) {
        check(unlink(path.c_str()) == 0);
        if (onFileDeleted)
            onFileDeleted(static_cast<std::uint64_t>(status.st_size));
        return;
    }

    std::vector<std::string> names;
    check(impl::ListFolder(path, names));
    for (const std::string& name : names) {
        if (name != "." && name != "..")
            DeleteEntry(path + "/" + name, onFileDeleted);
    }
    check(rmdir(path.c_str()) == 0);
}

} // namespace

bool IsFile(std::wstring_view path)
{
    const auto status = FindStatus(path);
    return status && !S_ISDIR(status->st_mode);
}

bool IsDirectory(std::wstring_view path)
{
    const auto status = FindStatus(path);
    return status && S_ISDIR(status->st_mode);
}

bool IsRegularFile(std::wstring_view path)
{
    const auto status = FindStatus(path);
    return status && S_ISREG(status->st_mode);
}

bool IsReadOnlyFile(std::wstring_view path)
{
    // The permissions are looked at too because they do not stop an administrator.
    const auto status = FindStatus(path);
    return status &&
           (!(status->st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) || access(ToSystemPath(path).c_str(), W_OK) != 0);
}

void ClearReadOnly(std::wstring_view path)
{
    std::error_code ignored;
    fs::permissions(ToSystemPath(path), fs::perms::owner_write, fs::perm_options::add, ignored);
}

std::uint64_t GetFileSize(std::wstring_view path)
{
    const auto status = FindStatus(path);
    if (!status)
        throw FileError_t{path};
    // A folder holds no bytes of its own; what the system counts for its list of names is not its size.
    return S_ISDIR(status->st_mode) ? 0 : static_cast<std::uint64_t>(status->st_size);
}

std::uint64_t GetFreeDiskSpace(std::wstring_view directory)
{
    struct statvfs volume;
    if (statvfs(ToSystemPath(directory).c_str(), &volume) != 0)
        throw FileError_t{directory};
    return std::uint64_t{volume.f_bavail} * volume.f_frsize;
}

std::uint64_t GetFreeDiskSpaceOfPath(std::wstring_view path)
{
    std::error_code ignored;
    fs::path existing = fs::absolute(ToSystemPath(path), ignored);
    while (existing.has_relative_path() && !fs::exists(existing, ignored))
        existing = existing.parent_path();
    return GetFreeDiskSpace(FromSystemPath(existing.native()));
}

bool DeleteFile(std::wstring_view path)
{
    return unlink(ToSystemPath(path).c_str()) == 0;
}

bool MoveFile(std::wstring_view from, std::wstring_view to)
{
    if (IsTaken(to)) {
        errno = EEXIST;
        return false;
    }
    return MoveFileReplacing(from, to);
}

bool MoveFileReplacing(std::wstring_view from, std::wstring_view to)
{
    if (std::rename(ToSystemPath(from).c_str(), ToSystemPathForWriting(to).c_str()) == 0)
        return true;
    return errno == EXDEV && CopyFile(from, to) && DeleteFile(from);
}

bool CopyFile(std::wstring_view from, std::wstring_view to)
{
    try {
        CopyContent(from, to);
        return true;
    } catch (const Error_t& error) {
        errno = error.GetCode();
        return false;
    }
}

bool CopyFileNoOverwrite(std::wstring_view from, std::wstring_view to)
{
    if (IsTaken(to)) {
        errno = EEXIST;
        return false;
    }
    return CopyFile(from, to);
}

bool CreateDirectory(std::wstring_view path)
{
    // A plain file that holds the name is refused with the error rather than deleted to make room: it may be one of
    // the user's own, and no folder of ours is worth losing it.
    if (IsRootPath(path) || mkdir(ToSystemPath(path).c_str(), ACCESSPERMS) == 0)
        return true;
    if (const int error = errno; !IsDirectory(path))
        throw FileError_t{path, error};
    return false;
}

bool CreateDirectories(std::wstring_view path)
{
    const std::wstring folder = NormalizeForwardSlashes(WithTrailingSlash(path));
    if (folder.find(L'\0') != folder.npos)
        throw FileError_t{path, EINVAL};
    // Made level by level, a deeper folder could be made, but named by no path that the system takes.
    const std::string whole = glo::impl::EncodeUtf8(folder, glo::impl::StrayBytes_t::Keep);
    if (whole.size() >= std::size_t{PATH_MAX})
        throw FileError_t{path, ENAMETOOLONG};
    if (struct stat status; stat(whole.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return false;

    // From the folder of each level to the next, so that no level is looked up from the root again: the time goes
    // with the depth. A name is spelled as on disk, without regard to case, until the first level that is made.
    const bool absolute = folder.starts_with(L'/');
    Handle_t level = impl::Open(absolute ? "/" : ".", O_RDONLY | O_DIRECTORY);
    if (!level.IsValid())
        throw FileError_t{path};
    std::wstring levelPath = absolute ? L"/" : L"";
    std::string systemPath = absolute ? "/" : "./";
    bool created = false;
    for (const std::wstring& name : glo::Split(folder, L'/')) {
        if (name.empty())
            continue;
        levelPath += name + L'/';
        std::string spelled = glo::impl::EncodeUtf8(name, glo::impl::StrayBytes_t::Keep);
        if (struct stat status; !created && fstatat(level.Get(), spelled.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            spelled = FindSpellingIn(systemPath, spelled);
        if (mkdirat(level.Get(), spelled.c_str(), ACCESSPERMS) == 0)
            created = true;
        else if (errno != EEXIST)
            throw FileError_t{levelPath, errno};
        systemPath += spelled + '/';
        // A plain file of that name makes this fail.
        level = Handle_t{openat(level.Get(), spelled.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
        if (!level.IsValid())
            throw FileError_t{levelPath};
    }
    return created;
}

void CreateParentDirectories(std::wstring_view filePath)
{
    CreateDirectories(SplitPath_t{filePath}.GetFolder());
}

void DeleteDirectory(std::wstring_view path, const std::function<void(std::uint64_t)>& onFileDeleted)
{
    // Every tree that we delete is a folder of our own below some root; a root here is a path gone wrong, and the
    // whole disk is too much to lose to it.
    glo::Assert(!IsRootPath(path));
    if (!IsDirectory(path))
        throw FileError_t{path, IsFile(path) ? ENOTDIR : ENOENT};

    // With a final separator the system would follow a link.
    std::wstring folder = NormalizeForwardSlashes(WithTrailingSlash(path));
    folder.pop_back();
    DeleteEntry(ToSystemPath(folder), onFileDeleted);
}

bool DeleteFilesInDirectory(std::wstring_view directory, std::wstring_view extension)
{
    glo::Assert(!directory.empty() && !extension.empty());
    const std::wstring pattern =
        WithTrailingSlash(directory).append(extension.starts_with(L'.') ? L"*" : L"*.").append(extension);
    bool allDeleted = true;
    for (FoundFile_t entry{pattern}; entry.IsFound(); entry.FindNext()) {
        if (!entry.IsDirectory())
            allDeleted &= DeleteFile(entry.GetPath());
    }
    return allDeleted;
}

bool IsDirectoryTreeEmpty(std::wstring_view path)
{
    glo::Assert(!path.empty());
    for (FoundFile_t entry{WithTrailingSlash(path) + L"*"}; entry.IsFound(); entry.FindNext()) {
        if (entry.IsDots())
            continue;
        if (!entry.IsDirectory() || IsLink(entry.GetPath()) || !IsDirectoryTreeEmpty(entry.GetPath()))
            return false;
    }
    return true;
}

std::vector<std::wstring> FindFilesRecursive(std::wstring_view directory,
                                             const glo::Optional_t<std::wstring>& extension)
{
    std::vector<std::wstring> files;
    // A folder given without its final separator is still searched inside: its name with "*" after it would match
    // its neighbours of longer names instead.
    for (FoundFile_t entry{WithTrailingSlash(directory) + L"*"}; entry.IsFound(); entry.FindNext()) {
        if (!entry.IsDirectory()) {
            if (!extension || glo::EqualsIgnoringCase(SplitPath_t{entry.GetName()}.GetExtension(), *extension))
                files.push_back(entry.GetPath());
        } else if (!entry.IsDots() && !IsLink(entry.GetPath())) {
            const std::vector<std::wstring> below = FindFilesRecursive(entry.GetPath(), extension);
            files.insert(files.begin(), below.begin(), below.end());
        }
    }
    return files;
}

std::wstring FormatByteSize(std::uint64_t bytes, SizeDigits_t digits)
{
    constexpr std::uint64_t Kilobyte = 1024;
    constexpr std::uint64_t Megabyte = 1024 * Kilobyte;
    constexpr std::uint64_t Gigabyte = 1024 * Megabyte;
    if (bytes < Megabyte)
        return ResourceString_t{strings::Kilobytes}.Format(glo::ToWString((bytes + Kilobyte / 2) / Kilobyte));

    // The decimals take the decimal sign of the user's locale, as every other number that the program shows (the
    // distances, speeds and weights of the unit converter): a German message would otherwise say "5.00 MB" beside
    // "5,00 km".
    const std::uint64_t unit = bytes < Gigabyte ? Megabyte : Gigabyte;
    const double size = static_cast<double>(bytes) / static_cast<double>(unit);
    return ResourceString_t{unit == Megabyte ? strings::Megabytes : strings::Gigabytes}.Format(
        digits == SizeDigits_t::Whole ? glo::ToWString(bytes / unit)
                                      : ToLocalNumber(glo::ToFixedWString(size, size < 10 ? 2 : 1)));
}

} // namespace win
