#include "sql/journal/JournalingDatabase.h"

#include "glo/NonCopyable.h"
#include "sql/Savepoint.h"
#include "sql/SqlException.h"
#include "sql/impl/DatabaseImpl.h"
#include "sql/impl/ErrorText.h"
#include "sql/impl/JournalScript.h"

#include <sqlite3.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

namespace sql {

/// Keeps a page open; only the outermost scope starts a new one.
class JournalPageScope_t : glo::NonCopyable_t {
public:
    explicit JournalPageScope_t(JournalingDatabase_t& journal) : journal_(journal) { journal_.BeginJournalPage(); }
    ~JournalPageScope_t() { journal_.EndPage(); }

private:
    JournalingDatabase_t& journal_;
};

/// Ends redo when its scope recorded anything. It costs nothing while there is nothing to redo.
class RedoGuard_t : glo::NonCopyable_t {
public:
    explicit RedoGuard_t(JournalingDatabase_t& journal) : journal_(journal)
    {
        if (journal_.CanRedo())
            lastEntry_ = journal_.ReadLastJournalEntryRowId();
    }

    ~RedoGuard_t()
    {
        try {
            if (lastEntry_ && lastEntry_ != journal_.ReadLastJournalEntryRowId())
                journal_.redoPages_.clear();
        } catch (const std::exception&) {
            // The outcome of the write itself is what the caller needs to see.
        }
    }

private:
    JournalingDatabase_t& journal_;
    glo::Optional_t<std::int64_t> lastEntry_;
};

namespace {

/// Reading through Next opens no page.
class JournalingQuery_t final : public Query_t {
public:
    JournalingQuery_t(JournalingDatabase_t& journal, std::string_view sqlText)
        : Query_t(journal.GetImpl(), sqlText), journal_(journal)
    {
    }

