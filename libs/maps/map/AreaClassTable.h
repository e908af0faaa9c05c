#pragma once

#include <cstdint>
#include <map>

namespace map {

/// The class of a map area by its type and subtype: the labels of areas rank by it and the land and marine
/// renderers choose brushes by it. Built on first use and read-only afterwards.
class AreaClassTable_t {
public:
    /// A type that the table does not know.
    static constexpr int Unknown = 55;
    /// The map definition area and the background area, which stand for the coverage of their map.
    static constexpr int Definition = 22;
    static constexpr int Background = 23;

    static const AreaClassTable_t& Instance();

    /// The pair; else the type with subtype 0; else `Unknown`.
    int GetClass(std::uint16_t type, std::uint8_t subtype) const;

private:
    AreaClassTable_t();

    std::map<std::uint32_t, int> classes_; ///< (type << 16) | subtype
};

} // namespace map
