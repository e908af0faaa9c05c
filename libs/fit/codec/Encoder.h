#pragma once

#include "fit/Message.h"
#include "glo/Bytes.h"

#include <span>

namespace fit {

/// The bytes of a whole file that holds the messages in the order given.
glo::Bytes_t EncodeFile(std::span<const Message_t> messages);

/// The record that defines local type 0 as the profile's message of that number, which must exist.
glo::Bytes_t MakeDefinitionRecord(MessageNumber_t number);

} // namespace fit
