#include "dsk/Disk.h"

#include "dsk/Errors.h"
#include "dsk/impl/PrivPartition.h"

#include <fmt/xchar.h>

#include <algorithm>

namespace dsk {
namespace {

Sector_t ReadSector(Media_t& medium, std::uint64_t offset)
{
    Sector_t sector{};
    medium.Seek(offset);
    std::uint32_t got = 0;
    while (got < sector.size()) {
        const std::uint32_t part = medium.Read(sector.data() + got, static_cast<std::uint32_t>(sector.size() - got));
        if (part == 0)
            throw BadStream_t{fmt::format(L"Image ends {} bytes into the sector at offset {}", got, offset)};
        got += part;
    }
    return sector;
}

} // namespace

Disk_t::Disk_t(glo::SmartPtr_t<Media_t> medium, std::uint32_t cacheBlocks)
    : medium_(std::move(medium)), cacheBlocks_(cacheBlocks)
{
    glo::Assert(medium_ != nullptr);
    first_ = ParseFirstSector(ReadSector(*medium_, 0));
}

Disk_t::Disk_t(glo::SmartPtr_t<Media_t> medium, std::uint32_t cacheBlocks, const Geometry_t& geometry)
    : medium_(std::move(medium)), cacheBlocks_(cacheBlocks)
{
    glo::Assert(medium_ != nullptr && geometry.sectorsPerTrack != 0 && geometry.heads != 0 && geometry.cylinders != 0);
    first_.header.created = glo::Time_t{};
    first_.header.geometry = geometry;
    first_.bootRecord.heads = geometry.heads;
    first_.bootRecord.sectorsPerTrack = geometry.sectorsPerTrack;
}

Disk_t::Disk_t(const Disk_t& other, glo::SmartPtr_t<Media_t> medium)
    : medium_(std::move(medium)), cacheBlocks_(other.cacheBlocks_), first_(other.first_)
{
    glo::Assert(medium_ != nullptr);
    if (const PrivPartition_t* source = other.partitions_[0].get()) {
        partitions_[0] = std::make_unique<PrivPartition_t>(*this, *medium_, cacheBlocks_, first_.scrambling,
                                                           source->GetDescriptor(), source->GetBootRecord());
        if (source->IsFormatted())
            partitions_[0]->CopyTree(*source);
    }
}

Disk_t::~Disk_t()
{
    try {
        Flush();
    } catch (...) {
        // What can still be written is; a caller who must know has called Flush.
        for (auto& partition : partitions_) {
            try {
                if (partition)
                    partition->GetCache().Flush();
            } catch (...) {
                // Best effort within the best effort: each partition is flushed whatever the others do.
            }
        }
    }
    for (auto partition = partitions_.rbegin(); partition != partitions_.rend(); ++partition)
        partition->reset();
}

Partition_t& Disk_t::CreatePartition(const std::wstring& description, const PartitionSize_t& size, bool written)
{
    const std::uint32_t sectors = size.GetSectors();
    if (GetFreeSectors() < sectors)
        throw DiskFull_t{};
    const std::size_t index = first_.partitions.size();
    glo::Assert(sectors > 0 && index < MaxPartitions && !(index == 0 && sectors == 1));

    const std::uint32_t start =
        index == 0 ? 0 : first_.partitions.back().startSector + first_.partitions.back().sectorCount;
    const PartitionDescriptor_t descriptor{start, sectors};
    BootRecord_t bootRecord;
    bootRecord.description = description;
    bootRecord.heads = first_.header.geometry.heads;
    bootRecord.sectorsPerTrack = first_.header.geometry.sectorsPerTrack;
    bootRecord.blockShift = size.blockShift;
    bootRecord.blockCount = size.blockCount;

    auto partition =
        std::make_unique<PrivPartition_t>(*this, *medium_, cacheBlocks_, first_.scrambling, descriptor, bootRecord);
    first_.partitions.push_back(descriptor);
    first_.header.flags = static_cast<std::uint8_t>(written ? first_.header.flags | 1 : first_.header.flags & ~1);
    if (index == 0)
        first_.bootRecord = bootRecord;
    partitions_[index] = std::move(partition);
    firstChanged_ = true;

    // Block 0 begins with the first sector or the boot sector; the rest of it is zero.
    std::uint8_t* block = partitions_[index]->GetCache().Replace(0, 0);
    if (index == 0) {
        WriteFirstSector();
    } else {
        const Sector_t sector = BuildBootSector(bootRecord);
        std::copy(sector.begin(), sector.end(), block);
    }
    return *partitions_[index];
}

Partition_t& Disk_t::GetPartition(std::size_t index)
{
    return OpenPartition(index);
}

PrivPartition_t& Disk_t::OpenPartition(std::size_t index)
{
    glo::Assert(index < first_.partitions.size());
    if (!partitions_[index]) {
        const PartitionDescriptor_t& descriptor = first_.partitions[index];
        BootRecord_t bootRecord = first_.bootRecord;
        if (index > 0) {
            Sector_t sector = ReadSector(*medium_, std::uint64_t{descriptor.startSector} * SectorSize);
            for (std::uint8_t& byte : sector)
                byte ^= first_.scrambling;
            bootRecord = ParseBootRecord(sector, first_.header.geometry);
        }
        auto partition =
            std::make_unique<PrivPartition_t>(*this, *medium_, cacheBlocks_, first_.scrambling, descriptor, bootRecord);
        partition->ReadRoot();
        partitions_[index] = std::move(partition);
    }
    return *partitions_[index];
}

std::size_t Disk_t::GetPartitionCount() const
{
    return first_.partitions.size();
}

std::uint32_t Disk_t::GetFreeSectors() const
{
    std::uint64_t used = 0;
    for (const PartitionDescriptor_t& partition : first_.partitions)
        used += partition.sectorCount;
    // Another writer's geometry may hold more sectors than a partition table can name (below 2^23), or even more
    // than 32 bits count: only the sectors that a table can name are free, or a partition appended there could not
    // be read back.
    const auto& geometry = first_.header.geometry;
    const std::uint64_t all = std::min<std::uint64_t>(
        std::uint64_t{geometry.sectorsPerTrack} * geometry.heads * geometry.cylinders, MaxImageSectors);
    // The partitions of a damaged table may claim more than the geometry holds: then nothing is free, rather than
    // a count that wrapped round to almost the whole 32 bits.
    return used >= all ? 0 : static_cast<std::uint32_t>(all - used);
}

void Disk_t::ShrinkLastPartition()
{
    // An image without partitions has no free block to give back either.
    if (first_.partitions.empty())
        throw DiskFull_t{};
    const std::size_t index = first_.partitions.size() - 1;
    PrivPartition_t& partition = OpenPartition(index);
    partition.DropFreeEnd();
    first_.partitions[index] = partition.GetDescriptor();
    if (index == 0)
        first_.bootRecord = partition.GetBootRecord();
    else
        partition.WriteBootSector();
    firstChanged_ = true;
}

bool Disk_t::IsPreprogrammed() const
{
    return (first_.header.flags & 1) == 0;
}

std::wstring Disk_t::GetMediumName() const
{
    glo::Assert(medium_ != nullptr);
    return medium_->GetName();
}

void Disk_t::WriteFirstSector()
{
    if (PrivPartition_t* first = partitions_[0].get()) {
        // Block 0 of partition 0 holds the first sector: writing it there keeps the two from overwriting each other.
        FirstImageSector_t plain = first_;
        plain.scrambling = 0;
        const Sector_t sector = BuildFirstSector(plain);
        std::copy(sector.begin(), sector.end(), first->GetCache().Change(0));
    } else {
        const Sector_t sector = BuildFirstSector(first_);
        medium_->Seek(0);
        medium_->Write(sector.data(), static_cast<std::uint32_t>(sector.size()));
    }
    firstChanged_ = false;
}

void Disk_t::Flush()
{
    for (auto& partition : partitions_) {
        if (partition)
            partition->WriteDirectories();
    }
    // Only creating or shrinking a partition changes the first sector. It goes out again with any block still
    // waiting; once every changed block has reached the medium on eviction and the sector itself did not change,
    // the medium holds it as it is and it is not written again.
    bool changed = firstChanged_;
    for (const auto& partition : partitions_)
        changed = changed || (partition && partition->GetCache().HasChanges());
    if (!changed)
        return;
    WriteFirstSector();
    for (auto& partition : partitions_) {
        if (partition)
            partition->GetCache().Flush();
    }
    medium_->Flush();
}

} // namespace dsk
