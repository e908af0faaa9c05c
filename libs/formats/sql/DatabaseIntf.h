#pragma once

#include "glo/AutoPtr.h"
#include "glo/NonCopyable.h"
#include "glo/Optional.h"
#include "glo/RefCounter.h"
#include "sql/Query.h"
#include "sql/Value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace sql {

class DatabaseImpl_t;

/// A connection to one database file, for one thread at a time. Every failure is an SqlException_t.
///
/// Its count of holders is atomic although its use is not: the manager hands the shared connection to whichever
/// thread asks, and each of them takes and lets go of its reference in its own time.
class DatabaseIntf_t : public glo::ThreadSafeRefCounter_t, glo::NonCopyable_t {
public:
    virtual glo::AutoPtr_t<Query_t> CreateQuery(std::string_view sqlText) = 0;
    /// Runs statements separated by semicolons. Those before a failing one stay done, unless a savepoint undoes them.
    virtual void ExecuteScript(const std::string& script) = 0;

    /// Savepoints nest; the outermost is a transaction. Callers use Savepoint_t rather than these three.
    virtual std::string BeginSavepoint() = 0;
    virtual void ReleaseSavepoint(const std::string& name) = 0;
    /// Undoes what was done since the savepoint began, and removes it.
    virtual void RollbackSavepoint(const std::string& name) = 0;

    /// Temporary tables do not count, and letter case does.
    virtual bool TableExists(const std::string& name) = 0;
    virtual DatabaseImpl_t& GetImpl() = 0;
    virtual void SetForeignKeys(bool enabled) = 0;
    virtual void SetRecursiveTriggers(bool enabled) = 0;
    /// Adds a row to the table LogMessages, outside the journal.
    virtual void LogMessage(const std::string& message) = 0;
    virtual void LogMessage(const std::wstring& message) = 0;

    // One statement from start to end, for example Execute("delete from T where Id = @Id", {{"@Id", id}}).

    /// A statement that the connection prepares once and keeps for as long as it lives, handed out each time
    /// afresh with every parameter NULL. Only for one that is run to its end before it is asked for again, such as
    /// the insert of one row, which costs less to run than to prepare: most of all into a journaled table, whose
    /// triggers are compiled into every statement that writes it.
    Query_t& GetKeptQuery(const std::string& sqlText);

    /// CreateQuery with the parameters bound.
    glo::AutoPtr_t<Query_t> Prepare(std::string_view sqlText, Bindings_t bindings);
    /// Returns the number of rows changed.
    int Execute(std::string_view sqlText, Bindings_t bindings = {});
    int ExecuteInsert(std::string_view sqlText, std::int64_t& rowId, Bindings_t bindings = {});
    /// Whether the select gives a row.
    bool HasRow(std::string_view sqlText, Bindings_t bindings = {});

    /// What `read` makes of the first row, if there is one.
    template <class Reader>
    glo::Optional_t<std::invoke_result_t<Reader, Query_t&>> SelectFirst(std::string_view sqlText, Bindings_t bindings,
                                                                        Reader read)
    {
        const auto query = Prepare(sqlText, bindings);
        if (!query->Next())
            return {};
        return read(*query);
    }

    /// What `read` makes of every row.
    template <class Reader>
    auto SelectAll(std::string_view sqlText, Bindings_t bindings, Reader read)
    {
        return Prepare(sqlText, bindings)->ReadAll(read);
    }

    /// The first column of the first row; empty for NULL and without a row.
    template <class T>
    glo::Optional_t<T> SelectValue(std::string_view sqlText, Bindings_t bindings = {})
    {
        const auto query = Prepare(sqlText, bindings);
        return query->Next() ? query->GetOptional<T>(0) : glo::Optional_t<T>{};
    }

    /// The first column of every row.
    template <class T>
    std::vector<T> SelectValues(std::string_view sqlText, Bindings_t bindings = {})
    {
        return SelectAll(sqlText, bindings, [](const Query_t& row) { return row.Get<T>(0); });
    }

    template <class Visitor>
    void ForEachRow(std::string_view sqlText, Bindings_t bindings, Visitor visit)
    {
        const auto query = Prepare(sqlText, bindings);
        while (query->Next())
            visit(*query);
    }

protected:
    /// The statements kept must go while the file is still open: the first thing that a connection's destructor does.
    void ForgetKeptQueries() noexcept { keptQueries_.clear(); }

private:
    std::map<std::string, glo::AutoPtr_t<Query_t>, std::less<>> keptQueries_;
};

} // namespace sql
