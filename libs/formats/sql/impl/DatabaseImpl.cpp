#include "sql/impl/DatabaseImpl.h"

#include "glo/Encoding.h"
#include "glo/win/Path.h"
#include "sql/SqlException.h"
#include "sql/impl/ErrorText.h"
#include "sql/impl/QueryImpl.h"

#include <sqlite3.h>

#include <algorithm>
#include <mutex>
#include <utility>

namespace sql {
namespace {

/// How long a statement waits for another connection to unlock the file.
constexpr int BusyTimeoutMilliseconds = 10000;

/// Inside a savepoint, a statement that fires triggers first copies the pages it changes. Past SQLite's default limit
/// of 64 KB those copies go to a file, which then costs several writes for each track point that is journaled.
constexpr int StatementJournalMemoryBytes = 4 << 20;

/// Takes effect only before the process first uses SQLite.
void ConfigureOnce()
{
    static std::once_flag configured;
    std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, StatementJournalMemoryBytes); });
}

/// Statements kept for their next use. A connection runs fewer texts than this, apart from those that spell out their
/// values, which come and go.
constexpr std::size_t IdleStatementLimit = 100;

/// Whether the action changes the tables or views that statements read, and so perhaps the columns that a statement
/// already prepared gives. Triggers and indexes change how statements run, which SQLite sees to itself by compiling
/// them again.
bool ChangesTables(int action)
{
    switch (action) {
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_VIEW:
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_ALTER_TABLE:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_VTABLE:
        return true;
    default:
        return false;
    }
}

} // namespace

void DatabaseImpl_t::Closer_t::operator()(sqlite3* handle) const
{
    sqlite3_close_v2(handle);
}

DatabaseImpl_t::DatabaseImpl_t(std::wstring path) : path_(std::move(path)) {}

DatabaseImpl_t::~DatabaseImpl_t() = default;

sqlite3* DatabaseImpl_t::Open()
{
    if (handle_)
        return handle_.get();

    ConfigureOnce();
    // The UTF-16 call gives a new file UTF-16 text, which is part of the format and decides how names sort.
    sqlite3* opened = nullptr;
    const int result = sqlite3_open16(glo::ToUtf16(win::ResolvePath(path_)).c_str(), &opened);
    // A handle that failed to open is good for nothing but its error message: it is closed as the exception leaves,
    // and a later statement tries the file afresh, failing the same way while the file stays unusable.
    Handle_t handle{opened};
    if (result != SQLITE_OK)
        ThrowSqlOpenException(MakeErrorText({"Cannot open database", result}, path_, opened));
    sqlite3_busy_timeout(opened, BusyTimeoutMilliseconds);
    // Allows everything; it only tells which statements change the tables.
    sqlite3_set_authorizer(opened, &DatabaseImpl_t::Authorize, this);
    handle_ = std::move(handle);
    return opened;
}

int DatabaseImpl_t::Authorize(void* file, int action, const char*, const char*, const char*, const char*)
{
    if (ChangesTables(action))
        static_cast<DatabaseImpl_t*>(file)->sawTableChange_ = true;
    return SQLITE_OK;
}

void DatabaseImpl_t::ExecuteScript(const std::string& script)
{
    sqlite3* handle = Open();
    WatchForTableChanges();
    const int result = sqlite3_exec(handle, script.c_str(), nullptr, nullptr, nullptr);
    // Even a script that failed may have changed them before it did.
    if (SawTableChange())
        NoteTableChange();
    if (result != SQLITE_OK && result != SQLITE_DONE)
        ThrowSqlException(MakeErrorText({sqlite3_errmsg(handle), result, script}, path_, handle));
}

std::unique_ptr<QueryImpl_t> DatabaseImpl_t::TakeStatement(std::string_view sqlText)
{
    // A text run before comes back as it was prepared, with every parameter NULL: for the short statements that do
    // most of the work, preparing costs more than running. ReturnStatement keeps none whose tables changed since.
    if (const auto found = idle_.find(std::string{sqlText}); found != idle_.end()) {
        std::unique_ptr<QueryImpl_t> statement = std::move(found->second.statement);
        idle_.erase(found);
        return statement;
    }
    return std::make_unique<QueryImpl_t>(*this, sqlText);
}

void DatabaseImpl_t::ReturnStatement(std::unique_ptr<QueryImpl_t> statement) noexcept
{
    // One that changes the tables is seldom run twice; and one prepared before such a change may give columns that
    // are no longer there until it runs again.
    if (!statement || statement->ChangesTables() || statement->GetTablesGeneration() != tablesGeneration_)
        return;
    try {
        statement->Recycle();
        // The key is taken before the statement moves into the entry.
        auto text = statement->GetText();
        idle_.emplace(std::move(text), Idle_t{std::move(statement), ++useCounter_});
        if (idle_.size() > IdleStatementLimit)
            DropOldestIdle();
    } catch (const std::exception&) {
        // Without room to keep it, the statement is finalized as it goes.
    }
}

void DatabaseImpl_t::NoteTableChange() noexcept
{
    ++tablesGeneration_;
    idle_.clear();
}

void DatabaseImpl_t::DropOldestIdle() noexcept
{
    idle_.erase(std::ranges::min_element(idle_, {}, [](const auto& entry) { return entry.second.lastUse; }));
}

} // namespace sql
