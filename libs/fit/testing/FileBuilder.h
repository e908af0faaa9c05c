#pragma once

#include "fit/profile/BaseType.h"
#include "fit/profile/Field.h"
#include "glo/Bytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fit::testing {

using glo::Bytes_t;

/// One field of a hand-made message.
struct FieldValue_t {
    template <typename T, typename Value_t>
    FieldValue_t(const Field_t<T>& field, Value_t value)
        : FieldValue_t(field.definition.number, field.definition.type, static_cast<std::uint64_t>(value))
    {
    }
    /// The text's bytes and a zero byte; the reader drops what does not fit the field.
    FieldValue_t(const BytesField_t& field, const std::string& text);
    FieldValue_t(std::uint8_t fieldNumber, BaseType_t baseType, std::uint64_t value);

    std::uint8_t number;
    BaseType_t type;
    Bytes_t bytes;
};

/// Puts FIT files together without the product's writer, as a device would write them or as none should:
///
///     FileBuilder_t{}.Add(MessageNumber_t::Lap, {{lap::MessageIndex, 0}, {lap::TotalDistance, 100'000}}).Build()
class FileBuilder_t {
public:
    struct Column_t {
        std::uint8_t number;
        std::uint8_t size;
        BaseType_t type;
    };
    enum class ByteOrder_t : std::uint8_t { LittleEndian, BigEndian };

    /// A definition of local type 0 with just these fields, and one data record.
    FileBuilder_t& Add(MessageNumber_t number, const std::vector<FieldValue_t>& fields);

    FileBuilder_t& Define(std::uint8_t localType, MessageNumber_t number, const std::vector<Column_t>& columns,
                          ByteOrder_t order = ByteOrder_t::LittleEndian);
    FileBuilder_t& AddData(std::uint8_t localType, const Bytes_t& bytes);
    FileBuilder_t& AddCompressed(std::uint8_t localType, std::uint8_t timeOffset, const Bytes_t& bytes);

    FileBuilder_t& SetHeaderSize(std::uint8_t size);
    FileBuilder_t& SetProtocolVersion(std::uint8_t version);

    /// Header, records and CRC.
    Bytes_t Build() const;
    /// The records alone.
    const Bytes_t& GetRecords() const { return records_; }

private:
    std::uint8_t headerSize_ = 12;
    std::uint8_t protocolVersion_ = 0x10;
    Bytes_t records_;
};

} // namespace fit::testing
