#pragma once

#include "dsk/Image.h"
#include "dsk/Media.h"
#include "dsk/Partition.h"
#include "glo/NonCopyable.h"
#include "glo/RefCounter.h"
#include "glo/SmartPtr.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// An image on a medium, with up to four partitions, each with its root directory and a cache of blocks.
//
// Ownership: the disk owns its partitions, a partition its directories and file buffers. A `File_t` holds a
// reference to its disk, so the disk lives while a file of it does: make a disk with `glo::MakeSmart`, never on the
// stack. Changes stay in the caches until `Flush`, which
// every writer calls before it reports success; the destructor flushes too, but keeps quiet about failures.
//
// An image read from a medium is outside input: whatever its bytes say, opening and walking it ends, and what breaks
// the format throws `BadStream_t` or `BadImageHeader_t`. Used by one thread at a time; give each reading thread its
// own clone.

namespace dsk {

class PrivPartition_t;

class Disk_t : public glo::RefCounter_t, glo::NonCopyable_t {
public:
    /// Opens the image on the medium: reads and checks its first sector. Partitions open on first use.
    Disk_t(glo::SmartPtr_t<Media_t> medium, std::uint32_t cacheBlocks);

    /// A new image without partitions, which reaches the medium only once a partition is created.
    Disk_t(glo::SmartPtr_t<Media_t> medium, std::uint32_t cacheBlocks, const Geometry_t& geometry);

    /// A copy of an open image over another medium object on the same bytes, for reading on another thread. It must
    /// not outlive `other`.
    Disk_t(const Disk_t& other, glo::SmartPtr_t<Media_t> medium);

    ~Disk_t() override;

    /// Appends an unformatted partition of size.GetSectors() sectors. Throws `DiskFull_t` when fewer are free.
    /// `written` sets the header's flag that the content was written here.
    Partition_t& CreatePartition(const std::wstring& description, const PartitionSize_t& size, bool written = true);

    /// Opens the partition on first use. The index must be below `GetPartitionCount`.
    Partition_t& GetPartition(std::size_t index);
    std::size_t GetPartitionCount() const;

    /// The sectors of the geometry that no partition takes.
    std::uint32_t GetFreeSectors() const;

    /// Gives the free blocks at the end of the last partition back to the image. Throws `DiskFull_t` when there are
    /// none.
    void ShrinkLastPartition();

    /// The content was not written by this system: warn before overwriting it.
    bool IsPreprogrammed() const;

    std::wstring GetMediumName() const;
    const FirstImageSector_t& GetFirstSector() const { return first_; }

    /// Writes the changed directories, the first sector and every changed block to the medium, and flushes it.
    /// Throws what the medium throws, and `RootDirFull_t` for a directory that no longer fits.
    void Flush();

private:
    friend class PrivPartition_t;

    PrivPartition_t& OpenPartition(std::size_t index);
    void WriteFirstSector();

    glo::SmartPtr_t<Media_t> medium_;
    std::uint32_t cacheBlocks_;
    FirstImageSector_t first_;
    std::array<std::unique_ptr<PrivPartition_t>, MaxPartitions> partitions_;

    /// The first sector differs from what the medium holds.
    bool firstChanged_ = false;
};

} // namespace dsk
