#pragma once

#include "dsk/FileBuffer.h"
#include "dsk/Image.h"
#include "dsk/Partition.h"
#include "dsk/impl/Cache.h"
#include "dsk/impl/DirectoryImpl.h"
#include "glo/NonCopyable.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace dsk {

class Disk_t;

/// The only partition class: its boot record, the map of free blocks, the root directory and the cache.
class PrivPartition_t : public Partition_t, glo::NonCopyable_t {
public:
    /// A partition whose boot record has been read and checked against its table entry. Nothing else is read yet.
    PrivPartition_t(Disk_t& disk, Media_t& medium, std::uint32_t cacheBlocks, std::uint8_t scrambling,
                    const PartitionDescriptor_t& descriptor, const BootRecord_t& bootRecord);

    /// Reads the root directory and everything below it.
    void ReadRoot();

    /// Takes the root directory tree of another partition on the same bytes, for a clone.
    void CopyTree(const PrivPartition_t& other);

    void FormatForFiles(const std::vector<std::uint64_t>& fileSizes) override;
    void Format(std::uint16_t rootBlocks) override;
    void FormatDefault() override;
    Directory_t GetRootDirectory() override;
    std::uint64_t GetFreeBytes() const override;
    std::uint64_t GetUsedBytes() const override;
    std::wstring GetDescription() const override { return bootRecord_.description; }
    std::uint32_t GetBlockSize() const override { return bootRecord_.GetBlockSize(); }
    std::uint16_t GetBlockCount() const override { return bootRecord_.blockCount; }

    const BootRecord_t& GetBootRecord() const { return bootRecord_; }
    const PartitionDescriptor_t& GetDescriptor() const { return descriptor_; }
    Cache_t& GetCache() { return cache_; }
    bool IsFormatted() const { return root_ != nullptr; }

    /// The lowest free block, now used. Throws `DiskFull_t`.
    std::uint16_t AllocateBlock();

    /// Throws `BadImageHeader_t` beyond the partition, `BadStream_t` for a block that is used already.
    void MarkUsed(std::uint16_t block);

    /// Asserts that the block is used; fills it with 0xFF.
    void FreeBlock(std::uint16_t block);

    /// The free blocks at the end, which the partition gives up. Returns the new block count. A free block before a
    /// used one stays: counting it would cut the last file's blocks off the partition.
    std::uint16_t DropFreeEnd();

    /// Writes the changed directories into their files.
    void WriteDirectories();

    /// Rewrites the boot sector of a later partition into its block 0.
    void WriteBootSector();

private:
    void FormatWith(std::uint16_t rootBlocks, bool readOnly);
    void ResetFreeMap();

    Disk_t* disk_;
    PartitionDescriptor_t descriptor_;
    BootRecord_t bootRecord_;
    Cache_t cache_;
    std::unique_ptr<FileBuffer_t> rootFile_;
    std::unique_ptr<DirectoryImpl_t> root_;

    /// One flag a block, true when free; empty until formatted or read.
    std::vector<bool> free_;
    std::uint32_t freeCount_ = 0;

    /// No block below this one is free.
    std::uint32_t lowestFree_ = 0;
};

} // namespace dsk
