/*
 * Computes how long a message definition is in a file and writes messages in which no field has a
 * value yet. FillInvalidMessage copies from a table built on its first call, for which
 * IsDefinitionSupported fills one buffer per profile entry. The two therefore give the same bytes
 * and stop at the same field when a base type is unknown.
 */
#include "fit/profile/Profile.h"

#include "fit/codec/LittleEndian.h"
#include "glo/Assert.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace fit {

std::size_t GetDefinitionLength(const MessageDefinition_t* definition)
{
    constexpr std::size_t FixedLength = 5;
    constexpr std::size_t FieldLength = 3;
    // FileCreator has two fields, which gives 5 + 3 * 2 = 11 bytes.
    return definition ? FixedLength + FieldLength * definition->fields.size() : 0;
}

bool IsDefinitionSupported(const MessageDefinition_t* definition, std::span<std::uint8_t> message)
{
    if (!definition)
        return false;
    for (const FieldDefinition_t& field : definition->fields) {
        if (!IsKnown(field.type))
            return false;
        glo::Assert(field.GetSize() <= message.size());
        const BaseTypeTraits_t traits = GetTraits(field.type);
        for (int element = 0; element < field.elementCount; ++element) {
            StoreLittleEndian(traits.invalidBits, message.first(traits.size));
            message = message.subspan(traits.size);
        }
    }
    return true;
}

void FillInvalidMessage(const MessageDefinition_t* definition, std::span<std::uint8_t> message)
{
    // What IsDefinitionSupported writes, made once for every message of the profile: a file may define a message
    // again before each record of it.
    struct Filled_t {
        std::vector<std::uint8_t> bytes;
        std::size_t written = 0;
    };
    static const std::vector<Filled_t> filled = [] {
        std::vector<Filled_t> all;
        for (const MessageDefinition_t& entry : Profile) {
            Filled_t& one = all.emplace_back();
            one.bytes.resize(SumSizes(entry.fields));
            for (const FieldDefinition_t& field : entry.fields) {
                if (!IsKnown(field.type))
                    break;
                // Counts only the bytes in front of the first unknown type, so the copy below
                // leaves the rest of the caller's message as it was.
                one.written += field.GetSize();
            }
            IsDefinitionSupported(&entry, one.bytes);
        }
        return all;
    }();
    if (!definition)
        return;
    // The position in Profile is also the index in the table, so the pointer has to point into
    // Profile itself, not to a copy of an entry.
    const Filled_t& one = filled.at(static_cast<std::size_t>(definition - std::data(Profile)));
    glo::Assert(one.written <= message.size());
    std::ranges::copy(std::span{one.bytes}.first(one.written), message.begin());
}

} // namespace fit
