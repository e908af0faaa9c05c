#include "sql/Database.h"

#include "sql/impl/DatabaseImpl.h"

#include <fmt/format.h>

#include <atomic>
#include <utility>

namespace sql {
namespace {

constexpr std::string_view LogMessageSql = "insert into LogMessages (Message) values (@Message)";

} // namespace

Database_t::Database_t(std::wstring path) : file_(std::make_unique<DatabaseImpl_t>(std::move(path))) {}

Database_t::~Database_t()
{
    // A query hands its statement back to the file when it is destroyed. The kept ones live in the
    // base class, which outlasts `file_`, so they must be dropped here.
    ForgetKeptQueries();
}

glo::AutoPtr_t<Query_t> Database_t::CreateQuery(std::string_view sqlText)
{
    return std::make_unique<Query_t>(*file_, sqlText);
}

void Database_t::ExecuteScript(const std::string& script)
{
    file_->ExecuteScript(script);
}

std::string Database_t::BeginSavepoint()
{
    std::string name = MakeSavepointName();
    ExecuteScript("savepoint  " + name);
    return name;
}

void Database_t::ReleaseSavepoint(const std::string& name)
{
    ExecuteScript("release savepoint  " + name);
}

void Database_t::RollbackSavepoint(const std::string& name)
{
    // Rolling back to a savepoint leaves it open in SQLite, so the release is needed to remove it.
    ExecuteScript(fmt::format("rollback to savepoint  {0};release savepoint  {0};", name));
}

bool Database_t::TableExists(const std::string& name)
{
    return HasRow("select name from sqlite_master where type = 'table' and name = @Name", {{"@Name", name}});
}

DatabaseImpl_t& Database_t::GetImpl()
{
    return *file_;
}

void Database_t::SetForeignKeys(bool enabled)
{
    Execute(fmt::format("PRAGMA foreign_keys = {}", enabled));
}

void Database_t::SetRecursiveTriggers(bool enabled)
{
    Execute(fmt::format("PRAGMA recursive_triggers = {}", enabled));
}

void Database_t::LogMessage(const std::string& message)
{
    Execute(LogMessageSql, {{"@Message", message}});
}

void Database_t::LogMessage(const std::wstring& message)
{
    Execute(LogMessageSql, {{"@Message", message}});
}

std::string Database_t::MakeSavepointName()
{
    static std::atomic<std::uint64_t> count = 0;
    return fmt::format("T{}", ++count);
}

} // namespace sql
