#include "glo/win/SafeFile.h"

#include "glo/Uuid.h"
#include "glo/win/Error.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"
#include "glo/win/impl/Posix.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace win {
namespace {

namespace fs = std::filesystem;

std::string FollowLinks(const std::string& path)
{
    std::error_code error;
    const fs::path real = fs::canonical(path, error);
    return error ? path : real.native();
}

constexpr std::size_t RandomDigits = 8;
constexpr std::string_view BesidePrefix = ".";
constexpr std::string_view BesideSuffix = ".tmp";

/// Not made from the target's name, which may be as long as a name can be.
std::string MakeNameBeside(const fs::path& target)
{
    return target.parent_path() /
           (std::string{BesidePrefix} + glo::NewUuidText().substr(0, RandomDigits) + std::string{BesideSuffix});
}

bool IsUncommittedName(std::string_view name)
{
    if (name.size() != BesidePrefix.size() + RandomDigits + BesideSuffix.size() || !name.starts_with(BesidePrefix) ||
        !name.ends_with(BesideSuffix))
        return false;
    const std::string_view digits = name.substr(BesidePrefix.size(), RandomDigits);
    return std::ranges::all_of(digits, [](unsigned char c) { return std::isxdigit(c) != 0; });
}

/// The files that SQLite keeps beside a database while it changes it, named after it: those of an uncommitted copy,
/// which a restore opens before it commits it, stay behind with it when its writer is killed.
constexpr std::string_view CompanionSuffixes[] = {"-journal", "-wal", "-shm"};

/// The uncommitted file whose companion the name is, or empty.
std::string_view FindCompanionBase(std::string_view name)
{
    for (const std::string_view suffix : CompanionSuffixes) {
        if (name.ends_with(suffix) && IsUncommittedName(name.substr(0, name.size() - suffix.size())))
            return name.substr(0, name.size() - suffix.size());
    }
    return {};
}

/// A file beside a target whose writer is gone. Its writer holds a lock on it from the moment after it made it
/// until it is renamed; one that is younger than this may not be locked yet.
constexpr int LeftoverSeconds = 60;

/// The writer's lock covers one byte far beyond any that a file holds. It is a lock of the open file, which neither
/// the share modes of `win::File_t` (whole-file locks of another kind) nor SQLite (byte locks near 1 GiB) meet.
constexpr off_t InUseByte = off_t{1} << 62;

struct flock InUseRange(short type)
{
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = InUseByte;
    range.l_len = 1;
    return range;
}

void MarkInUse(const Handle_t& file)
{
    struct flock range = InUseRange(F_RDLCK);
    fcntl(file.Get(), F_OFD_SETLK, &range);
}

bool IsInUse(const Handle_t& file)
{
    struct flock range = InUseRange(F_WRLCK);
    return fcntl(file.Get(), F_OFD_GETLK, &range) != 0 || range.l_type != F_UNLCK;
}

/// Removes what writers that ended before their commit left in the folder, however large: a backup or a restore
/// cut short leaves a copy of a whole account, and SQLite's files beside the copy. A file that a writer still has is
/// kept with its companions, and so is one younger than the age given.
void RemoveLeftovers(const fs::path& folder, std::time_t minimumAge)
{
    std::vector<std::string> names;
    if (!impl::ListFolder(folder.native(), names))
        return;
    const std::time_t now = std::time(nullptr);
    // The copies first, so that their companions go with them.
    std::ranges::stable_partition(names, IsUncommittedName);
    for (const std::string& name : names) {
        const std::string_view base = FindCompanionBase(name);
        std::error_code missing;
        if (!IsUncommittedName(name) && (base.empty() || fs::exists(fs::symlink_status(folder / base, missing))))
            continue;
        const std::string path = folder / name;
        const Handle_t file = impl::Open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
        struct stat status;
        // With no age asked, a file's time is not looked at: the file system may date a file written a moment ago
        // a second ahead of the clock.
        if (!file.IsValid() || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
            (minimumAge > 0 && now - status.st_mtime < minimumAge))
            continue;
        if (!base.empty() || !IsInUse(file))
            unlink(path.c_str());
    }
}

/// Whether the folder is due to be swept of leftovers. Each save would otherwise list its folder, which made writing
/// many files into one folder take time with the square of their number; a leftover waits a minute to be taken
/// anyway, so a folder is swept at most once in that time.
bool IsSweepDue(const fs::path& folder)
{
    constexpr std::size_t MaxFoldersRemembered = 4096;
    static std::mutex mutex;
    static std::unordered_map<std::string, std::time_t> swept;
    const std::time_t now = std::time(nullptr);
    const std::lock_guard lock{mutex};
    if (const auto last = swept.find(folder.native());
        last != swept.end() && now - last->second < LeftoverSeconds && now >= last->second)
        return false;
    if (swept.size() >= MaxFoldersRemembered)
        swept.clear();
    swept[folder.native()] = now;
    return true;
}

} // namespace

