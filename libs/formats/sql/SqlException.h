#pragma once

#include "glo/Exception.h"
#include "glo/NonCopyable.h"

#include <source_location>
#include <string>

namespace sql {

/// A failed statement. Its message has a line each for the file, what failed, SQLite's codes, the SQL and its values.
GLO_EXCEPTION(SqlException_t, glo::Exception_t);

/// A file that cannot be opened or that fails the version check, and so cannot be used at all.
GLO_EXCEPTION(SqlOpenException_t, SqlException_t);

/// While on, a dump is written before an SQL exception is thrown. Off at start; any thread may call.
void SetMiniDumpOnException(bool enabled);
bool GetMiniDumpOnException();

/// Sets the dump switch for a scope.
class ScopedMiniDumpOnException_t : glo::NonCopyable_t {
public:
    explicit ScopedMiniDumpOnException_t(bool enabled);
    ~ScopedMiniDumpOnException_t();

private:
    bool previous_;
};

/// `text` is UTF-8.
[[noreturn]] void ThrowSqlException(const std::string& text,
                                    std::source_location where = std::source_location::current());
[[noreturn]] void ThrowSqlOpenException(const std::string& text,
                                        std::source_location where = std::source_location::current());

} // namespace sql
