#pragma once

#include "fdi/tables/Table.h"
#include "glo/Optional.h"
#include "sql/Query.h"
#include "sql/Value.h"

#include <string_view>

namespace fdi {
namespace impl {

/// A column narrower than 64 bits (an 8-bit sort order, a code kept as an enumeration, a latitude) is read through
/// Query_t, which refuses a stored number that the member cannot hold instead of keeping its low bits. A stored value
/// is outside input: such a number can only come from a damaged or foreign file, the schema's checks keeping most of
/// them out, and its low bits would turn a sort order of 300 into 44, or a latitude into another place, without a
/// word. A required column throws as it does for NULL; an optional one reads as empty, with a line in the debug log.
template <class T>
void ReadColumn(const sql::Query_t& query, int index, T& value)
{
    value = query.Get<T>(index);
}

template <class T>
void ReadColumn(const sql::Query_t& query, int index, glo::Optional_t<T>& value)
{
    value = query.GetOptional<T>(index);
}

/// Only for naming the class that a pointer to a member points into.
template <class Row, class T>
Row OwnerOf(T Row::*);

} // namespace impl

/// Declares that the column `name` is held in `Member`, whose type decides how it is bound and read.
template <auto Member>
TableColumn_t Column(std::string_view name)
{
    using Row = decltype(impl::OwnerOf(Member));
    return {name, [](const Row_t& row) { return sql::Value_t{static_cast<const Row&>(row).*Member}; },
            [](const sql::Query_t& query, int index, Row_t& row) {
                impl::ReadColumn(query, index, static_cast<Row&>(row).*Member);
            }};
}

} // namespace fdi
