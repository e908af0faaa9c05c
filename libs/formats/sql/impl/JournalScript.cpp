#include "sql/impl/JournalScript.h"

#include "sql/DatabaseIntf.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string_view>

namespace sql {
namespace {

/// Triggers write each entry with the current page straight into the entries: an entry is one row, whose number the
/// table's sequence keeps as the last one written. That spares every recorded row the view's own trigger and its
/// update of the control row, so this connection has neither the view nor LastJournalEntryRowId filled in.
/// The drops name the temp schema: unqualified, a drop that finds no temporary table would drop a table of that name
/// in the file. The tables are made afresh just above, so they need no emptying before the control row goes in.
constexpr std::string_view SetUpScript = R"(
drop table if exists temp.JournalControl;
drop table if exists temp.JournalEntries;
drop view if exists temp.JournalEntries_vw;
create temp table JournalControl ( PageId int, LastJournalEntryRowId INT NULL );
create temp table JournalEntries ( ItemId INTEGER PRIMARY KEY AUTOINCREMENT, PageId int, Sql varchar );
create index temp.JournalEntries_ind1 on JournalEntries ( PageId );
Insert into JournalControl (PageId) values (0);
)";

/// What the script that the file keeps adds: other programs that run it write each entry through the view, whose
/// trigger stamps it with the current page and notes it as the last one, which is how they tell that a write recorded
/// something.
constexpr std::string_view EntryViewScript =
    R"(create temp view JournalEntries_vw as select ItemId, PageId, Sql from JournalEntries;
CREATE TEMP TRIGGER JournalEntries_it INSTEAD OF INSERT ON JournalEntries_vw BEGIN insert into JournalEntries ( PageId, Sql ) select PageId, new.Sql from temp.JournalControl; update JournalControl set LastJournalEntryRowId = last_insert_rowid(); END;
)";

/// Where a table's trigger writes its entry: straight into the entries on this connection, through the view in the
/// script that the file keeps.
enum class Entry_t { Direct, ThroughView };

std::string Enclose(std::string_view text, char quote)
{
    std::string quoted{quote};
    for (const char character : text)
        quoted.append(character == quote ? 2 : 1, character);
    return quoted + quote;
}

std::string Identifier(std::string_view name)
{
    return Enclose(name, '"');
}

std::string Literal(std::string_view text)
{
    return Enclose(text, '\'');
}

// The next three give SQL expressions whose value, inside a trigger, is the statement that reverses the change.

/// A trigger's own row is "new"; a statement that records rows after the fact names them so too.
constexpr std::string_view NewRow = "new";

std::string ReverseOfInsert(const std::string& table)
{
    return Literal("DELETE FROM " + Identifier(table) + " WHERE rowid=") + "||new.rowid";
}

std::string ReverseOfUpdate(const std::string& table, const std::vector<std::string>& columns)
{
    std::string expression;
    std::string lead = "UPDATE " + Identifier(table) + " set ";
    for (const std::string& column : columns) {
        expression += fmt::format("{}||quote(old.{})||", Literal(lead + Identifier(column) + "="), Identifier(column));
        lead = ",";
    }
    return expression + "' WHERE rowid='||old.rowid";
}

std::string ReverseOfDelete(const std::string& table, const std::vector<std::string>& columns)
{
    std::string head = "INSERT INTO " + Identifier(table) + " ( rowid";
    std::string values;
    for (const std::string& column : columns) {
        head += "," + Identifier(column);
        values += fmt::format("||' ,'||quote(old.{})", Identifier(column));
    }
    return fmt::format("{}||old.rowid{}||' )'", Literal(head + " ) values ( "), values);
}

/// A row whose parent row was inserted in the same page needs no entry of its own for its insertion: the reverse of
/// the parent's, a deletion, takes it along through the cascade. Points stored with their new track are most rows.
struct Cascade_t {
    std::string parent;
    std::string column;
    std::string parentColumn;
};

/// The table that holds, for each new key of a parent, the page that inserted it.
std::string NewKeysTable(const std::string& parent)
{
    return "temp." + Identifier("JournalNew_" + parent);
}

