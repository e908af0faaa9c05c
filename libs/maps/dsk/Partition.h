#pragma once

#include "dsk/Directory.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dsk {

/// One partition of a `Disk_t`, which owns it. Formatting drops what the partition held.
class Partition_t {
public:
    virtual ~Partition_t() = default;

    /// A root directory sized for these files, read-only. Throws `DiskFull_t` when it does not fit a 16-bit count.
    virtual void FormatForFiles(const std::vector<std::uint64_t>& fileSizes) = 0;

    /// A root directory of so many blocks (at least 1), read-only.
    virtual void Format(std::uint16_t rootBlocks) = 0;

    /// A root directory of the default size, not read-only.
    virtual void FormatDefault() = 0;

    /// Asserts that the partition has been formatted or opened.
    virtual Directory_t GetRootDirectory() = 0;

    virtual std::uint64_t GetFreeBytes() const = 0;
    virtual std::uint64_t GetUsedBytes() const = 0;
    virtual std::wstring GetDescription() const = 0;

    virtual std::uint32_t GetBlockSize() const = 0;
    virtual std::uint16_t GetBlockCount() const = 0;
};

} // namespace dsk
