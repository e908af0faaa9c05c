/*
 * Builds the SQL text of an undo journal. A change to a journalled table fires a temporary
 * trigger, which computes the statement that reverses it and inserts that into the view; the
 * view's own trigger stores it with the current page and notes its row id. Building the text
 * changes nothing in the database, but it does query each table for its columns.
 */
#include "sql/impl/JournalScript.h"

#include "sql/DatabaseIntf.h"

#include <fmt/format.h>

#include <string_view>

namespace sql {
namespace {

/// Triggers insert into the view, which stamps each entry with the current page.
constexpr std::string_view SetUpScript = R"(
drop table if exists temp.JournalControl;
drop table if exists temp.JournalEntries;
drop view if exists temp.JournalEntries_vw;
create temp table JournalControl ( PageId int, LastJournalEntryRowId INT NULL );
create temp table JournalEntries ( ItemId INTEGER PRIMARY KEY AUTOINCREMENT, PageId int, Sql varchar );
create index temp.JournalEntries_ind1 on JournalEntries ( PageId );
create temp view JournalEntries_vw as select ItemId, PageId, Sql from JournalEntries;
create temp trigger JournalEntries_it instead of insert on JournalEntries_vw BEGIN
    insert into JournalEntries ( PageId, Sql ) select PageId, new.Sql from JournalControl;
    update JournalControl set LastJournalEntryRowId = last_insert_rowid();
END;
Insert into JournalControl (PageId) values (0);
)";

// A quote inside the text is doubled, so that it cannot end the text early: it's becomes 'it''s'.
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

std::string ReverseOfInsert(const std::string& table)
{
    // Two levels of quoting: the name is quoted for the statement that is stored, and that
    // statement again as a literal of the trigger. Inserting row 7 into T stores DELETE FROM "T"
    // WHERE rowid=7.
    return Literal("DELETE FROM " + Identifier(table) + " WHERE rowid=") + "||new.rowid";
}

std::string ReverseOfUpdate(const std::string& table, const std::vector<std::string>& columns)
{
    std::string expression;
    std::string lead = "UPDATE " + Identifier(table) + " set ";
    for (const std::string& column : columns) {
        // SQL's quote() writes the old value as a literal, and a null as the word NULL; a bare
        // null would make the whole concatenation null.
        expression += fmt::format("{}||quote(old.{})||", Literal(lead + Identifier(column) + "="), Identifier(column));
        // Only the first column carries the head of the statement; the others follow after a
        // comma.
        lead = ",";
    }
    return expression + "' WHERE rowid='||old.rowid";
}

// The rowid is listed with the columns, so the row comes back under its old number: INSERT INTO
// "T" ( rowid,"A" ) values ( 7 ,'x' ).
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

std::string CreateTrigger(const std::string& table, std::string_view suffix, std::string_view event,
                          const std::string& reverse)
{
    // Dropping first lets the script run again on the same connection and replace triggers made
    // for older columns.
    return fmt::format("Drop trigger if exists temp.{0};\n"
                       "CREATE TEMP TRIGGER if not exists {0} AFTER {1} ON main.{2} "
                       "BEGIN insert into JournalEntries_vw ( Sql ) values ( {3} ); END;\n",
                       Identifier(table + std::string{suffix}), event, Identifier(table), reverse);
}

std::vector<std::string> GetTableColumns(DatabaseIntf_t& connection, const std::string& table)
{
    return connection.CreateQuery("Select * from main." + Identifier(table))->GetColumnNames();
}

std::string CreateTableTriggers(DatabaseIntf_t& connection, const std::string& table)
{
    // The names are written into the triggers, so a column added later is not restored until the
    // script is built and run again.
    const auto columns = GetTableColumns(connection, table);
    return CreateTrigger(table, "_jit", "INSERT", ReverseOfInsert(table)) +
           CreateTrigger(table, "_jut", "UPDATE", ReverseOfUpdate(table, columns)) +
           CreateTrigger(table, "_jdt", "DELETE", ReverseOfDelete(table, columns));
}

} // namespace

std::string BuildJournalScript(DatabaseIntf_t& connection, const std::vector<std::string>& tables)
{
    std::string script{SetUpScript};
    for (const std::string& table : tables)
        script += CreateTableTriggers(connection, table);
    return script;
}

} // namespace sql
