#pragma once

#include "dsk/Media.h"
#include "glo/Bytes.h"
#include "glo/NonCopyable.h"

#include <cstdint>
#include <list>
#include <unordered_map>

namespace dsk {

/// The blocks of one partition that are in memory, plain, least recently used first out. A changed block reaches the
/// medium when it leaves the cache or at `Flush`; a failed write throws and keeps the block, still changed.
class Cache_t : glo::NonCopyable_t {
public:
    Cache_t(Media_t& medium, std::uint32_t capacity, std::uint8_t scrambling, std::uint64_t start,
            std::uint16_t blockCount, std::uint8_t blockShift);

    std::uint32_t GetBlockSize() const { return blockSize_; }
    std::uint16_t GetBlockCount() const { return blockCount_; }

    /// The block's bytes, read from the medium when it is not cached; bytes past the end of the medium read as 0xFF.
    const std::uint8_t* Read(std::uint16_t block);

    /// The same, marked changed, for a change in place.
    std::uint8_t* Change(std::uint16_t block);

    /// The block marked changed without reading it, every byte set to `fill`: for a block written whole.
    std::uint8_t* Replace(std::uint16_t block, std::uint8_t fill);

    /// Writes every changed block, runs of neighbours at once.
    void Flush();
    bool HasChanges() const;

    /// Forgets the blocks from `blockCount` on, changed or not, and makes it the new count.
    void Truncate(std::uint16_t blockCount);

    /// Forgets everything without writing.
    void Discard();

private:
    struct Block_t {
        std::uint16_t number;
        bool changed = false;
        glo::Bytes_t bytes;
    };
    using List_t = std::list<Block_t>;

    Block_t& Get(std::uint16_t block, bool read, std::uint8_t fill);
    void MakeRoom();
    void WriteRun(std::uint16_t first, std::uint16_t count);
    void WriteAt(std::uint64_t offset, const std::uint8_t* bytes, std::size_t count);

    Media_t* medium_;
    std::uint32_t capacity_;
    std::uint8_t scrambling_;
    std::uint64_t start_;
    std::uint16_t blockCount_;
    std::uint8_t totalShift_;
    std::uint32_t blockSize_;

    /// Most recent first.
    List_t blocks_;
    std::unordered_map<std::uint16_t, List_t::iterator> index_;
    Block_t* last_ = nullptr;
    glo::Bytes_t scratch_;
};

} // namespace dsk
