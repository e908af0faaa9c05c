#pragma once

#include <cstdint>
#include <map>

namespace mpl {

/// One entry of a type filter: a feature type and the subtypes it covers.
struct TypeFilter_t {
    std::uint32_t type = 0;
    std::uint32_t subtypes = AllSubtypes; ///< bit (subtype & 31)

    static constexpr std::uint32_t AllSubtypes = 0xFFFFFFFF;
};

/// A filter of feature types. In include mode (1) only the listed types and subtypes pass; in any other mode
/// everything passes except them. A filter without entries lets everything pass. It holds a container, so a
/// record that embeds it is cleared with `Clear`, never with memset.
class Criteria_t {
public:
    static constexpr std::uint32_t Exclude = 0;
    static constexpr std::uint32_t Include = 1;

    bool Accepts(std::uint32_t type, std::uint32_t subtype) const;

    /// Widens the subtypes of a type already listed.
    void AddFilter(const TypeFilter_t& entry);
    void AddType(std::uint32_t type) { AddFilter({type, TypeFilter_t::AllSubtypes}); }

    /// Removes the entries; the mode stays.
    void Clear() { entries_.clear(); }

    void SetMode(std::uint32_t mode) { mode_ = mode; }
    std::uint32_t GetMode() const { return mode_; }

    /// Type code -> subtype bits, in type order.
    const std::map<std::uint32_t, std::uint32_t>& Entries() const { return entries_; }
    std::uint32_t Count() const { return static_cast<std::uint32_t>(entries_.size()); }

private:
    std::uint32_t mode_ = Exclude;
    std::map<std::uint32_t, std::uint32_t> entries_;
};

} // namespace mpl
