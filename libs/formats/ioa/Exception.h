#pragma once

#include "glo/Exception.h"
#include "iol/Exception.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ioa {

/// A reply that the application layer cannot use: a transfer ends for another command, or a protocol lacks the
/// data types that a question needs.
GLO_EXCEPTION(Exception_t, iol::Exception_t);

/// The unit could not be identified: neither it nor the built-in tables give it any protocol.
GLO_EXCEPTION(InvalidProtocolInformation_t, Exception_t);

/// The unit speaks a protocol with no data type that this program knows.
GLO_EXCEPTION(DataTypeNotFound_t, Exception_t);

/// The message of `DataTypeNotFound_t`: "The unit's <what> data type D<number> is not known".
inline std::wstring UnknownDataType(std::wstring_view what, std::uint16_t dataType)
{
    return L"The unit's " + std::wstring{what} + L" data type D" + std::to_wstring(dataType) + L" is not known";
}

} // namespace ioa
