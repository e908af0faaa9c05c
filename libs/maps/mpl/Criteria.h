#pragma once

#include <cstdint>
#include <map>
#include <span>

namespace mpl {

/// One entry of a type filter: a feature type and the subtypes it covers.
struct TypeFilter_t {
    std::uint32_t type = 0;
    std::uint32_t subtypes = AllSubtypes; ///< bit (subtype & 31)

    static constexpr std::uint32_t AllSubtypes = 0xFFFFFFFF;

    /// The type with the one subtype.
    static TypeFilter_t OfSubtype(std::uint32_t type, std::uint8_t subtype)
    {
        return {type, std::uint32_t{1} << (subtype & 31)};
    }
    /// The type with each of the listed subtypes.
    static TypeFilter_t OfSubtypes(std::uint32_t type, std::span<const std::uint8_t> subtypes);
};

/// A filter of feature types. In include mode (1) only the listed types and subtypes pass; in any other mode
/// everything passes except them. A filter without entries lets everything pass. It holds a container, so a
/// record that embeds it is cleared with `Clear`, never with memset. A value: copies share nothing.
class Criteria_t {
public:
    static constexpr std::uint32_t Exclude = 0;
    static constexpr std::uint32_t Include = 1;

    Criteria_t() = default;
    explicit Criteria_t(std::uint32_t mode) : mode_(mode) {}
    Criteria_t(const TypeFilter_t& filter, std::uint32_t mode);
    Criteria_t(std::span<const TypeFilter_t> filters, std::uint32_t mode);
    /// One entry with all subtypes for each type from `first` to `last`, both included.
    Criteria_t(std::uint32_t first, std::uint32_t last, std::uint32_t mode);

    bool Accepts(std::uint32_t type, std::uint32_t subtype) const;

    /// Widens the subtypes of a type already listed.
    void AddFilter(const TypeFilter_t& entry);
    void AddType(std::uint32_t type) { AddFilter({type, TypeFilter_t::AllSubtypes}); }

    /// With the same mode the other's entries are added; with another mode its subtypes are taken away, and a
    /// type left without subtypes leaves the list. Returns a copy of the result.
    Criteria_t Merge(const Criteria_t& other);

    /// Removes the entries; the mode stays.
    void Clear() { entries_.clear(); }
    bool IsEmpty() const { return entries_.empty(); }

    void SetMode(std::uint32_t mode) { mode_ = mode; }
    std::uint32_t GetMode() const { return mode_; }

    /// Type code -> subtype bits, in type order.
    const std::map<std::uint32_t, std::uint32_t>& Entries() const { return entries_; }
    std::uint32_t Count() const { return static_cast<std::uint32_t>(entries_.size()); }

    /// The entry of the lowest type; asserts that there is one.
    TypeFilter_t GetFirstFilter() const;

    friend bool operator==(const Criteria_t&, const Criteria_t&) = default;

private:
    std::uint32_t mode_ = Exclude;
    std::map<std::uint32_t, std::uint32_t> entries_;
};

/// The fixed criteria of the map's searches, in include mode (the types are those of `mpl/Layout.h`).
enum class FixedCriteria_t { Roads, LandContours, DepthContours, Exits, Spots };

/// Built once; any thread may read them.
const Criteria_t& FixedCriteria(FixedCriteria_t which);

/// What the map shows unless the user asks otherwise: everything but types 256, 313 and 314 and type 264
/// subtype 1. Built once; any thread may read it.
const Criteria_t& DefaultFeatureCriteria();

} // namespace mpl
