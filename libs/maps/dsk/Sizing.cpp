/*
 * Turns byte counts into the sector, block and record counts of images and partitions. `TryParams`
 * does the trial for one block shift, and both `ForExponent` and `ForFiles` rest on it: the first
 * turns an absent result into `DiskFull_t`, the second compares shifts by the sectors they need.
 * Its sums run in 64 bits and are checked against their limits before they are narrowed.
 */
#include "dsk/Sizing.h"

#include "dsk/Errors.h"
#include "glo/Exception.h"
#include "glo/Optional.h"

#include <fmt/xchar.h>

#include <bit>

namespace dsk {
namespace {

constexpr std::uint16_t MaxCylinders = 1024;
constexpr std::uint8_t MaxSectorsPerTrack = 32;
constexpr std::uint16_t MaxHeads = 256;

void StepUp(Geometry_t& geometry)
{
    if (geometry.cylinders < MaxCylinders) {
        ++geometry.cylinders;
    } else if (geometry.sectorsPerTrack < MaxSectorsPerTrack) {
        geometry.sectorsPerTrack *= 2;
        // Half the cylinders at twice the track would hold the same as before, so the next larger
        // size starts one above half: 1 x 1 x 1024 is 1024 sectors, 2 x 1 x 513 is 1026.
        geometry.cylinders = MaxCylinders / 2 + 1;
    } else if (geometry.heads < MaxHeads) {
        geometry.heads *= 2;
        geometry.cylinders = MaxCylinders / 2 + 1;
    } else {
        throw glo::OutOfRange_t{
            fmt::format(L"No geometry holds more than {} cylinders, {} sectors per track and {} heads", MaxCylinders,
                        MaxSectorsPerTrack, MaxHeads)};
    }
}

void StepDown(Geometry_t& geometry)
{
    if (geometry.cylinders >= 2) {
        --geometry.cylinders;
    } else if (geometry.sectorsPerTrack >= 2) {
        geometry.sectorsPerTrack /= 2;
        geometry.cylinders = MaxCylinders;
    } else if (geometry.heads >= 2) {
        geometry.heads /= 2;
        geometry.cylinders = MaxCylinders;
    } else {
        throw glo::OutOfRange_t{L"No geometry holds less than one sector"};
    }
}

constexpr std::uint64_t CeilDivide(std::uint64_t a, std::uint64_t b)
{
    return (a + b - 1) / b;
}

std::uint64_t SectorsOf(std::uint64_t bytes)
{
    return CeilDivide(bytes, SectorSize);
}

/// The parameters, or absent when a count passes its field.
glo::Optional_t<PartitionParams_t> TryParams(const std::vector<std::uint64_t>& fileSizes, std::uint8_t blockShift)
{
    const std::uint64_t sectorsPerBlock = std::uint64_t{1} << blockShift;
    std::uint64_t fileBlocks = 0;
    std::uint64_t records = 0;
    for (const std::uint64_t size : fileSizes) {
        const std::uint64_t blocks = CeilDivide(SectorsOf(size), sectorsPerBlock);
        if (blocks > MaxFileBlocks)
            return {};
        fileBlocks += blocks;
        records += RecordsForBlocks(static_cast<std::uint32_t>(blocks));
    }
    // The root's own records depend on its size, which depends on them: iterate to the fixed point, which is
    // reached in a few rounds since each record covers 240 blocks.
    std::uint64_t rootBlocks = CeilDivide(DirectoryStartSector + records, sectorsPerBlock);
    for (;;) {
        if (rootBlocks > MaxBlocks)
            return {};
        // One file of 100000 bytes at shift 0 takes 196 blocks and 1 record. The root starts at 8
        // + 1 = 9 blocks, a record for itself makes 10, and 10 gives 10 again, so the total is
        // 206.
        const std::uint64_t next =
            CeilDivide(DirectoryStartSector + records + CeilDivide(rootBlocks, BlocksPerRecord), sectorsPerBlock);
        if (next == rootBlocks)
            break;
        rootBlocks = next;
    }
    const std::uint64_t total = fileBlocks + rootBlocks;
    if (total > MaxBlocks)
        return {};
    return PartitionParams_t{static_cast<std::uint16_t>(total), static_cast<std::uint16_t>(rootBlocks), blockShift};
}

} // namespace

Geometry_t MakeGeometry(std::uint64_t imageBytes)
{
    if (imageBytes < SectorSize)
        throw glo::OutOfRange_t{
            fmt::format(L"An image of {} bytes holds no sector of {} bytes", imageBytes, SectorSize)};
    const std::uint64_t sectors = imageBytes / SectorSize;
    Geometry_t geometry;
    while (geometry.GetSectors() < sectors)
        StepUp(geometry);
    // The last step up may overshoot, and a single step back returns to the size before it: 1025
    // sectors stop at 2 x 513 = 1026 and fall back to 2 x 512 = 1024.
    if (sectors < geometry.GetSectors())
        StepDown(geometry);
    return geometry;
}

PartitionSize_t PartitionSize_t::FromSectors(std::uint32_t freeSectors)
{
    std::uint8_t shift = 0;
    // 70000 free sectors become 35000 blocks at shift 1. Sectors that do not fill a block are left
    // out: 131071 give 65535 blocks of 2 and leave one over.
    while ((freeSectors >> shift) > MaxBlocks)
        ++shift;
    return {static_cast<std::uint16_t>(freeSectors >> shift), shift};
}

std::uint32_t BlocksForFile(std::uint64_t bytes, std::uint8_t blockShift)
{
    const std::uint64_t blocks = CeilDivide(SectorsOf(bytes), std::uint64_t{1} << blockShift);
    if (blocks > MaxFileBlocks)
        throw DiskFull_t{};
    return static_cast<std::uint32_t>(blocks);
}

std::uint32_t RecordsForBlocks(std::uint32_t blocks)
{
    // An empty file still needs the record that carries its name and size; 240 blocks take 1
    // record, 241 take 2.
    return blocks == 0 ? 1 : static_cast<std::uint32_t>(CeilDivide(blocks, BlocksPerRecord));
}

PartitionParams_t PartitionParams_t::ForExponent(const std::vector<std::uint64_t>& fileSizes, std::uint8_t blockShift)
{
    if (auto params = TryParams(fileSizes, blockShift))
        return *params;
    throw DiskFull_t{};
}

PartitionParams_t PartitionParamsForBlockSize(const std::vector<std::uint64_t>& fileSizes, std::uint32_t blockSize)
{
    glo::Assert(blockSize >= SectorSize && std::has_single_bit(blockSize));
    return PartitionParams_t::ForExponent(fileSizes,
                                          static_cast<std::uint8_t>(std::countr_zero(blockSize / SectorSize)));
}

PartitionParams_t PartitionParams_t::ForFiles(const std::vector<std::uint64_t>& fileSizes)
{
    std::uint64_t sectors = 0;
    for (const std::uint64_t size : fileSizes)
        sectors += SectorsOf(size);
    std::uint8_t smallest = 0;
    // Below this shift the data alone passes 65535 blocks, so no smaller one is worth a trial.
    while (CeilDivide(sectors, std::uint64_t{1} << smallest) > MaxBlocks)
        ++smallest;
    // With 3 files, 8388608 / 4 = 2097152 gives shift 21, at which one block for each file and one
    // for the root fill the largest image.
    const std::uint64_t perFile = MaxImageSectors / (fileSizes.size() + 1);
    const auto largest = static_cast<std::uint8_t>(perFile == 0 ? 0 : std::bit_width(perFile) - 1);

    // Larger blocks never raise the block count, so when the largest shift fails the smaller ones
    // would too.
    auto best = TryParams(fileSizes, largest);
    if (!best)
        throw DiskFull_t{};
    for (std::uint8_t shift = smallest; shift < largest; ++shift) {
        const auto params = TryParams(fileSizes, shift);
        // On equal sectors the shift found earlier stands: a single file of 100000 bytes needs 206
        // sectors at shift 0 and at shift 1, and shift 0 is kept.
        if (params && params->GetSectors() < best->GetSectors())
            best = params;
    }
    if (best->GetSectors() > MaxImageSectors)
        throw ExceededMaxDiskSize_t{};
    return *best;
}

std::uint16_t DefaultRootBlocks(std::uint16_t blockCount, std::uint8_t blockShift)
{
    // A partition of no blocks gets no root, as the loop below would find once it reached 0 sectors; the share of
    // the partition is not taken of a count of 0.
    if (blockCount == 0)
        return 0;
    const std::uint64_t sectorsPerBlock = std::uint64_t{1} << blockShift;
    constexpr std::uint64_t DefaultRootSectors = 240;
    constexpr double MostOfPartition = 0.1;
    for (std::uint64_t sectors = DefaultRootSectors;; --sectors) {
        // 1000 blocks at shift 0 get a root of 100, a tenth. With fewer than 10 blocks even one is
        // more than a tenth, so the result falls to 0.
        const std::uint64_t blocks = CeilDivide(sectors, sectorsPerBlock);
        if (static_cast<double>(blocks) / blockCount <= MostOfPartition || sectors == 0)
            return static_cast<std::uint16_t>(blocks);
    }
}

} // namespace dsk
