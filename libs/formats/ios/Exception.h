#pragma once

#include "glo/Exception.h"

#include <cstdint>

namespace ios {

/// A failure of the serial link; raised alone for an acknowledgement without data.
GLO_EXCEPTION(Exception_t, glo::CommunicationsError_t);

/// The unit refused a segment of a packet that needs several.
GLO_EXCEPTION(TransAbort_t, Exception_t);

/// A block from the line that fails its size or checksum. Carries the block's id byte, for the NAK.
class BadRcvBlock_t : public Exception_t {
public:
    explicit BadRcvBlock_t(std::uint8_t id, std::source_location where = std::source_location::current())
        : Exception_t(where), id_(id)
    {
    }

    std::uint8_t GetId() const { return id_; }

private:
    std::uint8_t id_;
};

} // namespace ios
