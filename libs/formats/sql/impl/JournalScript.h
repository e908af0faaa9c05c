#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sql {

class DatabaseIntf_t;

/// The SQL function, of a table's ChildInserts_t::number, that the insert triggers of such tables ask whether the
/// connection has set them aside: 1 while it has, else 0. The connection defines it.
inline constexpr const char* SetAsideFunction = "korrimo_journal_set_aside";

/// For a table whose insert trigger leaves out the rows whose parent row the same page inserted: the one statement
/// that records, after inserts made with the trigger set aside, what it would have recorded.
struct ChildInserts_t {
    /// Tells the table to SetAsideFunction.
    std::int64_t number = 0;
    /// The largest rowid of the table, 0 when it is empty.
    std::string lastRowId;
    /// For the rows whose rowid is above @LastRowId, in the order of their rowids.
    std::string recordInserts;
    /// Whether the page inserted the parent row whose key is @Key; empty when the table has more than one parent.
    std::string parentIsNew;
};

struct JournalScript_t {
    /// Gives a connection an empty journal, and each table the three triggers that fill it. This is the text that the
    /// file keeps.
    std::string script;
    /// The same, but the insert triggers of the tables with ChildInserts_t stand still while SetAsideFunction says so.
    /// Setting a trigger aside that way changes no schema, so that the statements prepared stay valid.
    std::string connectionScript;
    /// By table.
    std::map<std::string, ChildInserts_t> childInserts;
};

/// All of it is temporary. The names come from the file, and are quoted wherever they appear.
JournalScript_t BuildJournalScript(DatabaseIntf_t& connection, const std::vector<std::string>& tables);

} // namespace sql
