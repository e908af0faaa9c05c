#pragma once

#include "sql/Value.h"

#include <forward_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3_stmt;

namespace sql {

/// The values bound to a statement, kept for its error reports. Millions are bound and hardly any reported, so they
/// are formatted only when asked.
class ParameterLog_t {
public:
    void Add(int parameterIndex, const Value_t& value);
    /// A value for a name that the statement does not have, which is what its error then reports.
    void AddUnknown(std::string_view name, const Value_t& value);
    void Clear();

    /// A line "name=value" for each value, in the order of binding.
    std::string GetText(sqlite3_stmt* statement) const;

private:
    struct Entry_t {
        /// Made in place from the alternative that the value holds: copying the whole of a value just made costs a
        /// stall for each, and millions are logged.
        template <class T>
        Entry_t(int index, const T& held) : parameterIndex(index), value(std::in_place_type<T>, held)
        {
        }

        int parameterIndex;
        Value_t::Variant_t value;
        /// Only for a name that the statement does not have, whose index is 0.
        std::string_view name{};
    };

    std::vector<Entry_t> entries_;
    /// What the text values of the entries view.
    std::forward_list<std::string> texts_;
};

} // namespace sql
