/*
 * Keeps one 32-bit subtype mask per feature type; AddFilter merges bits into it, and Accepts tests
 * one bit and inverts the answer outside include mode.
 */
#include "mpl/Criteria.h"

namespace mpl {

bool Criteria_t::Accepts(std::uint32_t type, std::uint32_t subtype) const
{
    if (entries_.empty())
        return true;
    const auto found = entries_.find(type);
    const bool listed = found != entries_.end() && (found->second >> (subtype & 31) & 1);
    return mode_ == Include ? listed : !listed;
}

void Criteria_t::AddFilter(const TypeFilter_t& entry)
{
    entries_[entry.type] |= entry.subtypes;
}

} // namespace mpl
