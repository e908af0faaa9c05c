#pragma once

// What a card in a programmer is: the codes that identify its flash chips, and the geometry that the codes stand
// for. The table of known cards is built into the program and never changes.

#include "glo/Optional.h"

#include <cstdint>

namespace usb {

/// The identification that the programmer reports, byte for byte.
struct CardId_t {
    std::uint8_t manufacturer = 0;
    std::uint8_t device = 0;
    /// The number of flash chips on the card.
    std::uint8_t chips = 0;
    /// 0 when the slot is empty.
    std::uint8_t present = 0;
};

/// One card type. Sizes are powers of two, given as their logarithms.
struct CardGeometry_t {
    /// Of one chip, in bytes.
    std::uint16_t devSize = 0;
    /// Of the erase block.
    std::uint8_t blockSize = 0;
    /// Of the data of one page; 0 for the NOR cards, whose pages are single bytes.
    std::uint8_t pageSize = 0;
    /// Bytes of spare area after each page: 0, 8, 16 or 64.
    std::uint8_t spareSize = 0;
    /// Address bytes the chip takes in an erase command, and in a read or program command.
    std::uint8_t eraseBytes = 0;
    std::uint8_t readWriteBytes = 0;
    /// The default read mode; 0 sets the top bit of the page size in a read request.
    std::uint8_t readMode = 0;
    /// Where the bad-block table lies inside its block, and its length, in bytes.
    std::uint32_t bbtOffset = 0;
    std::uint32_t bbtLength = 0;

    std::uint64_t GetChipBytes() const { return std::uint64_t{1} << devSize; }
    std::uint32_t GetBlockBytes() const { return std::uint32_t{1} << blockSize; }
    std::uint32_t GetPageBytes() const { return std::uint32_t{1} << pageSize; }
    std::uint32_t GetStride() const { return GetPageBytes() + spareSize; }

    bool operator==(const CardGeometry_t&) const = default;
};

/// The entry for exactly this manufacturer and device, else the entry for any manufacturer and this device, else
/// nothing.
glo::Optional_t<CardGeometry_t> FindCardGeometry(std::uint8_t manufacturer, std::uint8_t device);

} // namespace usb
