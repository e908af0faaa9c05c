#pragma once

#include "ftx/ActivityGoal.h"

#include <vector>

namespace ag1 {
struct ActivityGoals_t;
}

namespace xml {
struct Extensions_t;
}

namespace fdb {

/// The user's training goals, in order.
struct ActivityGoals_t {
    std::vector<ftx::ActivityGoal_t> goals{};

    /// Raises glo::OutOfRange_t for a period of 0 days or of more than a year.
    ag1::ActivityGoals_t ToXml() const;
    /// That element alone, for the extensions of a KWX file.
    xml::Extensions_t ToKwxExtensions() const;

    bool operator==(const ActivityGoals_t&) const = default;
};

} // namespace fdb
