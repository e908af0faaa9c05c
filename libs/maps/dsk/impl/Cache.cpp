/*
 * Holds blocks in a list ordered by use, with `index_` to find them by number and `last_` as a
 * shortcut to the front one. `Read`, `Change` and `Replace` get their block from `Get`, which on a
 * miss calls `MakeRoom` before it loads. Eviction and `Flush` both write through `WriteRun`, which
 * scrambles a copy, while `Get` undoes the scrambling, so cached bytes are plain. Destroying the
 * cache writes nothing, so changes need a `Flush` first. A pointer handed out holds only while its
 * block stays cached.
 */
#include "dsk/impl/Cache.h"

#include "glo/Assert.h"
#include "glo/fil/FileError.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace dsk {
namespace {

/// The most bytes that one write of neighbouring blocks carries.
constexpr std::uint64_t MaxRunBytes = 1 << 20;

constexpr std::uint8_t Unwritten = 0xFF;

} // namespace

// A capacity of at least 1 keeps `MakeRoom` from looking for an oldest block in an empty list.
// Block shift 3 gives a total shift of 12 and blocks of 4096 bytes.
Cache_t::Cache_t(Media_t& medium, std::uint32_t capacity, std::uint8_t scrambling, std::uint64_t start,
                 std::uint16_t blockCount, std::uint8_t blockShift)
    : medium_(&medium),
      capacity_(std::max<std::uint32_t>(capacity, 1)),
      scrambling_(scrambling),
      start_(start),
      blockCount_(blockCount),
      totalShift_(static_cast<std::uint8_t>(9 + blockShift)),
      blockSize_(std::uint32_t{1} << totalShift_)
{
}

const std::uint8_t* Cache_t::Read(std::uint16_t block)
{
    // `last_` is either null or the front of the list, so a hit here needs no reordering.
    if (last_ && last_->number == block)
        return last_->bytes.data();
    return Get(block, true, 0).bytes.data();
}

std::uint8_t* Cache_t::Change(std::uint16_t block)
{
    // Refused before the block is marked, since a changed block has to be written before it can be
    // evicted.
    if (medium_->IsReadOnly())
        throw fil::BadFile_t{L""};
    Block_t& cached = last_ && last_->number == block ? *last_ : Get(block, true, 0);
    cached.changed = true;
    return cached.bytes.data();
}

std::uint8_t* Cache_t::Replace(std::uint16_t block, std::uint8_t fill)
{
    if (medium_->IsReadOnly())
        throw fil::BadFile_t{L""};
    Block_t& cached = Get(block, false, fill);
    // A block that was cached already still holds its old bytes; `Get` fills just a fresh one.
    std::memset(cached.bytes.data(), fill, blockSize_);
    cached.changed = true;
    return cached.bytes.data();
}

Cache_t::Block_t& Cache_t::Get(std::uint16_t block, bool read, std::uint8_t fill)
{
    glo::Assert(block < blockCount_);
    if (const auto found = index_.find(block); found != index_.end()) {
        // Splicing relinks the node without moving it, so the iterators in `index_` and pointers
        // to its bytes stay valid.
        blocks_.splice(blocks_.begin(), blocks_, found->second);
        last_ = &blocks_.front();
        return *last_;
    }
    // Room is made and the medium read before the new block is listed, so a failure in either
    // leaves no half-read block behind.
    MakeRoom();
    Block_t fresh{block, false, glo::Bytes_t(blockSize_, read ? Unwritten : fill)};
    if (read) {
        const std::uint64_t offset = start_ + (std::uint64_t{block} << totalShift_);
        if (offset < medium_->GetSize()) {
            medium_->Seek(offset);
            std::uint32_t got = 0;
            while (got < blockSize_) {
                const std::uint32_t part = medium_->Read(fresh.bytes.data() + got, blockSize_ - got);
                if (part == 0)
                    break;
                got += part;
            }
            // Only bytes that came from the medium are unscrambled; the rest of the block keeps
            // its 0xFF.
            if (scrambling_ != 0) {
                for (std::uint32_t i = 0; i < got; ++i)
                    fresh.bytes[i] ^= scrambling_;
            }
        }
    }
    blocks_.push_front(std::move(fresh));
    index_[block] = blocks_.begin();
    last_ = &blocks_.front();
    return *last_;
}

