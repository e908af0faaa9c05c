#pragma once

#include <compare>
#include <string>

namespace dio {

/// The name under which a window offers one of its objects to workers.
struct ObjectKey_t {
    std::string name;
    int instance = 1;

    auto operator<=>(const ObjectKey_t&) const = default;
};

} // namespace dio
