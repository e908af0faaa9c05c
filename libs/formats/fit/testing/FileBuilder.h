#pragma once

#include "fit/testing/Profile.h"
#include "glo/Bytes.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace fit::testing {

using glo::Bytes_t;

/// One field of a hand-made message.
struct FieldValue_t {
    /// A number, or a code of any enumeration, in the size of the field's base type.
    template <typename Value_t>
        requires std::integral<Value_t> || std::is_enum_v<Value_t>
    FieldValue_t(const Field_t& field, Value_t value)
        : FieldValue_t(field.number, field.type, static_cast<std::uint64_t>(value))
    {
    }
    /// The text's bytes and a zero byte; the reader drops what does not fit the field. For a byte array, its bytes.
    FieldValue_t(const Field_t& field, const std::string& text);
    FieldValue_t(std::uint8_t fieldNumber, BaseType_t baseType, std::uint64_t value);

    std::uint8_t number;
    BaseType_t type;
    Bytes_t bytes;
};

/// Puts FIT files together from the protocol's description, without the product's codec or profile, as a device
/// would write them or as none should:
///
///     FileBuilder_t{}.Add(Message_t::Lap, {{lap::MessageIndex, 0}, {lap::TotalDistance, 100'000}}).Build()
class FileBuilder_t {
public:
    struct Column_t {
        std::uint8_t number;
        std::uint8_t size;
        BaseType_t type;
    };
    enum class ByteOrder_t : std::uint8_t { LittleEndian, BigEndian };

    /// A definition of local type 0 with just these fields, and one data record.
    FileBuilder_t& Add(Message_t number, const std::vector<FieldValue_t>& fields);

    FileBuilder_t& Define(std::uint8_t localType, Message_t number, const std::vector<Column_t>& columns,
                          ByteOrder_t order = ByteOrder_t::LittleEndian);
    FileBuilder_t& AddData(std::uint8_t localType, const Bytes_t& bytes);
    FileBuilder_t& AddCompressed(std::uint8_t localType, std::uint8_t timeOffset, const Bytes_t& bytes);

    FileBuilder_t& SetHeaderSize(std::uint8_t size);
    FileBuilder_t& SetProtocolVersion(std::uint8_t version);
    /// 100 unless set.
    FileBuilder_t& SetProfileVersion(std::uint16_t version);

    /// Header, records and CRC.
    Bytes_t Build() const;
    /// The records alone.
    const Bytes_t& GetRecords() const { return records_; }

private:
    std::uint8_t headerSize_ = 12;
    std::uint8_t protocolVersion_ = 0x10;
    std::uint16_t profileVersion_ = 100;
    Bytes_t records_;
};

} // namespace fit::testing
