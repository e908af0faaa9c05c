#include "glo/win/SafeFile.h"

#include "glo/Uuid.h"
#include "glo/win/Error.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "glo/win/impl/Posix.h"
#include "glo/win/impl/Xdg.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <system_error>
#include <unistd.h>
#include <unordered_map>
#include <utility>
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

fs::path Canonical(const fs::path& path)
{
    std::error_code error;
    fs::path real = fs::weakly_canonical(path, error);
    return (error ? path.lexically_normal() : std::move(real)) / "";
}

/// Whether the folder lies below one that only our programs write: the maker's data, settings, cache and temporary
/// folders. A leftover found there by its name is one of ours; elsewhere, such as in a folder that the user chose, a
/// file of that name may be another program's.
bool IsOwnFolder(const fs::path& folder)
{
    const std::string real = Canonical(folder).native();
    const auto below = [&](const std::wstring& root) {
        return real.starts_with(Canonical(ToSystemPath(root)).native());
    };
    if (below(impl::GetUserDataFolder()) || below(impl::GetUserConfigFolder()) || below(impl::GetUserCacheFolder()))
        return true;
    try {
        return below(GetTempDirectory());
    } catch (const glo::Exception_t&) {
        return false;
    }
}

/// Removes SQLite's files beside a leftover, and then the leftover, so that a sweep cut short leaves nothing that
/// the next one cannot prove to be ours.
void RemoveWithCompanions(const std::string& path)
{
    for (const std::string_view suffix : CompanionSuffixes) {
        const std::string companion = path + std::string{suffix};
        if (struct stat status; lstat(companion.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            unlink(companion.c_str());
    }
    unlink(path.c_str());
}

/// Whether the open file is one that its writer left: a regular file that no writer holds, of the age given at least.
bool IsLeftover(const Handle_t& file, std::time_t minimumAge)
{
    struct stat status;
    // With no age asked, a file's time is not looked at: the file system may date a file written a moment ago a
    // second ahead of the clock.
    return file.IsValid() && fstat(file.Get(), &status) == 0 && S_ISREG(status.st_mode) &&
           (minimumAge == 0 || std::time(nullptr) - status.st_mtime >= minimumAge) && !IsInUse(file);
}

/// Removes what writers that ended before their commit left in a folder of our own, however large: a backup or a
/// restore cut short leaves a copy of a whole account, and SQLite's files beside the copy. A file that a writer still
/// has is kept with its companions, and so is one younger than the age given. A companion goes only with its copy.
void RemoveLeftovers(const fs::path& folder, std::time_t minimumAge)
{
    std::vector<std::string> names;
    if (!impl::ListFolder(folder.native(), names))
        return;
    for (const std::string& name : names) {
        if (!IsUncommittedName(name))
            continue;
        const std::string path = folder / name;
        if (IsLeftover(impl::Open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK), minimumAge))
            RemoveWithCompanions(path);
    }
}

/// The notes of the files beside targets in folders not of our own, one a file: what tells the file from any that
/// takes its name later, and then its path, so that a sweep removes only that file.
constexpr std::wstring_view NotesFolderName = L"Uncommitted";

std::string GetNotesFolder()
{
    return ToSystemPath(GetMakerAppDataFolder(NotesFolderName));
}

/// An inode number can come back soon after its file is gone, with a file made later: the time of the making tells
/// them apart. Absent where the file system does not keep that time.
struct Identity_t {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t bornSeconds = 0;
    std::uint32_t bornNanoseconds = 0;

    friend bool operator==(const Identity_t&, const Identity_t&) = default;
};

glo::Optional_t<Identity_t> Identify(const Handle_t& file)
{
    struct statx status {};
    if (!file.IsValid() || statx(file.Get(), "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &status) != 0 ||
        (status.stx_mask & (STATX_INO | STATX_BTIME)) != (STATX_INO | STATX_BTIME))
        return {};
    return Identity_t{makedev(status.stx_dev_major, status.stx_dev_minor), status.stx_ino, status.stx_btime.tv_sec,
                      status.stx_btime.tv_nsec};
}

/// A note, empty as yet, made before the file that it tells of, so that little lies between the making of the file and
/// its note. Empty when none can be made: the file is then left where it is if its writer ends before the commit.
/// Held while it is open, since it may tell of a name that the file takes only a moment later: a sweep meanwhile
/// would take the note for one whose file is gone.
std::string OpenNote(Handle_t& note)
{
    try {
        std::string path = GetNotesFolder() + glo::NewUuidText();
        note = impl::Open(path, O_RDWR | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
        if (!note.IsValid())
            return {};
        MarkInUse(note);
        return path;
    } catch (const glo::Exception_t&) {
        return {};
    }
}

/// Notes that the file, which its writer holds, is ours.
bool WriteNote(const Handle_t& note, const std::string& path, const Handle_t& file)
{
    const glo::Optional_t<Identity_t> identity = Identify(file);
    return identity &&
           impl::WriteFully(note.Get(), std::to_string(identity->device) + " " + std::to_string(identity->inode) + " " +
                                            std::to_string(identity->bornSeconds) + " " +
                                            std::to_string(identity->bornNanoseconds) + "\n" + path);
}

/// Makes the file beside the target unnamed, notes it, and only then gives it its name: a writer that ends at any
/// moment leaves either no file or one that its note tells of. False, with nothing made, where the file system makes
/// no unnamed files or the process cannot name one by its handle.
bool MakeNotedFile(const fs::path& target, mode_t mode, const Handle_t& note, std::string& beside, Handle_t& handle,
                   Handle_t& lock)
{
    Handle_t made = impl::Open(target.parent_path(), O_TMPFILE | O_WRONLY | O_APPEND, mode);
    if (!made.IsValid())
        return false;
    const std::string byHandle = "/proc/self/fd/" + std::to_string(made.Get());
    Handle_t held = impl::Open(byHandle, O_RDONLY);
    if (!held.IsValid())
        return false;
    MarkInUse(held);
    for (;;) {
        std::string name = MakeNameBeside(target);
        if (ftruncate(note.Get(), 0) != 0 || lseek(note.Get(), 0, SEEK_SET) != 0 || !WriteNote(note, name, made))
            return false;
        if (linkat(AT_FDCWD, byHandle.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            beside = std::move(name);
            handle = std::move(made);
            lock = std::move(held);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
}

struct Note_t {
    Identity_t identity;
    std::string path;
};

glo::Optional_t<Note_t> ReadNote(const std::string& note)
{
    constexpr std::size_t MaxNoteBytes = 1 << 16;
    std::string text;
    const Handle_t file = impl::OpenRegular(note, O_RDONLY | O_NOFOLLOW);
    if (!file.IsValid() || !impl::ReadRest(file, text, MaxNoteBytes) || text.size() > MaxNoteBytes)
        return {};
    Note_t read;
    const char* next = text.data();
    const char* const end = text.data() + text.size();
    const auto field = [&](auto& number, char separator) {
        const auto [after, error] = std::from_chars(next, end, number);
        if (error != std::errc{} || after == end || *after != separator)
            return false;
        next = after + 1;
        return true;
    };
    Identity_t& identity = read.identity;
    if (!field(identity.device, ' ') || !field(identity.inode, ' ') || !field(identity.bornSeconds, ' ') ||
        !field(identity.bornNanoseconds, '\n') || next == end)
        return {};
    read.path.assign(next, end);
    return read;
}

/// Removes the noted files that their writers left, of the age given at least, and the notes of those that are gone.
void RemoveNotedLeftovers(std::time_t minimumAge)
{
    std::string folder;
    std::vector<std::string> names;
    try {
        folder = GetNotesFolder();
    } catch (const glo::Exception_t&) {
        return;
    }
    if (!impl::ListFolder(folder, names))
        return;
    for (const std::string& name : names) {
        if (name == "." || name == "..")
            continue;
        const std::string note = folder + name;
        if (IsInUse(impl::OpenRegular(note, O_RDONLY | O_NOFOLLOW)))
            continue;
        const glo::Optional_t<Note_t> read = ReadNote(note);
        // One that a writer has only just made may not be written yet.
        if (struct stat status;
            !read && (lstat(note.c_str(), &status) != 0 || std::time(nullptr) - status.st_mtime < LeftoverSeconds))
            continue;
        if (read) {
            const Handle_t file = impl::Open(read->path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
            const bool same = Identify(file) == read->identity;
            if (same && !IsLeftover(file, minimumAge))
                continue;
            if (same)
                RemoveWithCompanions(read->path);
        }
        unlink(note.c_str());
    }
}

/// Whether the folder, or the notes when the key is `NotesSweepKey`, is due to be swept of leftovers. Each save would
/// otherwise list its folder, which made writing many files into one folder take time with the square of their
/// number; a leftover waits a minute to be taken anyway, so a folder is swept at most once in that time.
constexpr std::string_view NotesSweepKey = "";

bool IsSweepDue(std::string_view key)
{
    constexpr std::size_t MaxFoldersRemembered = 4096;
    static std::mutex mutex;
    static std::unordered_map<std::string, std::time_t> swept;
    const std::time_t now = std::time(nullptr);
    const std::lock_guard lock{mutex};
    if (const auto last = swept.find(std::string{key});
        last != swept.end() && now - last->second < LeftoverSeconds && now >= last->second)
        return false;
    if (swept.size() >= MaxFoldersRemembered)
        swept.clear();
    swept[std::string{key}] = now;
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
    const fs::path folder = fs::path{target_}.parent_path();
    const bool ownFolder = IsOwnFolder(folder);
    if (ownFolder && IsSweepDue(folder.native()))
        RemoveLeftovers(folder, LeftoverSeconds);
    if (!ownFolder && IsSweepDue(NotesSweepKey))
        RemoveNotedLeftovers(LeftoverSeconds);

    Handle_t note;
    if (!ownFolder)
        note_ = OpenNote(note);
    const mode_t mode = exists ? S_IRUSR | S_IWUSR : DEFFILEMODE;
    if (note_.empty() || !MakeNotedFile(target_, mode, note, beside_, handle_, lock_)) {
        // Named as it is made, the file lies unnoted for a moment: a writer that ends then leaves it to the user.
        do {
            beside_ = MakeNameBeside(target_);
            handle_ = impl::Open(beside_, O_WRONLY | O_CREAT | O_EXCL | O_APPEND, mode);
        } while (!handle_.IsValid() && errno == EEXIST);
        if (!handle_.IsValid()) {
            const int error = errno;
            if (!note_.empty())
                unlink(note_.c_str());
            throw FileError_t{target, error};
        }
        // Held until the file is renamed, on a handle of its own, so that no one takes it for a leftover.
        lock_ = impl::Open(beside_, O_RDONLY);
        if (lock_.IsValid())
            MarkInUse(lock_);
        if (!note_.empty() && (ftruncate(note.Get(), 0) != 0 || lseek(note.Get(), 0, SEEK_SET) != 0 ||
                               !WriteNote(note, beside_, handle_)))
            unlink(std::exchange(note_, {}).c_str());
    }

    // This fails on devices, whose files have no permissions.
    if (exists)
        fchmod(handle_.Get(), status.st_mode & ACCESSPERMS);
}

SafeFile_t::~SafeFile_t()
{
    if (!beside_.empty())
        unlink(beside_.c_str());
    if (!note_.empty())
        unlink(note_.c_str());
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
    if (!note_.empty())
        unlink(std::exchange(note_, {}).c_str());

    // The target is replaced by now, so a folder that cannot be synced is no failure to report.
    impl::Sync(impl::Open(fs::path{target_}.parent_path() / ".", O_RDONLY | O_DIRECTORY));
}

bool IsUncommittedSafeFile(std::wstring_view path)
{
    return IsUncommittedName(fs::path{ToSystemPath(path)}.filename().native());
}

void RemoveUncommittedFiles(std::wstring_view folder)
{
    if (const fs::path path{ToSystemPath(folder)}; IsOwnFolder(path))
        RemoveLeftovers(path, 0);
}

void RemoveNotedUncommittedFiles()
{
    RemoveNotedLeftovers(0);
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
