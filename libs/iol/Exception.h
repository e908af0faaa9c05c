#pragma once

#include "glo/Exception.h"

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

} // namespace iol
