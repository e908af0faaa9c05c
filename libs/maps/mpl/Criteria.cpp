/*
 * Keeps a filter as a map from feature type to a 32-bit mask of subtypes. Constructors and `Merge`
 * edit the masks, and `Accepts` reads one bit and lets the mode decide what it means. The fixed
 * filters are built from the same operations on first use and shared afterwards.
 */
#include "mpl/Criteria.h"

#include "glo/Assert.h"
#include "mpl/Layout.h"

#include <array>

namespace mpl {

TypeFilter_t TypeFilter_t::OfSubtypes(std::uint32_t type, std::span<const std::uint8_t> subtypes)
{
    TypeFilter_t filter{type, 0};
    // Subtypes 1 and 3 give the mask 0x0A; the index wraps at 32, so 33 sets the same bit as 1.
    for (const auto subtype : subtypes)
        filter.subtypes |= std::uint32_t{1} << (subtype & 31);
    return filter;
}

Criteria_t::Criteria_t(const TypeFilter_t& filter, std::uint32_t mode) : mode_(mode)
{
    AddFilter(filter);
}

Criteria_t::Criteria_t(std::span<const TypeFilter_t> filters, std::uint32_t mode) : mode_(mode)
{
    for (const auto& filter : filters)
        AddFilter(filter);
}

Criteria_t::Criteria_t(std::uint32_t first, std::uint32_t last, std::uint32_t mode) : mode_(mode)
{
    // The second test ends the loop when `last` is the highest 32-bit value and `type` wraps to 0.
    for (auto type = first; type <= last && type >= first; ++type)
        AddType(type);
}

bool Criteria_t::Accepts(std::uint32_t type, std::uint32_t subtype) const
{
    if (entries_.empty())
        return true;
    // A type without an entry counts as not listed, so it fails in include mode and passes
    // otherwise.
    const auto found = entries_.find(type);
    const bool listed = found != entries_.end() && (found->second >> (subtype & 31) & 1);
    return mode_ == Include ? listed : !listed;
}

void Criteria_t::AddFilter(const TypeFilter_t& entry)
{
    // A new type starts with mask 0, so the first filter sets it and later ones add to it.
    entries_[entry.type] |= entry.subtypes;
}

Criteria_t Criteria_t::Merge(const Criteria_t& other)
{
    if (other.mode_ == mode_) {
        for (const auto& [type, subtypes] : other.entries_)
            entries_[type] |= subtypes;
        return *this;
    }
    // The modes differ here, so `other` is another object and erasing from this map cannot disturb
    // the loop.
    for (const auto& [type, subtypes] : other.entries_) {
        const auto found = entries_.find(type);
        if (found == entries_.end())
            continue;
        // For example, 0x3F less 0x07 leaves 0x38.
        found->second &= ~subtypes;
        if (found->second == 0)
            entries_.erase(found);
    }
    return *this;
}

TypeFilter_t Criteria_t::GetFirstFilter() const
{
    glo::Assert(!entries_.empty());
    return {entries_.begin()->first, entries_.begin()->second};
}

const Criteria_t& DefaultFeatureCriteria()
{
    static const Criteria_t criteria = [] {
        Criteria_t made(Criteria_t::Exclude);
        made.AddType(256);
        made.AddType(313);
        made.AddType(314);
        made.AddFilter(TypeFilter_t::OfSubtype(264, 1));
        return made;
    }();
    return criteria;
}

const Criteria_t& FixedCriteria(FixedCriteria_t which)
{
    namespace l = layout;
    // The order must match `FixedCriteria_t`, whose value is the index.
    static const std::array<Criteria_t, 5> fixed = [] {
        std::array<Criteria_t, 5> made{
            Criteria_t(l::FirstRoadType, l::LastRoadType, Criteria_t::Include),
            Criteria_t(l::FirstLandContourType, l::LastLandContourType, Criteria_t::Include),
            Criteria_t(l::FirstDepthContourType, l::LastDepthContourType, Criteria_t::Include),
            Criteria_t(l::FirstExitType, l::LastExitType, Criteria_t::Include),
            Criteria_t(TypeFilter_t{l::SoundingType}, Criteria_t::Include),
        };
        // Contours also occur as subtypes of one shared type, so land and depth each take their
        // own part of it.
        made[1].AddFilter({l::ContourType, l::LandContourSubtypes});
        made[2].AddFilter({l::ContourType, l::DepthContourSubtypes});
        made[4].AddType(l::SpotHeightType);
        return made;
    }();
    return fixed[static_cast<std::size_t>(which)];
}

} // namespace mpl
