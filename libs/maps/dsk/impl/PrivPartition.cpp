#include "dsk/impl/PrivPartition.h"

#include "dsk/Disk.h"
#include "dsk/Errors.h"
#include "glo/fil/FileError.h"

#include <fmt/xchar.h>

#include <algorithm>

namespace dsk {

PrivPartition_t::PrivPartition_t(Disk_t& disk, Media_t& medium, std::uint32_t cacheBlocks, std::uint8_t scrambling,
                                 const PartitionDescriptor_t& descriptor, const BootRecord_t& bootRecord)
    : disk_(&disk),
      descriptor_(descriptor),
      bootRecord_(bootRecord),
      cache_(medium, cacheBlocks, scrambling, std::uint64_t{descriptor.startSector} * SectorSize, bootRecord.blockCount,
             bootRecord.blockShift)
{
    // A boot record that gives more blocks than its partition's sectors hold belongs to a damaged image: its last
    // blocks would be read from the next partition, or written over it.
    if (const std::uint64_t needed = std::uint64_t{bootRecord.blockCount} << bootRecord.blockShift;
        needed > descriptor.sectorCount)
        throw BadStream_t{fmt::format(L"Boot record: {} blocks of {} sectors need {} sectors, while the partition "
                                      L"from sector {} holds {}",
                                      bootRecord.blockCount, 1u << bootRecord.blockShift, needed,
                                      descriptor.startSector, descriptor.sectorCount)};
}

void PrivPartition_t::ResetFreeMap()
{
    free_.assign(bootRecord_.blockCount, true);
    freeCount_ = bootRecord_.blockCount;
    lowestFree_ = 0;
}

void PrivPartition_t::ReadRoot()
{
    ResetFreeMap();
    const std::uint32_t blockSize = GetBlockSize();
    const std::uint64_t partitionBytes = std::uint64_t{bootRecord_.blockCount} * blockSize;
    std::uint64_t offset = std::uint64_t{bootRecord_.directoryStartSector} * SectorSize;
    // The root's records must lie in the partition, and the root must list itself first: without its own record
    // the root has neither blocks nor a size, and nothing of the partition could be found.
    if (offset + DirectoryRecord_t::Size > partitionBytes)
        throw BadStream_t{fmt::format(L"Root directory at sector {} of the boot record lies beyond the partition of {} "
                                      L"bytes",
                                      bootRecord_.directoryStartSector, partitionBytes)};

    // The root's own records come first; the partition is read directly, since the root starts at block 0.
    std::vector<std::uint16_t> blocks;
    glo::Optional_t<DirectoryRecord_t> head;
    for (std::uint32_t part = 0; offset + DirectoryRecord_t::Size <= partitionBytes; ++part) {
        const std::uint8_t* bytes = cache_.Read(static_cast<std::uint16_t>(offset / blockSize)) + offset % blockSize;
        DirectoryRecord_t record = DirectoryRecord_t::Read(bytes);
        if (record.blocks.empty() || !record.name.empty())
            break;
        if (part >= MaxRecordsPerFile)
            throw BadStream_t{fmt::format(L"Root directory record at offset {}: more than {} records of the root",
                                          offset, MaxRecordsPerFile)};
        if (record.part != part)
            throw BadStream_t{
                fmt::format(L"Root directory record at offset {}: part {}, expected {}", offset, record.part, part)};
        if (!head)
            head = record;
        blocks.insert(blocks.end(), record.blocks.begin(), record.blocks.end());
        offset += DirectoryRecord_t::Size;
    }
    if (!head)
        throw BadStream_t{fmt::format(L"Root directory record at offset {}: no record of the root itself",
                                      std::uint64_t{bootRecord_.directoryStartSector} * SectorSize)};
    root_.reset();
    // The root keeps the read-only attribute that its own first record gives, so that writing the directory again
    // leaves that byte as it was.
    rootFile_ = std::make_unique<FileBuffer_t>(*this, nullptr, std::wstring{}, head->size, true, head->readOnly,
                                               std::move(blocks));
    auto root = std::make_unique<DirectoryImpl_t>(*this, *rootFile_, nullptr);
    root->Read();
    root_ = std::move(root);
}

void PrivPartition_t::CopyTree(const PrivPartition_t& other)
{
    ResetFreeMap();
    const FileBuffer_t& file = *other.rootFile_;
    rootFile_ = std::make_unique<FileBuffer_t>(*this, nullptr, std::wstring{}, file.GetSize(), true, file.IsReadOnly(),
                                               file.GetBlocks());
    root_ = std::make_unique<DirectoryImpl_t>(*this, *rootFile_, nullptr);
    root_->CopyFrom(*other.root_);
    free_ = other.free_;
    freeCount_ = other.freeCount_;
    lowestFree_ = other.lowestFree_;
}

void PrivPartition_t::FormatForFiles(const std::vector<std::uint64_t>& fileSizes)
{
    FormatWith(PartitionParams_t::ForExponent(fileSizes, bootRecord_.blockShift).rootBlocks, true);
}

void PrivPartition_t::Format(std::uint16_t rootBlocks)
{
    FormatWith(rootBlocks, true);
}

void PrivPartition_t::FormatDefault()
{
    FormatWith(DefaultRootBlocks(bootRecord_.blockCount, bootRecord_.blockShift), false);
}

void PrivPartition_t::FormatWith(std::uint16_t rootBlocks, bool readOnly)
{
    glo::Assert(rootBlocks > 0);
    const std::uint32_t blockSize = GetBlockSize();
    const std::uint32_t start = std::uint32_t{bootRecord_.directoryStartSector} * SectorSize;
    // The root holds at least its own first record.
    const auto least = static_cast<std::uint16_t>((start + DirectoryRecord_t::Size + blockSize - 1) / blockSize);
    rootBlocks = std::max(rootBlocks, least);

    root_.reset();
    rootFile_.reset();
    ResetFreeMap();
    rootFile_ =
        std::make_unique<FileBuffer_t>(*this, nullptr, std::wstring{}, 0, true, false, std::vector<std::uint16_t>{});
    rootFile_->Open(true);
    // Block 0 begins with the first or boot sector, which stays; the sectors up to the records are zero.
    std::uint32_t position = SectorSize;
    const glo::Bytes_t zeros(start - SectorSize, 0);
    rootFile_->WriteAt(zeros.data(), static_cast<std::uint32_t>(zeros.size()), position);
    const std::uint32_t end = std::uint32_t{rootBlocks} * blockSize;
    glo::Bytes_t records(end - start);
    for (std::size_t at = 0; at < records.size(); at += DirectoryRecord_t::Size)
        DirectoryRecord_t::WriteUnused(records.data() + at);
    rootFile_->WriteAt(records.data(), static_cast<std::uint32_t>(records.size()), position);
    rootFile_->Close();
    rootFile_->readOnly_ = readOnly;

    root_ = std::make_unique<DirectoryImpl_t>(*this, *rootFile_, nullptr);
    root_->MarkChanged();
}

Directory_t PrivPartition_t::GetRootDirectory()
{
    glo::Assert(root_ != nullptr);
    return {*root_, *disk_};
}

std::uint64_t PrivPartition_t::GetFreeBytes() const
{
    glo::Assert(root_ != nullptr);
    return std::uint64_t{freeCount_} * GetBlockSize();
}

std::uint64_t PrivPartition_t::GetUsedBytes() const
{
    glo::Assert(root_ != nullptr);
    return std::uint64_t{free_.size() - freeCount_} * GetBlockSize();
}

std::uint16_t PrivPartition_t::AllocateBlock()
{
    while (lowestFree_ < free_.size() && !free_[lowestFree_])
        ++lowestFree_;
    if (lowestFree_ >= free_.size())
        throw DiskFull_t{};
    free_[lowestFree_] = false;
    --freeCount_;
    return static_cast<std::uint16_t>(lowestFree_++);
}

void PrivPartition_t::MarkUsed(std::uint16_t block)
{
    if (block >= free_.size())
        throw BadImageHeader_t{
            fmt::format(L"Directory record names block {}, beyond the partition of {} blocks", block, free_.size())};
    // A block that two files name would be shared by them: writing one would change the other. The records are
    // refused as malformed rather than read so.
    if (!free_[block])
        throw BadStream_t{fmt::format(L"Directory records name block {} twice", block)};
    free_[block] = false;
    --freeCount_;
}

void PrivPartition_t::FreeBlock(std::uint16_t block)
{
    glo::Assert(block < free_.size() && !free_[block]);
    cache_.Replace(block, 0xFF);
    free_[block] = true;
    ++freeCount_;
    lowestFree_ = std::min<std::uint32_t>(lowestFree_, block);
}

std::uint16_t PrivPartition_t::DropFreeEnd()
{
    // Only the free blocks behind the last used one go: a free block that lies before a used one stays, or the
    // blocks of the file behind it would be cut off.
    std::size_t count = free_.size();
    while (count > 0 && free_[count - 1])
        --count;
    if (count == free_.size() || free_.empty())
        throw DiskFull_t{};
    freeCount_ -= static_cast<std::uint32_t>(free_.size() - count);
    free_.resize(count);
    lowestFree_ = std::min<std::uint32_t>(lowestFree_, static_cast<std::uint32_t>(count));
    bootRecord_.blockCount = static_cast<std::uint16_t>(count);
    descriptor_.sectorCount = std::uint32_t{bootRecord_.blockCount} << bootRecord_.blockShift;
    cache_.Truncate(bootRecord_.blockCount);
    return bootRecord_.blockCount;
}

void PrivPartition_t::WriteDirectories()
{
    if (root_)
        root_->WriteChanges();
}

void PrivPartition_t::WriteBootSector()
{
    const Sector_t sector = BuildBootSector(bootRecord_);
    std::copy(sector.begin(), sector.end(), cache_.Change(0));
}

} // namespace dsk
