/*
 * Writes the FIT format byte by byte for tests. Field values become little-endian bytes, and the
 * builder gathers definition and data records in one buffer. The header settings are kept apart
 * and read only when the file is built, so they may be set at any point before that. Sizes and
 * definitions are not checked against each other, which lets a test make malformed files.
 */
#include "fit/testing/FileBuilder.h"

#include <algorithm>

namespace fit::testing {

namespace {

// Lowest byte first and cut to `size`, which may be at most 8: 0x1234 in two bytes gives 0x34,
// 0x12. Negative numbers arrive sign-extended, so -1 gives 0xFF in any size.
Bytes_t ToLittleEndian(std::uint64_t value, std::size_t size)
{
    Bytes_t bytes;
    for (std::size_t i = 0; i < size; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> 8 * i));
    return bytes;
}

// The two must be different vectors, as inserting may move the bytes being read.
void Append(Bytes_t& bytes, const Bytes_t& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

/// Bit by bit, so that it also checks the product's table.
std::uint16_t ComputeCrc(const Bytes_t& bytes)
{
    unsigned crc = 0;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        // The lowest bit goes first, hence the shift to the right. From 0, a single byte 0x01
        // gives 0xC0C1.
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? crc >> 1 ^ 0xA001 : crc >> 1;
    }
    return static_cast<std::uint16_t>(crc);
}

} // namespace

FieldValue_t::FieldValue_t(const Field_t& field, const std::string& text)
    : number(field.number), type(field.type), bytes(text.begin(), text.end())
{
    // An empty text thus still takes one byte, while a byte array keeps its exact length.
    if (type == BaseType_t::String)
        bytes.push_back(0);
}

FieldValue_t::FieldValue_t(std::uint8_t fieldNumber, BaseType_t baseType, std::uint64_t value)
    : number(fieldNumber), type(baseType), bytes(ToLittleEndian(value, SizeOf(baseType)))
{
}

// Redefines local type 0 on each call, so a definition made for that type by hand is replaced. A
// field may have at most 255 bytes, as its size is stored in one.
FileBuilder_t& FileBuilder_t::Add(Message_t number, const std::vector<FieldValue_t>& fields)
{
    std::vector<Column_t> columns;
    Bytes_t data;
    for (const FieldValue_t& field : fields) {
        columns.push_back({field.number, static_cast<std::uint8_t>(field.bytes.size()), field.type});
        Append(data, field.bytes);
    }
    return Define(0, number, columns).AddData(0, data);
}

// The byte order is noted in the definition and applied to the message number only. The bytes
// given to AddData must already be in that order.
FileBuilder_t& FileBuilder_t::Define(std::uint8_t localType, Message_t number, const std::vector<Column_t>& columns,
                                     ByteOrder_t order)
{
    Bytes_t numberBytes = ToLittleEndian(static_cast<std::uint16_t>(number), 2);
    if (order == ByteOrder_t::BigEndian)
        std::ranges::reverse(numberBytes);

    Append(records_, {static_cast<std::uint8_t>(0x40 | localType), 0, static_cast<std::uint8_t>(order)});
    Append(records_, numberBytes);
    records_.push_back(static_cast<std::uint8_t>(columns.size()));
    for (const Column_t& column : columns)
        Append(records_, {column.number, column.size, static_cast<std::uint8_t>(column.type)});
    return *this;
}

// The local type must have been defined before, with columns that add up to the length of `bytes`.
FileBuilder_t& FileBuilder_t::AddData(std::uint8_t localType, const Bytes_t& bytes)
{
    records_.push_back(localType);
    Append(records_, bytes);
    return *this;
}

FileBuilder_t& FileBuilder_t::AddCompressed(std::uint8_t localType, std::uint8_t timeOffset, const Bytes_t& bytes)
{
    // Two bits are left for the local type and five for the time, so they go up to 3 and 31: type
    // 1 with offset 5 gives 0x80 | 0x20 | 0x05 = 0xA5.
    records_.push_back(static_cast<std::uint8_t>(0x80 | localType << 5 | timeOffset));
    Append(records_, bytes);
    return *this;
}

FileBuilder_t& FileBuilder_t::SetHeaderSize(std::uint8_t size)
{
    headerSize_ = size;
    return *this;
}

FileBuilder_t& FileBuilder_t::SetProtocolVersion(std::uint8_t version)
{
    protocolVersion_ = version;
    return *this;
}

FileBuilder_t& FileBuilder_t::SetProfileVersion(std::uint16_t version)
{
    profileVersion_ = version;
    return *this;
}

Bytes_t FileBuilder_t::Build() const
{
    Bytes_t file{headerSize_, protocolVersion_};
    Append(file, ToLittleEndian(profileVersion_, 2));
    // Counts the records alone, without header and CRC.
    Append(file, ToLittleEndian(records_.size(), 4));
    Append(file, {'.', 'F', 'I', 'T'});
    // The fields above fill 12 bytes. A size of 14 adds two zero bytes, and a smaller one cuts the
    // signature.
    file.resize(headerSize_);
    Append(file, records_);
    // Covers header and records, and is computed before its own two bytes are added.
    Append(file, ToLittleEndian(ComputeCrc(file), 2));
    return file;
}

} // namespace fit::testing