void Cache_t::MakeRoom()
{
    while (blocks_.size() >= capacity_) {
        Block_t& oldest = blocks_.back();
        if (oldest.changed) {
            // Its changed followers go along, so that a file written in order reaches the medium in long writes.
            std::uint32_t count = 1;
            // With blocks of 4096 bytes a run ends at 256 blocks. The followers stay cached and
            // merely lose their changed mark.
            while (oldest.number + count < blockCount_ && (std::uint64_t{count} + 1) * blockSize_ <= MaxRunBytes) {
                const auto next = index_.find(static_cast<std::uint16_t>(oldest.number + count));
                if (next == index_.end() || !next->second->changed)
                    break;
                ++count;
            }
            WriteRun(oldest.number, static_cast<std::uint16_t>(count));
        }
        if (last_ == &oldest)
            last_ = nullptr;
        index_.erase(oldest.number);
        blocks_.pop_back();
    }
}

void Cache_t::WriteRun(std::uint16_t first, std::uint16_t count)
{
    scratch_.resize(std::size_t{count} * blockSize_);
    for (std::uint16_t i = 0; i < count; ++i) {
        const Block_t& block = *index_.at(static_cast<std::uint16_t>(first + i));
        std::memcpy(scratch_.data() + std::size_t{i} * blockSize_, block.bytes.data(), blockSize_);
    }
    if (scrambling_ != 0) {
        for (std::uint8_t& byte : scratch_)
            byte ^= scrambling_;
    }
    WriteAt(start_ + (std::uint64_t{first} << totalShift_), scratch_.data(), scratch_.size());
    // Cleared only after the write has returned, so that a throw leaves the whole run marked for
    // another attempt.
    for (std::uint16_t i = 0; i < count; ++i)
        index_.at(static_cast<std::uint16_t>(first + i))->changed = false;
}

void Cache_t::WriteAt(std::uint64_t offset, const std::uint8_t* bytes, std::size_t count)
{
    const std::uint64_t size = medium_->GetSize();
    if (size < offset) {
        // The gap up to the block reads as never written.
        medium_->Seek(size);
        // From size 1000 to offset 4096 the gap is 3096 bytes. Writing it leaves the position at
        // the block, so this branch needs no second seek.
        const glo::Bytes_t gap(static_cast<std::size_t>(std::min<std::uint64_t>(offset - size, MaxRunBytes)),
                               Unwritten);
        for (std::uint64_t left = offset - size; left > 0;) {
            const auto part = static_cast<std::uint32_t>(std::min<std::uint64_t>(left, gap.size()));
            medium_->Write(gap.data(), part);
            left -= part;
        }
    } else {
        medium_->Seek(offset);
    }
    medium_->Write(bytes, static_cast<std::uint32_t>(count));
}

// Changed blocks go out in block order, neighbours in one write, rather than from the least recently used: each
// block lands at its own offset either way, so the medium ends up the same, and a growing medium is extended once
// instead of being filled with unwritten bytes that a lower block then overwrites.
void Cache_t::Flush()
{
    std::vector<std::uint16_t> changed;
    for (const Block_t& block : blocks_) {
        if (block.changed)
            changed.push_back(block.number);
    }
    std::sort(changed.begin(), changed.end());
    for (std::size_t i = 0; i < changed.size();) {
        std::size_t end = i + 1;
        // Changed blocks 3, 4, 5 and 9 go out as 3 to 5 and then 9. If a run throws, the runs
        // before it are done and the rest stay changed.
        while (end < changed.size() && changed[end] == changed[end - 1] + 1 &&
               (end - i + 1) * std::uint64_t{blockSize_} <= MaxRunBytes)
            ++end;
        WriteRun(changed[i], static_cast<std::uint16_t>(end - i));
        i = end;
    }
}

bool Cache_t::HasChanges() const
{
    return std::any_of(blocks_.begin(), blocks_.end(), [](const Block_t& block) { return block.changed; });
}

void Cache_t::Truncate(std::uint16_t blockCount)
{
    for (auto block = blocks_.begin(); block != blocks_.end();) {
        if (block->number >= blockCount) {
            // Without this `last_` would point at a freed block, which `Read` and `Change` look at
            // first.
            if (last_ == &*block)
                last_ = nullptr;
            index_.erase(block->number);
            block = blocks_.erase(block);
        } else {
            ++block;
        }
    }
    blockCount_ = blockCount;
}

void Cache_t::Discard()
{
    blocks_.clear();
    index_.clear();
    last_ = nullptr;
}

} // namespace dsk
