#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace fit {

/// How the elements of a field are stored. Bits 0 to 4 choose the type; bit 7 marks a type that has a byte order.
/// In the types that end in "z", zero is the invalid value.
enum class BaseType_t : std::uint8_t {
    Enum = 0x00,
    Sint8 = 0x01,
    Uint8 = 0x02,
    Sint16 = 0x83,
    Uint16 = 0x84,
    Sint32 = 0x85,
    Uint32 = 0x86,
    String = 0x07,
    Float32 = 0x88,
    Float64 = 0x89,
    Uint8z = 0x0A,
    Uint16z = 0x8B,
    Uint32z = 0x8C,
    Byte = 0x0D,
};

struct BaseTypeTraits_t {
    std::uint8_t size;
    std::uint64_t invalidBits; ///< What an element holds when the writer had no value for it.
};

inline constexpr std::array<BaseTypeTraits_t, 14> BaseTypeTraits{{
    {1, 0xFF},               // Enum
    {1, 0x7F},               // Sint8
    {1, 0xFF},               // Uint8
    {2, 0x7FFF},             // Sint16
    {2, 0xFFFF},             // Uint16
    {4, 0x7FFFFFFF},         // Sint32
    {4, 0xFFFFFFFF},         // Uint32
    {1, 0},                  // String
    {4, 0xFFFFFFFF},         // Float32
    {8, 0xFFFFFFFFFFFFFFFF}, // Float64
    {1, 0},                  // Uint8z
    {2, 0},                  // Uint16z
    {4, 0},                  // Uint32z
    {1, 0xFF},               // Byte
}};

constexpr std::size_t GetTraitsIndex(BaseType_t type)
{
    return static_cast<std::size_t>(type) & 0x1F;
}

/// False for a code, as a file may hold one, that names none of the types above.
constexpr bool IsKnown(BaseType_t type)
{
    return GetTraitsIndex(type) < BaseTypeTraits.size();
}

/// The type must be known.
constexpr BaseTypeTraits_t GetTraits(BaseType_t type)
{
    return BaseTypeTraits.at(GetTraitsIndex(type));
}

constexpr bool HasByteOrder(BaseType_t type)
{
    return IsKnown(type) && (static_cast<unsigned>(type) & 0x80) != 0;
}

} // namespace fit
