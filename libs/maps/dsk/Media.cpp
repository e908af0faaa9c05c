#include "dsk/FileMedia.h"
#include "dsk/MemoryMedia.h"

#include "glo/fil/FileError.h"
#include "glo/win/Path.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dsk {

FileMedia_t::FileMedia_t(std::wstring_view path, Mode_t mode) : path_(path), mode_(mode)
{
    const int flags = mode == Mode_t::Read ? O_RDONLY : mode == Mode_t::Update ? O_RDWR : O_RDWR | O_CREAT | O_TRUNC;
    const std::string system = mode == Mode_t::Create ? win::ToSystemPathForWriting(path) : win::ToSystemPath(path);
    // An image is read only from a regular file, opened without waiting: a FIFO would wait for a writer, and a
    // device is no image of ours.
    const bool reads = mode != Mode_t::Create;
    descriptor_ = ::open(system.c_str(), flags | O_CLOEXEC | (reads ? O_NONBLOCK : 0), 0644);
    if (descriptor_ < 0) {
        if (errno == ENOENT)
            throw fil::FileNotFound_t{path_};
        throw fil::FileError_t{path_};
    }
    struct stat status {};
    const bool regular = !reads || (::fstat(descriptor_, &status) == 0 && S_ISREG(status.st_mode));
    if (!regular || (reads && ::fcntl(descriptor_, F_SETFL, ::fcntl(descriptor_, F_GETFL) & ~O_NONBLOCK) != 0)) {
        ::close(descriptor_);
        throw fil::FileError_t{path_};
    }
}

FileMedia_t::~FileMedia_t()
{
    ::close(descriptor_);
}

std::uint64_t FileMedia_t::GetSize()
{
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0)
        throw fil::FileError_t{path_};
    return static_cast<std::uint64_t>(status.st_size);
}

void FileMedia_t::Write(const void* data, std::uint32_t count)
{
    if (IsReadOnly())
        throw fil::BadFile_t{path_};
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::uint32_t done = 0; done < count;) {
        const ssize_t wrote = ::pwrite(descriptor_, bytes + done, count - done, static_cast<off_t>(position_ + done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            throw fil::FileError_t{path_};
        done += static_cast<std::uint32_t>(wrote);
    }
    position_ += count;
}

std::uint32_t FileMedia_t::Read(void* data, std::uint32_t count)
{
    auto* bytes = static_cast<std::uint8_t*>(data);
    std::uint32_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(descriptor_, bytes + done, count - done, static_cast<off_t>(position_ + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw fil::FileError_t{path_};
        if (got == 0)
            break;
        done += static_cast<std::uint32_t>(got);
    }
    position_ += done;
    return done;
}

void FileMedia_t::Flush()
{
    if (!IsReadOnly() && ::fsync(descriptor_) != 0)
        throw fil::FileError_t{path_};
}

MemoryMedia_t::MemoryMedia_t(glo::Bytes_t bytes, bool readOnly, std::wstring name)
    : bytes_(std::move(bytes)), readOnly_(readOnly), name_(std::move(name))
{
}

void MemoryMedia_t::Write(const void* data, std::uint32_t count)
{
    if (readOnly_)
        throw fil::BadFile_t{name_};
    if (bytes_.size() < position_ + count)
        bytes_.resize(static_cast<std::size_t>(position_ + count));
    std::memcpy(bytes_.data() + position_, data, count);
    position_ += count;
}

std::uint32_t MemoryMedia_t::Read(void* data, std::uint32_t count)
{
    if (position_ >= bytes_.size())
        return 0;
    const auto got = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, bytes_.size() - position_));
    std::memcpy(data, bytes_.data() + position_, got);
    position_ += got;
    return got;
}

} // namespace dsk
