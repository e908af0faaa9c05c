#include "glo/fil/File.h"

#include "glo/fil/impl/OpenFile.h"

#include <algorithm>
#include <fcntl.h>
#include <limits>
#include <sys/types.h>
#include <utility>

namespace fil {
namespace {

/// The greatest offset that the system's seek takes.
constexpr std::uint64_t GreatestOffset = std::numeric_limits<off_t>::max();

struct OpenMode_t {
    int flags;
    const char* streamMode;
};

OpenMode_t GetOpenMode(File_t::Mode_t mode)
{
    using enum File_t::Mode_t;
    switch (mode) {
    case Read:
        return {O_RDONLY, "r"};
    case Write:
        return {O_WRONLY | O_CREAT | O_TRUNC, "w"};
    case Append:
        return {O_WRONLY | O_CREAT | O_APPEND, "a"};
    case ReadUpdate:
        return {O_RDWR, "r+"};
    case WriteUpdate:
        return {O_RDWR | O_CREAT | O_TRUNC, "w+"};
    case AppendUpdate:
        return {O_RDWR | O_CREAT | O_APPEND, "a+"};
    }
    glo::FailAssertion();
}

} // namespace

File_t::File_t(std::wstring_view path, Mode_t mode, Share_t share)
{
    Open(path, mode, share);
}

void File_t::Open(std::wstring_view path, Mode_t mode, Share_t share)
{
    // The view may be of our own path, which closing clears.
    std::wstring newPath{path};
    Close();

    const OpenMode_t openMode = GetOpenMode(mode);
    impl::OpenedFile_t file = impl::OpenFile(newPath, openMode.flags, share);
    stream_.reset(fdopen(file.handle.Get(), openMode.streamMode));
    if (!stream_)
        throw FileError_t{newPath};
    file.handle.Release();

    path_ = std::move(newPath);
    size_ = file.size;
    appends_ = openMode.flags & O_APPEND;
    position_ = appends_ ? size_ : 0;
}

void File_t::Close()
{
    if (!stream_)
        return;
    const std::wstring path = std::exchange(path_, {});
    size_ = position_ = 0;
    transfer_ = Transfer_t::Unknown;
    windowStart_.Reset();
    const bool lostEarlier = std::exchange(writeFailed_, false);
    if (std::fclose(stream_.release()) != 0 || lostEarlier)
        throw FileError_t{path};
}

std::uint32_t File_t::Read(void* buffer, std::uint32_t count)
{
    Prepare(Transfer_t::Reading);
    const auto got = count == 0 ? 0 : static_cast<std::uint32_t>(std::fread(buffer, 1, count, stream_.get()));
    if (got < count) {
        transfer_ = Transfer_t::Unknown;
        if (!std::feof(stream_.get()))
            throw FileError_t{path_};
    }
    position_ += got;
    return got;
}

std::uint32_t File_t::ReadAt(std::uint64_t position, void* buffer, std::uint32_t count)
{
    Seek(position);
    return Read(buffer, count);
}

void File_t::Write(const void* buffer, std::uint32_t count)
{
    if (appends_)
        MoveTo(size_);
    Prepare(Transfer_t::Writing);
    if (count == 0)
        return;
    windowStart_.Reset();
    if (count > GreatestOffset - position_ || std::fwrite(buffer, 1, count, stream_.get()) != count) {
        transfer_ = Transfer_t::Unknown;
        writeFailed_ = true;
        throw FileError_t{path_};
    }
    position_ += count;
    size_ = std::max(size_, position_);
}

std::uint64_t File_t::Skip(std::int64_t distance)
{
    const auto magnitude =
        distance < 0 ? 0 - static_cast<std::uint64_t>(distance) : static_cast<std::uint64_t>(distance);
    if (distance < 0 ? magnitude > position_ : magnitude > GreatestOffset - position_)
        throw FileError_t{path_};
    return MoveTo(distance < 0 ? position_ - magnitude : position_ + magnitude);
}

// The stream itself is positioned when it next reads or writes (`Prepare`), so that seeking to and fro costs no
// system call and no flush of what was written; a seek that the system refuses there fails that read or write with
// `BadFilePosition_t`, the position counted here being the one sought.
std::uint64_t File_t::Seek(std::uint64_t position)
{
    if (position != position_ && position > GreatestOffset)
        throw BadFilePosition_t{path_, position};
    return MoveTo(position);
}

std::uint32_t File_t::GetContents(const std::uint8_t*& bytes, std::uint32_t* behind)
{
    bytes = nullptr;
    // A seek may pass the end, and there the count of readable bytes would fall below zero: nothing is readable.
    if (position_ >= size_)
        return 0;
    if (const std::uint64_t start = impl::GetPageStart(position_); windowStart_ != start && !FillWindow(start))
        return 0;
    return impl::ViewPage(window_, position_, bytes, behind);
}

glo::SmartPtr_t<FileIntf_t> File_t::Clone() const
{
    // The new object reads the file itself, so what this one has written and still buffers goes there first.
    if (stream_ && std::fflush(stream_.get()) != 0) {
        writeFailed_ = true;
        throw FileError_t{path_};
    }
    return glo::MakeSmart<File_t>(path_);
}

void File_t::Prepare(Transfer_t transfer)
{
    // A closed file is refused rather than trusted to its callers: the stream that they would reach is not there.
    if (!stream_)
        throw FileNotOpen_t{};
    if (transfer_ == transfer)
        return;
    transfer_ = Transfer_t::Unknown;
    if (fseeko(stream_.get(), static_cast<off_t>(position_), SEEK_SET) != 0) {
        // Seeking writes the buffer out, and drops it when that fails.
        writeFailed_ |= std::ferror(stream_.get()) != 0;
        throw BadFilePosition_t{path_, position_};
    }
    transfer_ = transfer;
}

std::uint64_t File_t::MoveTo(std::uint64_t position)
{
    if (!stream_)
        throw FileNotOpen_t{};
    if (std::exchange(position_, position) != position)
        transfer_ = Transfer_t::Unknown;
    return position;
}

// The window is filled by moving this object's own count, not through the virtual `Seek`: moving is only a count here
// (see `Seek`), it cannot fail between the two moves, and no class derives from this one to do it otherwise.
bool File_t::FillWindow(std::uint64_t start)
{
    const std::uint64_t position = position_;
    windowStart_.Reset();
    window_.resize(std::min<std::uint64_t>(size_ - start, impl::PageSize));
    try {
        MoveTo(start);
        window_.resize(Read(window_.data(), static_cast<std::uint32_t>(window_.size())));
        windowStart_ = start;
    } catch (const FileError_t&) {
        // The caller hears of it as an empty window.
    }
    MoveTo(position);
    return windowStart_.IsPresent();
}

} // namespace fil
