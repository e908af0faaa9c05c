#pragma once

#include <cstdint>
#include <utility>

namespace fdi {

/// The key of a row in its table.
using Id_t = std::int64_t;

/// What every row of the fitness database carries beside its columns.
///
/// A row is a plain value with one member for each column; a column that may be NULL is an optional. A row
/// that is not stored yet is inserted whatever its `modified` flag says, so a new row is simply filled in.
/// A stored row is written again only when it is marked modified: change it through Set.
struct Row_t {
    Id_t id = 0;           ///< 0 until the row is stored.
    bool modified = false; ///< The next save updates the stored row.
    bool deleted = false;  ///< The next save deletes the stored row. Wins over `modified`; no save clears it.

    bool IsStored() const { return id != 0; }

    /// Changes one column and marks the row modified: `course.Set(&CourseData_t::name, name)`.
    template <class Row, class Column, class Value>
    void Set(Column Row::*column, Value&& value)
    {
        static_cast<Row&>(*this).*column = std::forward<Value>(value);
        modified = true;
    }

    /// Forgets where the row came from, so that the next save inserts it as a new one.
    void ResetForInsert() { *this = {}; }

    bool operator==(const Row_t&) const = default;
};

} // namespace fdi
