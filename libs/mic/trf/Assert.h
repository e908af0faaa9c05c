#pragma once

#include "glo/Exception.h"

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

} // namespace trf
