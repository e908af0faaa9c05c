#pragma once

#include "glo/Optional.h"

#include <string>
#include <string_view>

struct sqlite3;

namespace sql {

/// What went wrong, beside what the connection itself knows.
struct Failure_t {
    std::string_view message;
    /// Only when a call to SQLite failed.
    glo::Optional_t<int> returnCode{};
    std::string_view sqlText{};
    /// A line "name=value" for each bound value.
    std::string_view parameterLog{};
};

/// The message of an SqlException_t. `handle` may be null.
std::string MakeErrorText(const Failure_t& failure, const std::wstring& path, sqlite3* handle);

} // namespace sql
