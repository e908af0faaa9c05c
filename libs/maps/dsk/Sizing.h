#pragma once

#include <cstdint>
#include <vector>

// The sizes of an image and of its partitions. Sizes in bytes are 64-bit, so that sums of files pass 4 GiB safely.

namespace dsk {

inline constexpr std::uint32_t SectorSize = 512;

/// The largest image: 32 sectors x 256 heads x 1024 cylinders, 4 GiB.
inline constexpr std::uint32_t MaxImageSectors = 1u << 23;

/// A block count is a 16-bit field.
inline constexpr std::uint32_t MaxBlocks = 65535;

/// A directory record lists this many blocks, and its part number is one byte, which bounds a file.
inline constexpr std::uint32_t BlocksPerRecord = 240;
inline constexpr std::uint32_t MaxRecordsPerFile = 256;
inline constexpr std::uint32_t MaxFileBlocks = BlocksPerRecord * MaxRecordsPerFile;

/// The sector of a partition at which the directory records of its root directory begin.
inline constexpr std::uint8_t DirectoryStartSector = 8;

/// Sectors per track, heads, cylinders; all three non-zero.
struct Geometry_t {
    std::uint8_t sectorsPerTrack = 1;
    std::uint16_t heads = 1;
    std::uint16_t cylinders = 1;

    std::uint32_t GetSectors() const { return std::uint32_t{sectorsPerTrack} * heads * cylinders; }
    friend bool operator==(const Geometry_t&, const Geometry_t&) = default;
};

/// The largest geometry of at most size / 512 sectors. Throws `glo::OutOfRange_t` below 512 bytes and above 4 GiB.
Geometry_t MakeGeometry(std::uint64_t imageBytes);

/// The size of a partition to create: blockCount << blockShift sectors.
struct PartitionSize_t {
    std::uint16_t blockCount = 0;
    std::uint8_t blockShift = 0;

    /// The largest partition that fits the free sectors, with the smallest block shift that allows it.
    static PartitionSize_t FromSectors(std::uint32_t freeSectors);

    std::uint32_t GetSectors() const { return std::uint32_t{blockCount} << blockShift; }
    friend bool operator==(const PartitionSize_t&, const PartitionSize_t&) = default;
};

/// A partition sized for a list of files: its block count with the root directory, the root's blocks, the shift.
struct PartitionParams_t {
    std::uint16_t blockCount = 0;
    std::uint16_t rootBlocks = 0;
    std::uint8_t blockShift = 0;

    /// Throws `DiskFull_t` when a count passes its 16-bit field or a file its records.
    static PartitionParams_t ForExponent(const std::vector<std::uint64_t>& fileSizes, std::uint8_t blockShift);
    /// The block shift that needs the fewest sectors. Throws `DiskFull_t` when no shift fits and
    /// `ExceededMaxDiskSize_t` when the best needs more than 4 GiB.
    static PartitionParams_t ForFiles(const std::vector<std::uint64_t>& fileSizes);

    std::uint64_t GetSectors() const { return std::uint64_t{blockCount} << blockShift; }
    friend bool operator==(const PartitionParams_t&, const PartitionParams_t&) = default;
};

/// The blocks of a file at a block shift: 0 for an empty file. Throws `DiskFull_t` for a file that one image file
/// cannot list (more than `MaxFileBlocks`).
std::uint32_t BlocksForFile(std::uint64_t bytes, std::uint8_t blockShift);

/// The records that a file of so many blocks takes in its directory: 1 for none.
std::uint32_t RecordsForBlocks(std::uint32_t blocks);

/// The same for a block size in bytes: 512 times a power of two.
PartitionParams_t PartitionParamsForBlockSize(const std::vector<std::uint64_t>& fileSizes, std::uint32_t blockSize);

/// The root directory blocks of a partition formatted without a list of files; 0 for a very small partition.
std::uint16_t DefaultRootBlocks(std::uint16_t blockCount, std::uint8_t blockShift);

} // namespace dsk
