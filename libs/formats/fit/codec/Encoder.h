#pragma once

#include "fit/Message.h"
#include "glo/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace fit {

/// The bytes of a whole file that holds the messages in the order given.
glo::Bytes_t EncodeFile(std::span<const Message_t> messages);

/// So many messages of one number in a row.
struct MessageRun_t {
    MessageNumber_t number;
    std::size_t count = 0;
};

/// The size of what EncodeFile gives for messages in these runs, found without encoding them.
std::uint64_t GetEncodedSize(std::span<const MessageRun_t> runs);

/// The record that defines local type 0 as the profile's message of that number, which must exist.
glo::Bytes_t MakeDefinitionRecord(MessageNumber_t number);

} // namespace fit
