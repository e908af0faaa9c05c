#pragma once

#include "glo/Exception.h"

#include <cstdint>
#include <source_location>

namespace iol {

class Frame_t;

/// Root of the failures of the link layer.
GLO_EXCEPTION(Exception_t, glo::CommunicationsError_t);

/// A frame that a packet or a link cannot accept. The message is the frame's dump.
class BadFrame_t : public Exception_t {
public:
    explicit BadFrame_t(const Frame_t& frame, std::source_location location = std::source_location::current());
};

/// The unit, or what feeds a transfer, called it off. The reason tells which: 0 the input failed, 1 the unit sent
/// its abort packet, 2 the unit refused to begin.
class Abort_t : public Exception_t {
public:
    explicit Abort_t(std::uint32_t reason, std::source_location location = std::source_location::current())
        : Exception_t(location), reason_(reason)
    {
    }

    std::uint32_t GetReason() const { return reason_; }

private:
    std::uint32_t reason_;
};

} // namespace iol