    int Execute() override
    {
        const RedoGuard_t redoGuard{journal_};
        const JournalPageScope_t page{journal_};
        return Query_t::Execute();
    }

private:
    JournalingDatabase_t& journal_;
};

/// Every entry is a whole statement: the triggers build each from the table's name, the row id and quoted values, so
/// none is empty or NULL, and none is left out or counted apart.
void ExecuteStatements(DatabaseIntf_t& connection, const std::vector<std::string>& statements)
{
    constexpr std::size_t StatementsPerScript = 50;
    for (std::size_t first = 0; first < statements.size(); first += StatementsPerScript) {
        std::string script;
        for (std::size_t i = first; i < std::min(first + StatementsPerScript, statements.size()); ++i)
            script.append(statements[i]).append(";\n");
        connection.ExecuteScript(script);
    }
}

} // namespace

JournalingDatabase_t::JournalingDatabase_t(glo::AutoPtr_t<Database_t> inner)
    : inner_(std::move(inner)), childInserts_(std::make_unique<const std::map<std::string, ChildInserts_t>>())
{
}

JournalingDatabase_t::~JournalingDatabase_t()
{
    ForgetKeptQueries();
}

void JournalingDatabase_t::CacheUndoSql(const std::vector<std::string>& tables, const std::string& databaseName,
                                        bool upgraded)
{
    if (tables.empty())
        return;

    // Built afresh on every connection, never read back from the cache: the file's text could run anything, and this
    // way the triggers also follow the tables' columns as they are now.
    JournalScript_t journal = BuildJournalScript(*inner_, tables);
    const std::string& script = journal.script;
    const std::string cache = databaseName + "_UndoCacheSql";
    DefineSetAsideFunction();
    // A journal that cannot be installed fails the connection here, rather than leaving it to fail at every write.
    Savepoint_t savepoint{*inner_};
    if (upgraded || !inner_->TableExists(cache)) {
        inner_->Execute("create table if not exists " + cache + " ( Sql varchar )");
        inner_->Execute("delete from " + cache);
        inner_->Execute("insert into " + cache + " (Sql) values (@Sql )", {{"@Sql", script}});
    }
    // The file keeps the script that any program can run; this connection's own triggers also ask its function.
    inner_->ExecuteScript(journal.connectionScript);
    savepoint.Release();
    childInserts_ = std::make_unique<const std::map<std::string, ChildInserts_t>>(std::move(journal.childInserts));
}

void JournalingDatabase_t::InsertUnderNewParents(const std::string& table, const std::function<void()>& insert)
{
    InsertWithTriggerSetAside(table, {}, insert);
}

void JournalingDatabase_t::InsertUnderNewParent(const std::string& table, std::int64_t parentKey,
                                                const std::function<void()>& insert)
{
    InsertWithTriggerSetAside(table, parentKey, insert);
}

void JournalingDatabase_t::InsertWithTriggerSetAside(const std::string& table,
                                                     const glo::Optional_t<std::int64_t>& parentKey,
                                                     const std::function<void()>& insert)
{
    const auto found = childInserts_->find(table);
    // Within a call for the same table the outer one records everything.
    if (found == childInserts_->end() || std::ranges::count(tablesSetAside_, found->second.number) != 0) {
        insert();
        return;
    }
    const ChildInserts_t& journal = found->second;
    const RedoGuard_t redoGuard{*this};
    Savepoint_t savepoint{*this};
    // The rows of a parent that this page inserted need no entries. Knowing that from one lookup spares the statement
    // that would look at each row for its parent and record none of them: a new track's points are all such rows.
    const bool parentIsNew =
        parentKey && !journal.parentIsNew.empty() && inner_->HasRow(journal.parentIsNew, {{"@Key", *parentKey}});
    const std::int64_t lastRowId = parentIsNew ? 0 : inner_->SelectValue<std::int64_t>(journal.lastRowId).GetOr(0);
    // The trigger asks the connection's function, which answers from this list: it stays in place, and so do the
    // statements compiled with it, where dropping it would have them all compiled again.
    tablesSetAside_.push_back(journal.number);
    try {
        insert();
    } catch (...) {
        // The table is taken back on any failure, which then goes on; the savepoint takes back the rows.
        tablesSetAside_.pop_back();
        throw;
    }
    tablesSetAside_.pop_back();
    if (!parentIsNew)
        inner_->Execute(journal.recordInserts, {{"@LastRowId", lastRowId}});
    savepoint.Release();
}

void JournalingDatabase_t::DefineSetAsideFunction()
{
    // Only this connection's temporary triggers call it, and it reads no more than a list: harmless wherever SQL
    // may call it. Its answer changes, so SQLite must not take it for a constant.
    const auto answer = [](sqlite3_context* context, int, sqlite3_value** arguments) {
        const auto* journal = static_cast<const JournalingDatabase_t*>(sqlite3_user_data(context));
        const sqlite3_int64 number = sqlite3_value_int64(arguments[0]);
        sqlite3_result_int(context, std::ranges::count(journal->tablesSetAside_, number) != 0 ? 1 : 0);
    };
    sqlite3* handle = GetImpl().Open();
    const int result = sqlite3_create_function_v2(handle, SetAsideFunction, 1, SQLITE_UTF8 | SQLITE_INNOCUOUS, this,
                                                  answer, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK)
        ThrowSqlException(MakeErrorText({"Cannot define the journal's function", result}, GetImpl().GetPath(), handle));
}

bool JournalingDatabase_t::CanUndo()
{
    DropEmptyUndoPages();
    return !undoPages_.empty();
}

void JournalingDatabase_t::Undo()
{
    if (CanUndo())
        ReverseTopPage(undoPages_, redoPages_);
}

void JournalingDatabase_t::Redo()
{
    if (CanRedo())
        ReverseTopPage(redoPages_, undoPages_);
}

glo::AutoPtr_t<Query_t> JournalingDatabase_t::CreateQuery(std::string_view sqlText)
{
    return std::make_unique<JournalingQuery_t>(*this, sqlText);
}

void JournalingDatabase_t::ExecuteScript(const std::string& script)
{
    const RedoGuard_t redoGuard{*this};
    const JournalPageScope_t page{*this};
    inner_->ExecuteScript(script);
}

std::string JournalingDatabase_t::BeginSavepoint()
{
    // The page begins outside the savepoint, so that a rollback empties it and does not return to the page before.
    const JournalPageScope_t page{*this};
    std::string name = inner_->BeginSavepoint();
    BeginJournalPage();
    return name;
}

void JournalingDatabase_t::ReleaseSavepoint(const std::string& name)
{
    // A savepoint that cannot be released is still open, and its rollback ends the page.
    inner_->ReleaseSavepoint(name);
    EndPage();
}

void JournalingDatabase_t::RollbackSavepoint(const std::string& name)
{
    EndPage();
    inner_->RollbackSavepoint(name);
}

int JournalingDatabase_t::NewPage()
{
    inner_->Execute("update JournalControl set PageId = @PageId", {{"@PageId", ++pageCounter_}});
    return pageCounter_;
}

void JournalingDatabase_t::BeginJournalPage()
{
    if (pageDepth_ == 0)
        undoPages_.push_back(NewPage());
    ++pageDepth_;
}

void JournalingDatabase_t::EndPage() noexcept
{
    pageDepth_ = std::max(pageDepth_ - 1, 0);
}

void JournalingDatabase_t::DropEmptyUndoPages()
{
    const auto query = inner_->CreateQuery("select sql from JournalEntries where PageId = @PageId limit 1");
    // A page that is still open may yet receive entries.
    while (!undoPages_.empty() && pageDepth_ == 0) {
        query->Bind("@PageId", undoPages_.back());
        if (query->Next())
            return;
        undoPages_.pop_back();
    }
}

void JournalingDatabase_t::ReverseTopPage(PageStack_t& from, PageStack_t& to)
{
    // A replay that fails is rolled back and its error goes to the caller, with the page left where it was: passed
    // over in silence it would drop the user's step and look as if it had been undone.
    const int reverse = NewPage();
    ReplayPage(from.back());
    from.pop_back();
    to.push_back(reverse);
}

void JournalingDatabase_t::ReplayPage(int page)
{
    const auto statements = inner_->SelectValues<std::string>(
        "select sql from JournalEntries where PageId = @Page order by ItemId Desc", {{"@Page", page}});
    Savepoint_t savepoint{*inner_};
    ExecuteStatements(*inner_, statements);
    savepoint.Release();
}

glo::Optional_t<std::int64_t> JournalingDatabase_t::ReadLastJournalEntryRowId()
{
    // This connection's triggers write their entries without the control row's LastJournalEntryRowId (see the journal
    // script); the entries' sequence holds the same number and, like the control row, follows a rollback.
    return inner_->SelectValue<std::int64_t>("select seq from temp.sqlite_sequence where name = 'JournalEntries'");
}

void InsertUnderNewParents(DatabaseIntf_t& connection, const std::string& table, const std::function<void()>& insert)
{
    if (auto* journal = dynamic_cast<JournalingDatabase_t*>(&connection))
        journal->InsertUnderNewParents(table, insert);
    else
        insert();
}

void InsertUnderNewParent(DatabaseIntf_t& connection, const std::string& table, std::int64_t parentKey,
                          const std::function<void()>& insert)
{
    if (auto* journal = dynamic_cast<JournalingDatabase_t*>(&connection))
        journal->InsertUnderNewParent(table, parentKey, insert);
    else
        insert();
}

} // namespace sql
