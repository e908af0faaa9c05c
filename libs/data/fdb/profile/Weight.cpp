/*
 * Compares weights within Tolerance: 70.0 matches 70.05, but not 70.2.
 */
#include "fdb/profile/Weight.h"

#include <cmath>

namespace fdb {

bool Weight_t::Matches(const Weight_t& other) const
{
    return !IsSet() || !other.IsSet() || std::abs(GetValue() - other.GetValue()) < Tolerance;
}

} // namespace fdb
