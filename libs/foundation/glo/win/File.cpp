#include "glo/win/File.h"

#include "glo/win/Error.h"
#include "glo/win/impl/Posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win {
namespace {

int GetFlags(File_t::Access_t access)
{
    return access == File_t::Access_t::Read ? O_RDONLY : access == File_t::Access_t::Write ? O_WRONLY : O_RDWR;
}

int GetFlags(File_t::Disposition_t disposition)
{
    switch (disposition) {
    case File_t::Disposition_t::OpenExisting:
        return 0;
    case File_t::Disposition_t::OpenAlways:
        return O_CREAT;
    case File_t::Disposition_t::CreateAlways:
        return O_CREAT | O_TRUNC;
    case File_t::Disposition_t::CreateNew:
        return O_CREAT | O_EXCL;
    }
    glo::FailAssertion();
}

} // namespace

File_t::File_t(std::wstring_view path, Access_t access, Disposition_t disposition, Share_t share)
    : path_(path),
      writable_(access != Access_t::Read),
      handle_(impl::OpenShared(path, GetFlags(access) | GetFlags(disposition), share))
{
    Check(handle_.IsValid());
}

File_t::~File_t()
{
    if (handle_.IsValid() && writable_)
        impl::Sync(handle_);
}

std::uint64_t File_t::GetSize() const
{
    struct stat status;
    Check(fstat(handle_.Get(), &status) == 0);
    return static_cast<std::uint64_t>(status.st_size);
}

std::size_t File_t::Read(void* buffer, std::size_t count)
{
    const std::ptrdiff_t got = impl::ReadFully(handle_, buffer, count);
    Check(got >= 0);
    return static_cast<std::size_t>(got);
}

std::size_t File_t::Write(const void* buffer, std::size_t count)
{
    glo::Assert(writable_);
    Check(impl::WriteFully(handle_.Get(), {static_cast<const char*>(buffer), count}));
    return count;
}

void File_t::Flush()
{
    glo::Assert(writable_);
    Check(impl::Sync(handle_));
}

void File_t::Truncate()
{
    // Emptying a file opened for reading is the caller's mistake, as writing to it is, and not a failure of the disk.
    glo::Assert(writable_);
    Check(lseek(handle_.Get(), 0, SEEK_SET) == 0 && ftruncate(handle_.Get(), 0) == 0);
}

void File_t::Close()
{
    Handle_t closing = std::move(handle_);
    if (closing.IsValid() && writable_)
        Check(impl::Sync(closing) && close(closing.Release()) == 0);
}

// No right of access is asserted for the times, as for a write: the system lets the file's owner set them through
// any descriptor, and refuses anyone else with an error that `Check` reports.
void File_t::CopyTimesFrom(const File_t& other)
{
    struct stat status;
    other.Check(fstat(other.handle_.Get(), &status) == 0);
    const timespec times[] = {status.st_atim, status.st_mtim};
    Check(futimens(handle_.Get(), times) == 0);
}

// There is no setter of the creation time: the kernel sets a file's birth time itself and lets nobody change it.
void File_t::SetLastWriteTime(glo::Time_t time)
{
    const timespec times[] = {{.tv_nsec = UTIME_OMIT}, {.tv_sec = time.GetSeconds()}};
    Check(futimens(handle_.Get(), times) == 0);
}

// Every failure names the file, not only a failure to open it: the message is all that the user sees of it.
void File_t::Check(bool succeeded, std::source_location where) const
{
    if (!succeeded)
        throw FileError_t{path_, where};
}

glo::Bytes_t ReadWholeFile(std::wstring_view path)
{
    const Handle_t file = impl::OpenShared(path, O_RDONLY, Share_t::DenyNone);
    std::string content;
    if (!file.IsValid() || !impl::ReadRest(file, content))
        throw FileError_t{path};
    return {content.begin(), content.end()};
}

} // namespace win
