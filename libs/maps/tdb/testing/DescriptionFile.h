#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Description files written byte by byte, as the tests need them.
namespace tdb::test {

/// Little-endian fields, appended one after the other.
struct Bytes_t {
    std::string bytes;

    template <class T>
    Bytes_t& Put(T value)
    {
        char raw[sizeof value];
        std::memcpy(raw, &value, sizeof value);
        bytes.append(raw, sizeof value);
        return *this;
    }
    Bytes_t& U8(std::uint8_t value) { return Put(value); }
    Bytes_t& U16(std::uint16_t value) { return Put(value); }
    Bytes_t& U32(std::uint32_t value) { return Put(value); }
    Bytes_t& I32(std::int32_t value) { return Put(value); }
    Bytes_t& Text(std::string_view text)
    {
        bytes.append(text);
        bytes.push_back('\0');
        return *this;
    }
};

/// Type, 16-bit length, body.
inline std::string Record(char type, const Bytes_t& body)
{
    Bytes_t record;
    record.bytes.push_back(type);
    record.U16(static_cast<std::uint16_t>(body.bytes.size()));
    return record.bytes + body.bytes;
}

constexpr std::int32_t Semicircles(double degrees)
{
    return static_cast<std::int32_t>(degrees * (2147483648.0 / 180.0));
}

/// A product header with the groups up to the code page: no stated bounds.
inline std::string Header(std::uint32_t id, std::string_view name, std::uint16_t formatVersion = 400,
                          std::uint32_t codePage = 1252)
{
    Bytes_t body;
    body.U32(id).U16(formatVersion).Text(name);
    body.U16(310).Text("Family");                       // group A
    body.U8(0).U8(32).U8(1).U8(1).U8(1).U8(0).U32(0);   // group B
    body.U8(0);                                         // group C
    body.U8(0).U8(0).U8(0).I32(0).I32(0).I32(0).I32(0); // group D
    body.U32(codePage);                                 // group E
    return Record('P', body);
}

/// A leaf without file names.
inline std::string Leaf(std::uint32_t id, std::uint32_t parent, double north, double east, double south, double west)
{
    Bytes_t body;
    body.U32(id).U32(parent).I32(Semicircles(north)).I32(Semicircles(east)).I32(Semicircles(south));
    body.I32(Semicircles(west)).Text("Leaf").U16(7).U16(1).U32(1000).U8(3);
    return Record('L', body);
}

inline std::string Composite(std::uint32_t id, std::uint32_t parent = 0)
{
    Bytes_t body;
    body.U32(id).U32(parent).I32(0).I32(0).I32(0).I32(0).Text("Group");
    return Record('B', body);
}

} // namespace tdb::test
