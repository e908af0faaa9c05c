#pragma once

#include "glo/Assert.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace glo {

/// A one-to-one table, typically between an enumeration and its tokens in a file format.
template <class A, class B, class EqualA = std::equal_to<>, class EqualB = std::equal_to<>>
class TwoWayLookupTable_t {
public:
    using Row_t = std::pair<A, B>;
    using const_iterator = typename std::vector<Row_t>::const_iterator;

    /// Asserts that no value appears twice in its column.
    TwoWayLookupTable_t(std::initializer_list<Row_t> rows) : TwoWayLookupTable_t(std::vector<Row_t>(rows)) {}

    /// The same, for rows that are worked out rather than written down.
    explicit TwoWayLookupTable_t(const std::vector<Row_t>& rows)
    {
        for (const Row_t& row : rows) {
            Assert(FindByA(row.first) == end() && FindByB(row.second) == end());
            rows_.push_back(row);
        }
    }

    /// The matching row, or `end()`.
    const_iterator FindByA(const A& a) const
    {
        return std::find_if(begin(), end(), [&](const Row_t& row) { return EqualA{}(row.first, a); });
    }

    const_iterator FindByB(const B& b) const
    {
        return std::find_if(begin(), end(), [&](const Row_t& row) { return EqualB{}(row.second, b); });
    }

    /// The partner of a value. Asserts that the table has it.
    const B& GetB(const A& a) const { return Require(FindByA(a)).second; }
    const A& GetA(const B& b) const { return Require(FindByB(b)).first; }

    const_iterator begin() const { return rows_.begin(); }
    const_iterator end() const { return rows_.end(); }

private:
    const Row_t& Require(const_iterator row) const
    {
        Assert(row != end());
        return *row;
    }

    std::vector<Row_t> rows_;
};

} // namespace glo
