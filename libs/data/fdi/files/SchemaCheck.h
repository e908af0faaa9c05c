#pragma once

#include <string>
#include <vector>

namespace sql {
class DatabaseIntf_t;
}

namespace fdi {

/// How the schema of a file stands to the one that the program makes: every table, index, trigger and view by its
/// type, name and statement, whitespace and case aside.
struct SchemaDifference_t {
    struct Object_t {
        std::string type;
        std::string name;
    };
    /// Of the program's, those that the file lacks or has in another form. A file with any of them is damaged.
    std::vector<Object_t> missing;
    /// What the program never makes, such as a trigger that a hostile file brings.
    std::vector<Object_t> foreign;
    /// What SQLite itself never makes: an object under a name that it keeps for its own, other than the statistics of
    /// an analysis, or a row of another type. Only a file written behind SQLite's back holds one.
    std::vector<Object_t> forged;

    bool IsExact() const { return missing.empty() && foreign.empty() && forged.empty(); }
    /// Whether the file is damaged: what is missing or forged makes it unfit to open.
    bool IsDamaged() const { return !missing.empty() || !forged.empty(); }
    /// The names of the missing objects and then of the forged ones, comma separated, for a message.
    std::wstring DescribeDamage() const;
};

/// Reads only the file's schema, so it costs little even for a large file. Throws `sql::SqlException_t` when the
/// schema cannot be read.
SchemaDifference_t CompareSchema(sql::DatabaseIntf_t& connection);

/// Drops the foreign objects, triggers and views first. The caller holds a savepoint.
void DropForeignObjects(sql::DatabaseIntf_t& connection, const SchemaDifference_t& difference);

/// Makes the copy of a backup fit to become an account: it must be whole, page by page, and have every object of the
/// program's schema as the program makes it, and nothing forged; what else it brings of its own, such as a trigger that
/// would run its own SQL on the account, is dropped. False, with the copy in any state, when it cannot become an
/// account; when that is because the copy could not be read or changed, as on a full disk, rather than because of what
/// it holds, `failure` (when given) gets SQLite's words for why. Never throws.
bool PrepareRestoredCopy(const std::wstring& path, std::wstring* failure = nullptr);

} // namespace fdi
