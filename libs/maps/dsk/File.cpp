#include "dsk/File.h"

#include "dsk/FileBuffer.h"
#include "dsk/impl/DirectoryImpl.h"
#include "glo/fil/File.h"
#include "glo/fil/FileError.h"

#include <algorithm>
#include <utility>

namespace dsk {
namespace {

constexpr std::uint32_t WindowSize = 512;

} // namespace

File_t::File_t() = default;

File_t::File_t(std::wstring_view name, const Directory_t& directory, Mode_t mode)
{
    const std::wstring normalized = NormalizeName(name);
    FileBuffer_t* buffer = directory.Find(normalized);
    if (!buffer) {
        if (mode == Mode_t::Read)
            throw fil::FileNotFound_t{normalized};
        buffer = &directory.CreateFile(normalized);
    }
    Bind(*buffer, directory.GetDisk());
    Open(mode);
}

File_t::File_t(FileBuffer_t& buffer, Disk_t& disk)
{
    Bind(buffer, disk);
}

File_t::~File_t()
{
    try {
        Close();
    } catch (...) {
        // Quiet by contract; `Close` reports.
    }
}

void File_t::Bind(FileBuffer_t& buffer, Disk_t& disk)
{
    buffer_ = &buffer;
    disk_ = &disk;
}

void File_t::RequireBound() const
{
    if (!buffer_)
        throw fil::FileNotOpen_t{};
}

void File_t::RequireOpen() const
{
    if (!open_)
        throw fil::FileNotOpen_t{buffer_ ? buffer_->GetName() : std::wstring{}};
}

void File_t::RequireWritable() const
{
    RequireOpen();
    if (buffer_->IsReadOnly() || mode_ == Mode_t::Read)
        throw fil::BadFile_t{buffer_->GetName()};
}

void File_t::Open(Mode_t mode)
{
    if (!buffer_)
        throw fil::BadFile_t{L""};
    // A file opened again gives up its first opening: the buffer would otherwise count an opener that no Close
    // ever ends, and refuse every writer after it.
    if (open_) {
        open_ = false;
        buffer_->Close();
    }
    buffer_->Open(mode != Mode_t::Read);
    open_ = true;
    mode_ = mode;
    position_ = mode == Mode_t::Append ? buffer_->GetSize() : 0;
    // The bytes may have been written since the window was last filled: a new opening reads them afresh.
    windowStart_.Reset();
    if (mode == Mode_t::Read && window_.empty())
        window_.resize(WindowSize);
}

void File_t::Close()
{
    FileBuffer_t* buffer = std::exchange(buffer_, nullptr);
    if (std::exchange(open_, false))
        buffer->Close();
}

std::uint64_t File_t::GetSize() const
{
    RequireBound();
    return buffer_->GetSize();
}

std::uint32_t File_t::Read(void* buffer, std::uint32_t count)
{
    RequireOpen();
    // The file interface promises fewer bytes at the end, as plain files give them, and its callers test the count:
    // a read that reaches past the size returns what there is instead of failing. A position past the size is
    // refused where it is set.
    count = std::min(count, buffer_->GetSize() - std::min(position_, buffer_->GetSize()));
    buffer_->ReadAt(buffer, count, position_);
    return count;
}

std::uint32_t File_t::ReadAt(std::uint64_t position, void* buffer, std::uint32_t count)
{
    Seek(position);
    return Read(buffer, count);
}

void File_t::Write(const void* buffer, std::uint32_t count)
{
    RequireWritable();
    buffer_->WriteAt(buffer, count, position_);
}

std::uint64_t File_t::GetPosition() const
{
    RequireOpen();
    return position_;
}

std::uint64_t File_t::Skip(std::int64_t distance)
{
    RequireOpen();
    // A file of an image is far from either end of the 64-bit range, so the sum cannot overflow.
    if (distance < -std::int64_t{position_} || distance > std::int64_t{buffer_->GetSize()} - position_)
        throw fil::BadFilePosition_t{buffer_->GetName(), position_ + static_cast<std::uint64_t>(distance)};
    return position_ = static_cast<std::uint32_t>(std::int64_t{position_} + distance);
}

std::uint64_t File_t::Seek(std::uint64_t position)
{
    RequireOpen();
    if (position > buffer_->GetSize())
        throw fil::BadFilePosition_t{buffer_->GetName(), position};
    return position_ = static_cast<std::uint32_t>(position);
}

std::uint32_t File_t::GetContents(const std::uint8_t*& bytes, std::uint32_t* behind)
{
    bytes = nullptr;
    RequireOpen();
    if (mode_ != Mode_t::Read || window_.empty())
        return 0;
    const std::uint32_t size = buffer_->GetSize();
    const std::uint32_t start = position_ - position_ % WindowSize;
    const std::uint32_t offset = position_ - start;
    const std::uint32_t available = std::min(size - std::min(start, size), WindowSize);
    // At the end of the file the window holds nothing: there is nothing to read into it or to point at.
    if (available <= offset)
        return 0;
    if (!windowStart_ || *windowStart_ != start) {
        try {
            windowStart_.Reset();
            std::uint32_t from = start;
            buffer_->ReadAt(window_.data(), available, from);
            // Only a window that was read whole counts, so that a failure is tried again.
            windowStart_ = start;
        } catch (const fil::MediaUnavailable_t&) {
            throw;
        } catch (const glo::Exception_t&) {
            return 0;
        }
    }
    bytes = window_.data() + offset;
    if (behind)
        *behind = offset + 1;
    return available - offset;
}

glo::SmartPtr_t<fil::FileIntf_t> File_t::Clone() const
{
    glo::Assert(buffer_ != nullptr && mode_ == Mode_t::Read);
    glo::SmartPtr_t<File_t> clone = glo::MakeSmart<File_t>(*buffer_, *disk_);
    clone->Open(Mode_t::Read);
    return clone;
}

File_t::Mode_t File_t::GetMode() const
{
    RequireOpen();
    return mode_;
}

bool File_t::IsReadOnly() const
{
    RequireBound();
    return buffer_->IsReadOnly();
}

bool File_t::IsDirectory() const
{
    RequireBound();
    return buffer_->IsDirectory();
}

bool File_t::IsEof() const
{
    RequireOpen();
    return position_ == buffer_->GetSize();
}

const std::wstring& File_t::GetName() const
{
    RequireBound();
    return buffer_->GetName();
}

FileBuffer_t& File_t::GetFileBuffer() const
{
    RequireBound();
    return *buffer_;
}

void File_t::CopyFrom(File_t& source)
{
    RequireWritable();
    const bool opened = !source.IsOpen();
    if (opened)
        source.Open(Mode_t::Read);
    std::uint8_t piece[PieceSize];
    source.Seek(0);
    Seek(0);
    while (!source.IsEof()) {
        const std::uint32_t count = std::min(PieceSize, source.buffer_->GetSize() - source.position_);
        source.Read(piece, count);
        Write(piece, count);
    }
    if (opened) {
        // Only the opening made here ends: `Close` would also unbind the caller's file, and a file handed out by a
        // directory walk could then not be opened again.
        FileBuffer_t& buffer = source.GetFileBuffer();
        source.open_ = false;
        buffer.Close();
    }
}

void File_t::ImportFromHostFile(std::wstring_view path)
{
    RequireWritable();
    fil::File_t host{path, fil::File_t::Mode_t::Read};
    // A file of an image cannot hold 4 GiB: refuse before writing any of it.
    fil::CheckedSize(host.GetSize(), path);
    Seek(0);
    std::uint8_t piece[PieceSize];
    while (const std::uint32_t count = host.Read(piece, PieceSize))
        Write(piece, count);
}

void File_t::ExportToHostFile(std::wstring_view path)
{
    // A closed file is refused before the host file is made, so that a failed export leaves no empty file behind.
    RequireOpen();
    fil::File_t host{path, fil::File_t::Mode_t::Write};
    Seek(0);
    std::uint8_t piece[PieceSize];
    while (!IsEof()) {
        const std::uint32_t count = std::min(PieceSize, buffer_->GetSize() - position_);
        Read(piece, count);
        host.Write(piece, count);
    }
    host.Close();
}

} // namespace dsk