std::string DropTrigger(const std::string& table, std::string_view suffix)
{
    return fmt::format("Drop trigger if exists temp.{};\n", Identifier(table + std::string{suffix}));
}

std::string CreateTriggerOnly(const std::string& table, std::string_view suffix, std::string_view event,
                              const std::string& reverse, const std::string& condition, Entry_t entry)
{
    const std::string body =
        entry == Entry_t::Direct
            ? fmt::format("insert into JournalEntries ( PageId, Sql ) select PageId, {} from temp.JournalControl;",
                          reverse)
            : fmt::format("insert into JournalEntries_vw ( Sql ) values ( {} );", reverse);
    // The table is named in the file's own schema: unqualified, a temporary table of the same name would take the
    // trigger instead.
    return fmt::format("CREATE TEMP TRIGGER if not exists {} AFTER {} ON main.{} {}BEGIN {} END;\n",
                       Identifier(table + std::string{suffix}), event, Identifier(table), condition, body);
}

/// Each creation follows its own drop; the drops of a table's three triggers need not come first, as no trigger depends
/// on another.
std::string CreateTrigger(const std::string& table, std::string_view suffix, std::string_view event,
                          const std::string& reverse, const std::string& condition, Entry_t entry)
{
    return DropTrigger(table, suffix) + CreateTriggerOnly(table, suffix, event, reverse, condition, entry);
}

/// The cascades that undo can count on: only while the connection enforces foreign keys, and on one column each.
std::vector<Cascade_t> GetCascades(DatabaseIntf_t& connection, const std::string& table,
                                   const std::vector<std::string>& journaled)
{
    if (!connection.SelectValue<bool>("PRAGMA foreign_keys").GetOr(false))
        return {};
    struct Key_t {
        std::int64_t id;
        std::string parent;
        std::string from;
        std::string to;
        std::string onDelete;
    };
    std::vector<Key_t> keys;
    const auto query = connection.CreateQuery("select id, \"table\", \"from\", coalesce(\"to\", ''), on_delete "
                                              "from pragma_foreign_key_list(@Table)");
    query->Bind("@Table", table);
    while (query->Next())
        keys.push_back(
            {query->GetInt64(0), query->GetString(1), query->GetString(2), query->GetString(3), query->GetString(4)});
    std::vector<Cascade_t> cascades;
    for (const Key_t& key : keys) {
        const bool singleColumn = std::ranges::count(keys, key.id, &Key_t::id) == 1;
        if (singleColumn && key.onDelete == "CASCADE" && !key.to.empty() && std::ranges::count(journaled, key.parent))
            cascades.push_back({key.parent, key.from, key.to});
    }
    return cascades;
}

/// True of a row of the table whose parents are none of them new in the page. The key is compared as it is stored,
/// without the column's affinity, so that the lookup is one seek in the keys' index rather than a scan of every key
/// noted since the connection opened.
std::string ParentsAreOld(const std::vector<Cascade_t>& cascades)
{
    std::string condition;
    for (const Cascade_t& cascade : cascades) {
        condition += fmt::format("{}NOT EXISTS (select 1 from {} n, temp.JournalControl c where n.Key = +{}.{} "
                                 "and n.PageId = c.PageId)",
                                 condition.empty() ? "" : " AND ", NewKeysTable(cascade.parent), NewRow,
                                 Identifier(cascade.column));
    }
    return condition;
}

std::string SkipWhenParentIsNew(const std::vector<Cascade_t>& cascades)
{
    return cascades.empty() ? std::string{} : "WHEN " + ParentsAreOld(cascades) + " ";
}

/// The same, and also while the connection sets the trigger aside; that is asked first, as it spares the lookup.
std::string SkipWhenSetAsideOrParentIsNew(std::int64_t number, const std::vector<Cascade_t>& cascades)
{
    return fmt::format("WHEN {}({}) = 0 AND {} ", SetAsideFunction, number, ParentsAreOld(cascades));
}

