#include "fit/codec/Encoder.h"

#include "fit/codec/Format.h"
#include "fit/codec/LittleEndian.h"
#include "glo/Assert.h"

#include <string_view>

namespace fit {

namespace {

using glo::Bytes_t;

constexpr std::uint8_t LocalType = 0;
constexpr std::uint8_t Reserved = 0;
constexpr std::uint8_t LittleEndianArchitecture = 0;
constexpr std::string_view Signature = ".FIT";

template <typename T>
void AppendValue(Bytes_t& bytes, T value)
{
    bytes.resize(bytes.size() + sizeof value);
    StoreLittleEndian(static_cast<std::uint64_t>(value), std::span{bytes}.last(sizeof value));
}

void AppendAll(Bytes_t& bytes, const auto& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

Bytes_t EncodeRecords(std::span<const Message_t> messages)
{
    Bytes_t records;
    const Message_t* previous = nullptr;
    for (const Message_t& message : messages) {
        // The definition written for the message says how many bytes its data holds; data of any other length would
        // shift every record after it, and the file would still carry a good CRC. Producers build their data from the
        // profile, so a mismatch is a fault of the program, not of input.
        glo::Assert(message.data.size() == GetMessageSize(message.number));
        if (!previous || previous->number != message.number)
            AppendAll(records, MakeDefinitionRecord(message.number));
        records.push_back(LocalType);
        AppendAll(records, message.data);
        previous = &message;
    }
    return records;
}

} // namespace

glo::Bytes_t EncodeFile(std::span<const Message_t> messages)
{
    const Bytes_t records = EncodeRecords(messages);

    Bytes_t file{file_header::MinimumSize, file_header::ProtocolVersion};
    AppendValue(file, file_header::ProfileVersion);
    AppendValue(file, static_cast<std::uint32_t>(records.size()));
    AppendAll(file, Signature);
    AppendAll(file, records);
    AppendValue(file, Crc16(file));
    return file;
}

std::uint64_t GetEncodedSize(std::span<const MessageRun_t> runs)
{
    constexpr std::size_t CrcSize = sizeof(std::uint16_t);
    std::uint64_t size = file_header::MinimumSize + CrcSize;
    for (const MessageRun_t& run : runs) {
        if (run.count == 0)
            continue;
        size += MakeDefinitionRecord(run.number).size();
        size += run.count * (sizeof LocalType + GetMessageSize(run.number));
    }
    return size;
}

glo::Bytes_t MakeDefinitionRecord(MessageNumber_t number)
{
    const MessageDefinition_t* definition = FindMessageDefinition(number);
    glo::Assert(definition != nullptr);

    Bytes_t record{record_header::Definition | LocalType, Reserved, LittleEndianArchitecture};
    record.reserve(1 + GetDefinitionLength(definition));
    AppendValue(record, number);
    AppendValue(record, static_cast<std::uint8_t>(definition->fields.size()));
    for (const FieldDefinition_t& field : definition->fields) {
        AppendValue(record, field.number);
        AppendValue(record, field.GetSize());
        AppendValue(record, field.type);
    }
    return record;
}

} // namespace fit
