#pragma once

#include "glo/Optional.h"
#include "glo/TwoWayLookupTable.h"

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

// The two-way tables between the small codes of unit records and the values of the GPS data store: symbols, colours,
// display modes, waypoint classes, and the classes and directions of route links. Each pair is (unit, store); the
// tables are built on first use and only read afterwards: a static of its function is built once even when threads
// race for it, and never before another file's statics that a table might need. What a missing value means is the
// caller's rule.

namespace iog {

/// One-to-one: building it asserts that no value appears twice in its column. The lookups give no value where the
/// table has no row, for the caller's rule.
class CodeTable_t : public glo::TwoWayLookupTable_t<std::int32_t, std::int32_t> {
public:
    using TwoWayLookupTable_t::TwoWayLookupTable_t;

    glo::Optional_t<std::int32_t> FindStore(std::int32_t unit) const;
    glo::Optional_t<std::int32_t> FindUnit(std::int32_t store) const;
    std::size_t GetSize() const { return static_cast<std::size_t>(end() - begin()); }
};

/// Symbols of D101, D102, D104 to D106, D108 to D110, D154 and D155: 313 rows.
const CodeTable_t& GetSymbol102Table();
/// Symbols of D103, D107 and D403.
const CodeTable_t& GetSymbol103Table();
/// D108 colours and D310 track colours.
const CodeTable_t& GetColor108Table();
const CodeTable_t& GetColor109Table();
const CodeTable_t& GetColor110Table();
/// D312 track colours.
const CodeTable_t& GetTrackColor110Table();
const CodeTable_t& GetColor107Table();
/// The displays of D109 and D110, and D103, D107, D403 and D108.
const CodeTable_t& GetDisplay109Table();
const CodeTable_t& GetDisplay104Table();
/// Waypoint classes.
const CodeTable_t& GetType108Table();
const CodeTable_t& GetType110Table();
const CodeTable_t& GetType150Table();
const CodeTable_t& GetType151Table();
const CodeTable_t& GetType152Table();
const CodeTable_t& GetType154Table();
/// Route links.
const CodeTable_t& GetDirection210Table();
const CodeTable_t& GetType210Table();

/// The store value of a unit code, if the table has it.
glo::Optional_t<std::int32_t> ToStore(const CodeTable_t& table, std::int32_t unit);
/// The unit code of a store value, or the fallback.
std::int32_t ToUnit(const CodeTable_t& table, std::int32_t store, std::int32_t fallback);

/// The symbol that a unit code stands for in a record; an unknown one is the default symbol.
inline constexpr std::int32_t DefaultUnitSymbol = 18;

} // namespace iog