/// What the insert trigger of a table with cascades would record, for many rows in one statement.
ChildInserts_t MakeChildInserts(const std::string& table, const std::vector<Cascade_t>& cascades, std::int64_t number)
{
    return {
        .number = number,
        .lastRowId = "select coalesce(max(rowid), 0) from main." + Identifier(table),
        .recordInserts =
            fmt::format("insert into JournalEntries ( PageId, Sql ) select control.PageId, {} "
                        "from main.{} as {}, temp.JournalControl as control "
                        "where {}.rowid > @LastRowId and {} order by {}.rowid",
                        ReverseOfInsert(table), Identifier(table), NewRow, NewRow, ParentsAreOld(cascades), NewRow),
        .parentIsNew = cascades.size() == 1
                           ? fmt::format("select 1 from {} n, temp.JournalControl c where n.Key = @Key and "
                                         "n.PageId = c.PageId",
                                         NewKeysTable(cascades.front().parent))
                           : std::string{},
    };
}

/// Notes the page that inserts each key of a parent that children cascade from.
std::string CreateNewKeysTrigger(const std::string& parent, const std::string& column)
{
    const std::string table = NewKeysTable(parent);
    return fmt::format("drop table if exists {0};\n"
                       "create temp table {1} ( Key PRIMARY KEY, PageId int ) without rowid;\n"
                       "Drop trigger if exists temp.{2};\n"
                       "CREATE TEMP TRIGGER if not exists {2} AFTER INSERT ON main.{3} BEGIN "
                       "insert or replace into {1} ( Key, PageId ) select new.{4}, PageId from temp.JournalControl; "
                       "END;\n",
                       table, Identifier("JournalNew_" + parent), Identifier(parent + "_jnt"), Identifier(parent),
                       Identifier(column));
}

std::vector<std::string> GetTableColumns(DatabaseIntf_t& connection, const std::string& table)
{
    return connection.CreateQuery("Select * from main." + Identifier(table))->GetColumnNames();
}

std::string CreateOtherTriggers(const std::string& table, const std::vector<std::string>& columns, Entry_t entry)
{
    return CreateTrigger(table, "_jut", "UPDATE", ReverseOfUpdate(table, columns), {}, entry) +
           CreateTrigger(table, "_jdt", "DELETE", ReverseOfDelete(table, columns), {}, entry);
}

} // namespace

JournalScript_t BuildJournalScript(DatabaseIntf_t& connection, const std::vector<std::string>& tables)
{
    JournalScript_t journal{.script = std::string{SetUpScript} + std::string{EntryViewScript},
                            .connectionScript = std::string{SetUpScript}};
    std::map<std::string, std::string> parents;
    for (const std::string& table : tables) {
        const std::vector<Cascade_t> cascades = GetCascades(connection, table, tables);
        for (const Cascade_t& cascade : cascades)
            parents.emplace(cascade.parent, cascade.parentColumn);
        const auto columns = GetTableColumns(connection, table);
        const std::string condition = SkipWhenParentIsNew(cascades);
        journal.script +=
            CreateTrigger(table, "_jit", "INSERT", ReverseOfInsert(table), condition, Entry_t::ThroughView) +
            CreateOtherTriggers(table, columns, Entry_t::ThroughView);
        const std::string others = CreateOtherTriggers(table, columns, Entry_t::Direct);
        if (cascades.empty()) {
            journal.connectionScript +=
                CreateTrigger(table, "_jit", "INSERT", ReverseOfInsert(table), condition, Entry_t::Direct) + others;
            continue;
        }
        const auto number = static_cast<std::int64_t>(journal.childInserts.size());
        journal.connectionScript += CreateTrigger(table, "_jit", "INSERT", ReverseOfInsert(table),
                                                  SkipWhenSetAsideOrParentIsNew(number, cascades), Entry_t::Direct) +
                                    others;
        journal.childInserts.emplace(table, MakeChildInserts(table, cascades, number));
    }
    for (const auto& [parent, column] : parents) {
        journal.script += CreateNewKeysTrigger(parent, column);
        journal.connectionScript += CreateNewKeysTrigger(parent, column);
    }
    return journal;
}

} // namespace sql
