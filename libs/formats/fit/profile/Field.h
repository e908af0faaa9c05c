#pragma once

#include "fit/profile/Profile.h"

#include <cstdint>
#include <stdexcept>

namespace fit {

/// Where one field lies in its message. It is looked up while compiling, so a field that the profile lacks, or
/// one declared with the wrong type, does not build.
struct BytesField_t {
    consteval BytesField_t(MessageNumber_t messageNumber, std::uint8_t fieldNumber)
        : message(messageNumber),
          definition(*FindField(FindMessageDefinition(messageNumber), fieldNumber)),
          offset(GetFieldOffset(FindMessageDefinition(messageNumber), fieldNumber))
    {
    }

    MessageNumber_t message;
    FieldDefinition_t definition;
    std::uint8_t offset;
};

/// A field that holds one integer or enumeration.
template <typename T>
struct Field_t : BytesField_t {
    consteval Field_t(MessageNumber_t messageNumber, std::uint8_t fieldNumber)
        : BytesField_t(messageNumber, fieldNumber)
    {
        if (definition.elementCount != 1 || definition.GetSize() != sizeof(T))
            throw std::logic_error("The type does not have the size of the field");
    }
};

/// A field that holds UTF-8 text, filled up with zero bytes.
struct TextField_t : BytesField_t {
    consteval TextField_t(MessageNumber_t messageNumber, std::uint8_t fieldNumber)
        : BytesField_t(messageNumber, fieldNumber)
    {
        if (definition.type != BaseType_t::String)
            throw std::logic_error("The field holds no text");
    }
};

} // namespace fit
