#pragma once

#include "glo/Exception.h"

#include <exception>
#include <source_location>
#include <string>
#include <string_view>

namespace trf {

/// A failure of the traffic table code: bad source data, or a record that cannot be written. Its text is the
/// message, a line break, "At " and the place of the throw.
class Assert_t : public glo::Exception_t {
public:
    explicit Assert_t(std::string_view message, std::source_location where = std::source_location::current());

    const std::string& GetReason() const { return reason_; }

private:
    std::string reason_;
};

/// Throws `Assert_t` with the message and the place of the call unless the condition holds: the checks of the
/// traffic table code.
inline void Assert(bool condition, std::string_view message,
                   std::source_location where = std::source_location::current())
{
    if (!condition)
        throw Assert_t{message, where};
}

/// A trimming run stopped because its progress callback asked it to. Not an `Assert_t`: callers that turn failures
/// of the table into messages let it pass.
struct Abort_t : std::exception {
    const char* what() const noexcept override { return "Traffic table trimming stopped"; }
};

} // namespace trf
