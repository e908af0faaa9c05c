#include "dsk/FileBuffer.h"

#include "dsk/Errors.h"
#include "dsk/impl/DirectoryImpl.h"
#include "dsk/impl/PrivPartition.h"
#include "glo/fil/FileError.h"

#include <fmt/xchar.h>

#include <algorithm>
#include <cstring>

namespace dsk {

FileBuffer_t::FileBuffer_t(PrivPartition_t& partition, DirectoryImpl_t* directory, std::wstring name,
                           std::uint32_t size, bool isDirectory, bool readOnly, std::vector<std::uint16_t> blocks)
    : partition_(&partition),
      listing_(directory),
      name_(std::move(name)),
      size_(size),
      directory_(isDirectory),
      readOnly_(readOnly),
      blocks_(std::move(blocks))
{
    const std::wstring_view shown = name_.empty() ? std::wstring_view{L"the root directory"} : name_;
    // Records of a damaged image may give a file more blocks than its records can number, or a size that its
    // blocks cannot hold: reading it would run past its last block. Such records are refused as malformed.
    if (blocks_.size() > MaxFileBlocks)
        throw BadStream_t{fmt::format(L"Directory records of {}: {} blocks, expected at most {}", shown, blocks_.size(),
                                      MaxFileBlocks)};
    if (std::uint64_t{size_} > std::uint64_t{blocks_.size()} * GetBlockSize())
        throw BadStream_t{fmt::format(L"Directory records of {}: size {} bytes, beyond its {} blocks of {} bytes",
                                      shown, size_, blocks_.size(), GetBlockSize())};
    try {
        for (const std::uint16_t block : blocks_)
            partition_->MarkUsed(block);
    } catch (glo::Exception_t& failure) {
        failure.AppendMessage(fmt::format(L" (in the records of {})", shown));
        throw;
    }
}

bool FileBuffer_t::IsRootFile() const
{
    return directory_ && name_.empty() && listing_ == nullptr;
}

std::uint32_t FileBuffer_t::GetBlockSize() const
{
    return partition_->GetBlockSize();
}

void FileBuffer_t::RequireOpen() const
{
    if (!IsOpen())
        throw fil::FileNotOpen_t{name_};
}

void FileBuffer_t::Open(bool writing)
{
    if (IsOpen()) {
        if (writing_ || writing)
            throw fil::FileIsOpen_t{name_};
    } else if (writing && readOnly_) {
        throw fil::BadFile_t{name_};
    }
    writing_ = writing;
    ++openCount_;
}

void FileBuffer_t::Close()
{
    RequireOpen();
    if (--openCount_ > 0)
        return;
    writing_ = false;
    if (modified_ && listing_) {
        modified_ = false;
        listing_->OnFileChanged();
    }
}

void FileBuffer_t::ReadAt(void* data, std::uint32_t count, std::uint32_t& position)
{
    RequireOpen();
    if (count == 0)
        return;
    if (std::uint64_t{position} + count > size_)
        throw fil::BadFilePosition_t{name_, position};
    Cache_t& cache = partition_->GetCache();
    const std::uint32_t blockSize = GetBlockSize();
    auto* to = static_cast<std::uint8_t*>(data);
    for (std::uint32_t done = 0; done < count;) {
        const std::uint32_t at = position + done;
        const std::uint32_t inBlock = at % blockSize;
        const std::uint32_t part = std::min(count - done, blockSize - inBlock);
        std::memcpy(to + done, cache.Read(blocks_[at / blockSize]) + inBlock, part);
        done += part;
    }
    position += count;
}

void FileBuffer_t::WriteAt(const void* data, std::uint32_t count, std::uint32_t& position)
{
    RequireOpen();
    if (count == 0)
        return;
    const std::uint64_t end = std::uint64_t{position} + count;
    // A file's size is 32 bits and its blocks are numbered by at most 256 records of 240: a file that would pass
    // either has no room, as one that finds no free block.
    if (end > UINT32_MAX)
        throw DiskFull_t{};
    const std::uint32_t blockSize = GetBlockSize();
    const std::uint64_t needed = (end + blockSize - 1) / blockSize;
    const std::size_t before = blocks_.size();
    if (needed > before) {
        if (needed > MaxFileBlocks)
            throw DiskFull_t{};
        modified_ = true;
        while (blocks_.size() < needed)
            blocks_.push_back(partition_->AllocateBlock());
        if (IsRootFile()) {
            for (std::size_t i = 1; i < blocks_.size(); ++i) {
                if (blocks_[i] != blocks_[i - 1] + 1)
                    throw RootDirFull_t{};
            }
        }
    }
    if (end > size_) {
        size_ = static_cast<std::uint32_t>(end);
        modified_ = true;
    }

    Cache_t& cache = partition_->GetCache();
    const auto* from = static_cast<const std::uint8_t*>(data);
    for (std::uint32_t done = 0; done < count;) {
        const std::uint32_t at = position + done;
        const std::uint32_t index = at / blockSize;
        const std::uint32_t inBlock = at % blockSize;
        const std::uint32_t part = std::min(count - done, blockSize - inBlock);
        // A block taken just now holds nothing of the file, so it is not read first.
        std::uint8_t* block =
            part == blockSize || index >= before ? cache.Replace(blocks_[index], 0xFF) : cache.Change(blocks_[index]);
        std::memcpy(block + inBlock, from + done, part);
        done += part;
    }
    position = static_cast<std::uint32_t>(end);
}

void FileBuffer_t::SetSize(std::uint32_t size)
{
    RequireOpen();
    if (readOnly_)
        throw fil::BadFile_t{name_};
    glo::Assert(size <= size_);
    const std::uint32_t blockSize = GetBlockSize();
    if (const std::uint32_t inBlock = size % blockSize; inBlock != 0) {
        std::uint8_t* block = partition_->GetCache().Change(blocks_[size / blockSize]);
        std::memset(block + inBlock, 0xFF, blockSize - inBlock);
    }
    // The buffer counts as modified only when blocks are freed or the size changes: with both as they were, the
    // records that list it would be written again byte for byte, so its directory is not rewritten for it.
    const std::size_t keep = (std::uint64_t{size} + blockSize - 1) / blockSize;
    while (blocks_.size() > keep) {
        partition_->FreeBlock(blocks_.back());
        blocks_.pop_back();
        modified_ = true;
    }
    if (size != size_)
        modified_ = true;
    size_ = size;
}

void FileBuffer_t::SetReadOnly(bool readOnly)
{
    if (IsOpen())
        throw fil::FileIsOpen_t{name_};
    // An attribute that does not change changes no record: the directory is not written again for it.
    if (readOnly_ == readOnly)
        return;
    readOnly_ = readOnly;
    if (listing_)
        listing_->OnFileChanged();
}

glo::ByteView_t FileBuffer_t::View(std::uint32_t position)
{
    RequireOpen();
    if (position >= size_)
        return {};
    const std::uint32_t blockSize = GetBlockSize();
    const std::uint32_t inBlock = position % blockSize;
    const std::uint32_t count = std::min(blockSize - inBlock, size_ - position);
    return {partition_->GetCache().Read(blocks_[position / blockSize]) + inBlock, count};
}

} // namespace dsk
