#pragma once

#include "glo/Exception.h"
#include "iol/Exception.h"

namespace ioa {

/// A reply that the application layer cannot use: a transfer ends for another command, or a protocol lacks the
/// data types that a question needs.
GLO_EXCEPTION(Exception_t, iol::Exception_t);

/// The unit could not be identified: neither it nor the built-in tables give it any protocol.
GLO_EXCEPTION(InvalidProtocolInformation_t, Exception_t);

/// The unit speaks a protocol with no data type that this program knows.
GLO_EXCEPTION(DataTypeNotFound_t, Exception_t);

} // namespace ioa
