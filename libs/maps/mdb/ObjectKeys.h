#pragma once

#include "mdb/WorkArea.h"

#include <array>
#include <cstdint>

// Object keys: a compact 16-byte key that names an object found by a nearest search again, built from the
// object's kind and the record that the search filled for it.
//
// The found-object record is ours: 48 little-endian bytes whose fields lie where each kind's key reads them (see
// `MDB_found_object_type`). The nearest searches fill it through the `Set...` helpers below.

/// The key: identifier, flags, kind, three bytes and two 16-bit values. For kind 1 the kind byte holds the
/// address's first byte instead, and the last four bytes are one 32-bit part.
struct MDB_object_key_type {
    std::uint32_t identifier = 0;
    std::uint32_t flags = 0;
    std::uint8_t kind = 0;
    std::array<std::uint8_t, 3> bytes{};
    std::array<std::uint16_t, 2> values{};

    friend bool operator==(const MDB_object_key_type&, const MDB_object_key_type&) = default;
};
static_assert(sizeof(MDB_object_key_type) == 16);

/// What a nearest search found, as a key is made from it. Offsets by kind:
/// - all: identifier (the map id) at 0.
/// - points (5, 8, 18, 20, 32), 12, 14: flags (the object's index) at 4.
/// - 1 (an address on a line): flags (the road link) at 4, the side in byte 16 (5 bits), the number format in bits
///   0-1 and the flag bits 29-31 in bits 2-4 of byte 17, byte 18 the number's high nibble, byte 19 the record's last
///   byte, 16-bit field at 20 (the stretch), 28-bit field at 24 (the house number).
/// - 3, 13, 15, 30: latitude at 4, longitude at 8 (bytes 7 and 11 are their high bytes), flags (the object's index
///   or line handle) at 12, byte 20 (kinds 15 and 30: its low 4 bits go into the key).
/// - 31, 33: flags (second field) at 4, number at 8 (16 bits), option bytes at 12 to 15, class byte at 16, form
///   byte at 17 (non-zero for the second form), coordinate at 20.
/// - 43: flags at 4, 16-bit fields at 8 and 16, bytes 10, 12, 13, 14 and 18.
/// - 44: second field at 4, 16-bit field at 10, 32-bit field at 16, byte 20, coordinates at 24 and 28.
/// - 45: flags at 4, byte 8, field at 12, byte 16.
struct MDB_found_object_type {
    std::array<std::uint8_t, 48> bytes{};
    /// 0: a plain map, whose current level goes into keys of kinds 15 and 30. Non-zero when either special
    /// subfile handle of the map is open.
    bool specialMap = false;
    std::uint8_t levelBits = 0;

    std::uint8_t Byte(std::size_t offset) const { return bytes[offset]; }
    std::uint16_t Word(std::size_t offset) const;
    std::uint32_t Long(std::size_t offset) const;
    void SetByte(std::size_t offset, std::uint8_t value) { bytes[offset] = value; }
    void SetWord(std::size_t offset, std::uint16_t value);
    void SetLong(std::size_t offset, std::uint32_t value);
};

/// A point, a numbered object of kinds 12 and 14: map id and index.
MDB_found_object_type MDB_found_indexed_object(std::uint32_t mapId, std::uint32_t index);
/// An area at a position, a line's nearest point, an intersection: map id, the position and the index or handle.
MDB_found_object_type MDB_found_placed_object(std::uint32_t mapId, const scposn_type& position, std::uint32_t index,
                                              std::uint8_t detail = 0);
/// An address on a line: map id, road link, side, house number, number format and stretch.
MDB_found_object_type MDB_found_address(std::uint32_t mapId, std::uint32_t roadLink, std::uint8_t side,
                                        std::uint32_t houseNumber, std::uint8_t numberFormat, std::uint16_t stretch);

/// 0, or 1 for a kind that has no key (the key is then identifier 0, flags -1 and kind 0).
MDB_status_type MDB_make_object_key(std::uint8_t kind, MDB_object_key_type* key, const MDB_found_object_type* object);
