#include "mdb/ObjectKeys.h"

#include <cstring>

std::uint16_t MDB_found_object_type::Word(std::size_t offset) const
{
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

std::uint32_t MDB_found_object_type::Long(std::size_t offset) const
{
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

void MDB_found_object_type::SetWord(std::size_t offset, std::uint16_t value)
{
    bytes[offset] = static_cast<std::uint8_t>(value);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void MDB_found_object_type::SetLong(std::size_t offset, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

MDB_found_object_type MDB_found_indexed_object(std::uint32_t mapId, std::uint32_t index)
{
    MDB_found_object_type object;
    object.SetLong(0, mapId);
    object.SetLong(4, index);
    return object;
}

MDB_found_object_type MDB_found_placed_object(std::uint32_t mapId, const scposn_type& position, std::uint32_t index,
                                              std::uint8_t detail)
{
    MDB_found_object_type object;
    object.SetLong(0, mapId);
    object.SetLong(4, static_cast<std::uint32_t>(position.lat));
    object.SetLong(8, static_cast<std::uint32_t>(position.lon));
    object.SetLong(12, index);
    object.SetByte(20, detail);
    return object;
}

MDB_found_object_type MDB_found_address(std::uint32_t mapId, std::uint32_t roadLink, std::uint8_t side,
                                        std::uint32_t houseNumber, std::uint8_t numberFormat, std::uint16_t stretch)
{
    MDB_found_object_type object;
    object.SetLong(0, mapId);
    object.SetLong(4, roadLink);
    object.SetByte(16, static_cast<std::uint8_t>(side & 0x1F));
    object.SetByte(17, static_cast<std::uint8_t>(numberFormat & 3));
    object.SetByte(18, static_cast<std::uint8_t>(houseNumber >> 28));
    object.SetWord(20, stretch);
    object.SetLong(24, houseNumber & 0x0FFFFFFF);
    return object;
}

namespace {

void SetPart(MDB_object_key_type& key, std::uint32_t part)
{
    key.values[0] = static_cast<std::uint16_t>(part);
    key.values[1] = static_cast<std::uint16_t>(part >> 16);
}

/// Kinds 3, 13, 15 and 30: the two coordinates without their low byte, each in a byte and a 16-bit value.
void SetPlaced(MDB_object_key_type& key, const MDB_found_object_type& object)
{
    key.flags = object.Long(12);
    key.bytes[0] = object.Byte(7);
    key.bytes[1] = object.Byte(11);
    key.values[0] = static_cast<std::uint16_t>(object.Long(4) >> 8);
    key.values[1] = static_cast<std::uint16_t>(object.Long(8) >> 8);
}

} // namespace

MDB_status_type MDB_make_object_key(std::uint8_t kind, MDB_object_key_type* key, const MDB_found_object_type* object)
{
    *key = {};
    const auto& o = *object;
    key->identifier = o.Long(0);
    switch (kind) {
    case 1: {
        key->flags = (o.Long(4) & 0x1FFFFFFF) | static_cast<std::uint32_t>(o.Byte(17) >> 2 & 7) << 29;
        // The kind byte holds the address's first byte; the 16-bit value the stretch; the last four bytes the
        // house number with its high nibble.
        key->kind = static_cast<std::uint8_t>((o.Byte(16) & 0x1F) | (o.Byte(17) & 3) << 5 | (o.Byte(19) & 1) << 7);
        const std::uint16_t stretch = o.Word(20);
        key->bytes[1] = static_cast<std::uint8_t>(stretch);
        key->bytes[2] = static_cast<std::uint8_t>(stretch >> 8);
        SetPart(*key, (o.Long(24) & 0x0FFFFFFF) | static_cast<std::uint32_t>(o.Byte(18) & 0xF) << 28);
        return MDB_ok;
    }
    case 3:
    case 13:
        key->kind = kind;
        SetPlaced(*key, o);
        return MDB_ok;
    case 15:
    case 30:
        key->kind = 15;
        SetPlaced(*key, o);
        key->bytes[2] = static_cast<std::uint8_t>((o.Byte(20) & 0xF) | (o.specialMap ? 0 : (o.levelBits & 0xF) << 4));
        return MDB_ok;
    case 5:
    case 8:
    case 12:
    case 14:
    case 18:
    case 20:
    case 32:
        key->flags = o.Long(4);
        key->kind = kind;
        return MDB_ok;
    case 31:
    case 33: {
        const bool secondForm = o.Byte(17) != 0;
        std::uint32_t flags = o.Long(4) & 0x003FFFFF;
        if (kind == 31 && o.Word(8) != 0)
            flags |= std::uint32_t{1} << 22;
        for (unsigned i = 0; i < 4; ++i)
            if (o.Byte(12 + i) != 0)
                flags |= std::uint32_t{1} << (23 + i);
        flags |= static_cast<std::uint32_t>(o.Byte(16) & 0xF) << 28;
        flags |= secondForm ? (std::uint32_t{1} << 31 | std::uint32_t{1} << 29)
                            : (std::uint32_t{1} << 27 | std::uint32_t{1} << 30);
        key->flags = flags;
        key->kind = kind;
        const std::uint32_t coordinate = (o.Long(20) + 128) >> 8;
        key->values[0] = static_cast<std::uint16_t>(coordinate);
        key->bytes[0] = static_cast<std::uint8_t>(coordinate >> 16);
        return MDB_ok;
    }
    case 43:
        key->flags = (o.Long(4) & 0x003FFFFF) | static_cast<std::uint32_t>(o.Byte(12) & 0x1F) << 22 |
                     static_cast<std::uint32_t>(o.Byte(13) & 7) << 27 |
                     static_cast<std::uint32_t>(o.Byte(14) & 1) << 30;
        key->kind = kind;
        key->values[0] = o.Word(8);
        key->values[1] = o.Word(16);
        key->bytes[0] = o.Byte(10);
        key->bytes[1] = o.Byte(18);
        return MDB_ok;
    case 44:
        key->kind = kind;
        key->flags = o.Word(10) | (o.Long(4) & 0xFFFF0000);
        SetPart(*key, o.Long(16));
        key->bytes[0] = o.Byte(20);
        key->bytes[1] = static_cast<std::uint8_t>(o.Long(24) >> 8);
        key->bytes[2] = static_cast<std::uint8_t>(o.Long(28) >> 8);
        return MDB_ok;
    case 45: {
        key->flags = o.Long(4);
        key->kind = kind;
        std::uint8_t byte = o.Byte(8);
        if (byte == 2 || byte == 4)
            byte = static_cast<std::uint8_t>(byte | (o.Byte(16) & 0xF) << 4);
        key->bytes[0] = byte;
        SetPart(*key, o.Long(12));
        return MDB_ok;
    }
    default:
        *key = {};
        key->flags = 0xFFFFFFFF;
        return 1;
    }
}
