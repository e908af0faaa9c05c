#pragma once

#include "kwx_common/Values.h"

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace kwx::common {

/// The text as a validating reader will see it in a token, cut to `maxLength`: without control characters, and with
/// single blanks between its words and none around them.
std::wstring FitToken(std::wstring_view text, std::size_t maxLength = MaxNameLength);

/// Hands out the names of a list in which no two may be equal.
class UniqueNames_t {
public:
    explicit UniqueNames_t(std::size_t maxLength = MaxNameLength) : maxLength_(maxLength) {}

    /// The name as FitToken makes it. When that is taken, its end makes room for a number: "Tempo 2".
    std::wstring Claim(std::wstring_view name);

private:
    std::size_t maxLength_;
    std::set<std::wstring, std::less<>> taken_;
};

} // namespace kwx::common
