#include "fit/profile/Profile.h"

#include "fit/codec/LittleEndian.h"
#include "glo/Assert.h"

namespace fit {

std::size_t GetDefinitionLength(const MessageDefinition_t* definition)
{
    constexpr std::size_t FixedLength = 5;
    constexpr std::size_t FieldLength = 3;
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

} // namespace fit
