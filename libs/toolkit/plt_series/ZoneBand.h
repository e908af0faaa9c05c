#pragma once

#include <string>

namespace plt {

/// A named stretch of a quantity, such as a heart rate zone, in the unit shown. For a pace, `low` is the larger.
struct ZoneBand_t {
    double low = 0;
    double high = 0;
    std::wstring label;

    bool operator==(const ZoneBand_t&) const = default;
};

} // namespace plt
