#pragma once

#include "fit/profile/ProfileTable.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace fit {

/// In every message that has it, this field is the time of the message.
inline constexpr std::uint8_t TimestampFieldNumber = 253;
inline constexpr std::uint8_t NoFieldOffset = 255;

/// Null for a number that the profile lacks.
constexpr const MessageDefinition_t* FindMessageDefinition(MessageNumber_t number)
{
    for (const MessageDefinition_t& definition : Profile) {
        if (definition.number == number)
            return &definition;
    }
    return nullptr;
}

/// Null without a definition, or when it has no such field.
constexpr const FieldDefinition_t* FindField(const MessageDefinition_t* definition, std::uint8_t fieldNumber)
{
    if (!definition)
        return nullptr;
    for (const FieldDefinition_t& field : definition->fields) {
        if (field.number == fieldNumber)
            return &field;
    }
    return nullptr;
}

constexpr std::uint8_t SumSizes(std::span<const FieldDefinition_t> fields)
{
    unsigned size = 0;
    for (const FieldDefinition_t& field : fields)
        size += field.GetSize();
    return static_cast<std::uint8_t>(size);
}

/// Where the field starts in a decoded message, or NoFieldOffset.
constexpr std::uint8_t GetFieldOffset(const MessageDefinition_t* definition, std::uint8_t fieldNumber)
{
    const FieldDefinition_t* field = FindField(definition, fieldNumber);
    return field ? SumSizes({definition->fields.data(), field}) : NoFieldOffset;
}

/// Bytes of a decoded message; 0 for a number that the profile lacks.
constexpr std::uint8_t GetMessageSize(MessageNumber_t number)
{
    const MessageDefinition_t* definition = FindMessageDefinition(number);
    return definition ? SumSizes(definition->fields) : 0;
}

/// Bytes of the definition in a file, after its record header; 0 without a definition.
std::size_t GetDefinitionLength(const MessageDefinition_t* definition);

/// Fills `message`, which must be large enough, with the invalid value of every field.
/// False without a definition, and from the first field whose base type is unknown.
bool IsDefinitionSupported(const MessageDefinition_t* definition, std::span<std::uint8_t> message);
/// Writes what IsDefinitionSupported would, at the cost of a copy; `definition` is one of the profile's, or null.
void FillInvalidMessage(const MessageDefinition_t* definition, std::span<std::uint8_t> message);

} // namespace fit
