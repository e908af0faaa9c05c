#pragma once

#include <map>
#include <string>
#include <vector>

namespace sql {

class DatabaseIntf_t;

/// For a table whose insert trigger leaves out the rows whose parent row the same page inserted: how to set the
/// trigger aside and back, and the one statement that records afterwards what it would have recorded.
struct ChildInserts_t {
    std::string dropTrigger;
    std::string createTrigger;
    /// The largest rowid of the table, 0 when it is empty.
    std::string lastRowId;
    /// For the rows whose rowid is above @LastRowId, in the order of their rowids.
    std::string recordInserts;
    /// Whether the page inserted the parent row whose key is @Key; empty when the table has more than one parent.
    std::string parentIsNew;
};

struct JournalScript_t {
    /// Gives a connection an empty journal, and each table the three triggers that fill it.
    std::string script;
    /// By table.
    std::map<std::string, ChildInserts_t> childInserts;
};

/// All of it is temporary. The names come from the file, and are quoted wherever they appear.
JournalScript_t BuildJournalScript(DatabaseIntf_t& connection, const std::vector<std::string>& tables);

} // namespace sql