SafeFile_t::SafeFile_t(std::wstring_view target)
    : targetName_(target), target_(FollowLinks(ToSystemPathForWriting(target)))
{
    struct stat status;
    const bool exists = stat(target_.c_str(), &status) == 0;
    if (exists && !S_ISREG(status.st_mode))
        throw FileError_t{target, S_ISDIR(status.st_mode) ? EISDIR : ENOTSUP};
    if (exists && IsReadOnlyFile(target))
        throw FileError_t{target, EACCES};
    if (target_.empty())
        throw FileNotFound_t{target};
    if (const fs::path folder = fs::path{target_}.parent_path(); IsSweepDue(folder))
        RemoveLeftovers(folder, LeftoverSeconds);

    do {
        beside_ = MakeNameBeside(target_);
        handle_ = impl::Open(beside_, O_WRONLY | O_CREAT | O_EXCL | O_APPEND, exists ? S_IRUSR | S_IWUSR : DEFFILEMODE);
    } while (!handle_.IsValid() && errno == EEXIST);
    if (!handle_.IsValid())
        throw FileError_t{target};
    // Held until the file is renamed, on a handle of its own, so that no one takes it for a leftover.
    lock_ = impl::Open(beside_, O_RDONLY);
    if (lock_.IsValid())
        MarkInUse(lock_);

    // This fails on devices, whose files have no permissions.
    if (exists)
        fchmod(handle_.Get(), status.st_mode & ACCESSPERMS);
}

SafeFile_t::~SafeFile_t()
{
    if (!beside_.empty())
        unlink(beside_.c_str());
}

std::wstring SafeFile_t::GetPath() const
{
    return FromSystemPath(beside_);
}

void SafeFile_t::Write(glo::ByteView_t bytes)
{
    if (!impl::WriteFully(handle_.Get(), glo::AsText(bytes)))
        throw FileError_t{targetName_};
}

void SafeFile_t::WriteZeros(std::uint64_t count)
{
    if (count == 0)
        return;
    // The file is open for appending: growing it leaves the hole behind what was written, and the next write goes
    // after the hole.
    struct stat status;
    if (fstat(handle_.Get(), &status) != 0 ||
        count > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max() - status.st_size))
        throw FileError_t{targetName_};
    if (ftruncate(handle_.Get(), status.st_size + static_cast<off_t>(count)) == 0)
        return;
    // A file system that cannot grow a file so takes the zeros written out.
    constexpr std::size_t Block = 65536;
    const std::string zeros(Block, '\0');
    for (std::uint64_t left = count; left > 0;) {
        const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, Block));
        Write(std::string_view{zeros}.substr(0, piece));
        left -= piece;
    }
}

void SafeFile_t::Commit()
{
    glo::Assert(handle_.IsValid());
    if (!impl::Sync(handle_) || close(handle_.Release()) != 0)
        throw FileError_t{targetName_};

    // By path too, since a writer that was given the path may have put a new file there.
    if (const Handle_t written = impl::Open(beside_, O_RDONLY); !written.IsValid() || !impl::Sync(written))
        throw FileError_t{targetName_};
    if (std::rename(beside_.c_str(), target_.c_str()) != 0)
        throw FileError_t{targetName_};
    beside_.clear();
    lock_.Close();

    // The target is replaced by now, so a folder that cannot be synced is no failure to report.
    impl::Sync(impl::Open(fs::path{target_}.parent_path() / ".", O_RDONLY | O_DIRECTORY));
}

bool IsUncommittedSafeFile(std::wstring_view path)
{
    return IsUncommittedName(fs::path{ToSystemPath(path)}.filename().native());
}

void RemoveUncommittedFiles(std::wstring_view folder)
{
    RemoveLeftovers(fs::path{ToSystemPath(folder)}, 0);
}

void WriteFileSafely(std::wstring_view path, glo::ByteView_t bytes)
{
    SafeFile_t file{path};
    file.Write(bytes);
    file.Commit();
}

void WriteFileSafely(std::wstring_view path, std::string_view text)
{
    WriteFileSafely(path, glo::AsBytes(text));
}

} // namespace win
