#include "win/SafeFile.h"

#include "glo/Uuid.h"
#include "win/Error.h"
#include "win/FileSystem.h"
#include "win/Path.h"
#include "win/impl/Posix.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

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

    do {
        beside_ = MakeNameBeside(target_);
        handle_ = impl::Open(beside_, O_WRONLY | O_CREAT | O_EXCL | O_APPEND, exists ? S_IRUSR | S_IWUSR : DEFFILEMODE);
    } while (!handle_.IsValid() && errno == EEXIST);
    if (!handle_.IsValid())
        throw FileError_t{target};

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

    // The target is replaced by now, so a folder that cannot be synced is no failure to report.
    impl::Sync(impl::Open(fs::path{target_}.parent_path() / ".", O_RDONLY | O_DIRECTORY));
}

bool IsUncommittedSafeFile(std::wstring_view path)
{
    const std::string name = fs::path{ToSystemPath(path)}.filename().native();
    if (name.size() != BesidePrefix.size() + RandomDigits + BesideSuffix.size() || !name.starts_with(BesidePrefix) ||
        !name.ends_with(BesideSuffix))
        return false;
    const std::string_view digits = std::string_view{name}.substr(BesidePrefix.size(), RandomDigits);
    return std::ranges::all_of(digits, [](unsigned char c) { return std::isxdigit(c) != 0; });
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
