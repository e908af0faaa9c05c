#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

// What benchmarks measure the database against: the same rows through SQLite's own interface.
namespace fdi::bare {

/// Makes a new, empty database current and opens it, with the undo journal switched as given.
void StartNewDatabase(bool journaling);

/// The current database through a connection of its own, with one prepared statement. Failures throw
/// std::runtime_error with SQLite's message.
class BareDatabase_t {
public:
    explicit BareDatabase_t(const std::string& statementText);

    sqlite3_stmt* GetStatement() const { return statement_.get(); }

    /// Returns the id of the row inserted last.
    sqlite3_int64 Run(const char* script) const;
    void Check(bool succeeded) const;

private:
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> handle_{nullptr, sqlite3_close};
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement_{nullptr, sqlite3_finalize};
};

} // namespace fdi::bare
