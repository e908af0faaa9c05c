#include "sql/impl/DatabaseImpl.h"

#include "glo/Encoding.h"
#include "glo/win/Path.h"
#include "sql/SqlException.h"
#include "sql/impl/ErrorText.h"

#include <sqlite3.h>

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

} // namespace

void DatabaseImpl_t::Closer_t::operator()(sqlite3* handle) const
{
    sqlite3_close_v2(handle);
}

DatabaseImpl_t::DatabaseImpl_t(std::wstring path) : path_(std::move(path)) {}

sqlite3* DatabaseImpl_t::Open()
{
    if (handle_)
        return handle_.get();

    ConfigureOnce();
    // The UTF-16 call gives a new file UTF-16 text, which is part of the format and decides how names sort.
    sqlite3* opened = nullptr;
    const int result = sqlite3_open16(glo::ToUtf16(win::ResolvePath(path_)).c_str(), &opened);
    Handle_t handle{opened};
    if (result != SQLITE_OK)
        ThrowSqlOpenException(MakeErrorText({"Cannot open database", result}, path_, opened));
    sqlite3_busy_timeout(opened, BusyTimeoutMilliseconds);
    handle_ = std::move(handle);
    return opened;
}

void DatabaseImpl_t::ExecuteScript(const std::string& script)
{
    sqlite3* handle = Open();
    const int result = sqlite3_exec(handle, script.c_str(), nullptr, nullptr, nullptr);
    if (result != SQLITE_OK && result != SQLITE_DONE)
        ThrowSqlException(MakeErrorText({sqlite3_errmsg(handle), result, script}, path_, handle));
}

} // namespace sql
