#pragma once

// The table of a card's unusable blocks, which the card keeps inside block 0 at the place its geometry names. The
// record, little-endian:
//
//     0  "XBLKS"     5  checksum: bytes 0 to 7 + 2n add up to 0 modulo 256
//     6  n (u16), at most 160          8  n block numbers (u16), ascending
//     then a trailer code, reserved bytes (kept off the usable size) and a trailer tag (u32), zero when absent
//
// The system never adds a block to a table. It carries the table over whenever block 0 is erased, by parking a
// copy in a spare good block first, and gives a card that has none an empty one.

#include "glo/Optional.h"
#include "usb/CardTypes.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

namespace usb {

class DataCardDevice_t;
class RawCard_t;

/// Where a table was kept while block 0 was erased, and what that block held before. Block 0 means none.
struct ParkedBlock_t {
    std::uint32_t block = 0;
    std::vector<std::uint8_t> contents;
};

class BadBlockTable_t {
public:
    static constexpr std::size_t MaxBadBlocks = 160;
    static constexpr std::size_t MinRecordSize = 14 + 2 * MaxBadBlocks;

    /// Resets the programmer and loads the table of block 0; when there is none, moves the first one found in the
    /// next blocks there, or an empty one.
    BadBlockTable_t(DataCardDevice_t& device, const CardGeometry_t& geometry, RawCard_t& raw);

    /// False when the block holds no valid record.
    bool Load(std::uint32_t block);
    /// Loads the first record of blocks 1 to 40 (to 320 on cards of 2 GB chips).
    bool Search();
    /// Writes the table into block 0, keeping the rest of the block.
    void MoveToBlock0();
    /// Before block 0 is erased: a copy of the table in the first good block after it.
    ParkedBlock_t Park();
    /// Erases block 0 and writes the table back into it, then gives the parking block its contents again. A
    /// parked copy that cannot be read is replaced by the table held here.
    void Restore(const ParkedBlock_t& parked);

    /// Raises `glo::Exception_t` above 160 blocks.
    void Serialise(std::uint8_t* destination, std::size_t length) const;
    /// False for a record without the marker; `BbtCorrupted_t` for a damaged one.
    bool Parse(const std::uint8_t* record, std::size_t length);

    const std::set<std::uint16_t>& GetBadBlocks() const { return badBlocks_; }
    void SetBadBlocks(std::set<std::uint16_t> blocks) { badBlocks_ = std::move(blocks); }
    /// 0 when absent.
    std::uint8_t GetReservedBytes() const { return reservedBytes_.GetOr(0); }

private:
    struct State_t {
        std::set<std::uint16_t> badBlocks;
        glo::Optional_t<std::uint8_t> trailerCode;
        glo::Optional_t<std::uint8_t> reservedBytes;
        glo::Optional_t<std::uint32_t> trailerTag;
    };
    State_t Save() const { return {badBlocks_, trailerCode_, reservedBytes_, trailerTag_}; }
    void Put(State_t state);

    void EraseBlock(std::uint32_t block);
    void WriteInto(std::uint32_t block);

    std::set<std::uint16_t> badBlocks_;
    glo::Optional_t<std::uint8_t> trailerCode_;
    glo::Optional_t<std::uint8_t> reservedBytes_;
    glo::Optional_t<std::uint32_t> trailerTag_;
    DataCardDevice_t& device_;
    const CardGeometry_t& geometry_;
    RawCard_t& raw_;
    std::vector<std::uint8_t> buffer_;
};

} // namespace usb
