#pragma once

#include "glo/AutoPtr.h"
#include "glo/Optional.h"
#include "sql/Database.h"
#include "sql/DatabaseIntf.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sql {

struct ChildInserts_t;

/// A connection whose changes can be undone.
///
/// Temporary triggers record, for every row that a journaled table gains, changes or loses, the statement that
/// reverses the change. The statements of one outermost write or savepoint form a page. Undo runs a page newest first;
/// the triggers stay active meanwhile, and what they record is the page that redoes it. The history lives as long as
/// the connection.
class JournalingDatabase_t final : public DatabaseIntf_t {
public:
    explicit JournalingDatabase_t(glo::AutoPtr_t<Database_t> inner);
    ~JournalingDatabase_t() override;

    /// Installs the journal for `tables`; call once, before any write. The script is also kept in the table
    /// <databaseName>_UndoCacheSql, which is part of the file format, but is never run from there: a restored file
    /// may come from anywhere.
    void CacheUndoSql(const std::vector<std::string>& tables, const std::string& databaseName, bool upgraded);

    /// Runs `insert`, which may only insert rows into `table` with ids above those that it holds, as the database
    /// chooses them, without the trigger that journals those inserts recording each row. A row whose parent row was
    /// inserted in the same page needs no entry, as undoing the parent's insert takes it along; one statement
    /// afterwards records the others, as the trigger would have. Nothing of it stays when `insert` throws, which
    /// passes. With no such parent table it only runs `insert`.
    void InsertUnderNewParents(const std::string& table, const std::function<void()>& insert);
    /// The same for rows that all have the row `parentKey` of the table's one parent table as their parent. When the
    /// page inserted that row, none of them needs an entry, and nothing looks at them to find out.
    void InsertUnderNewParent(const std::string& table, std::int64_t parentKey, const std::function<void()>& insert);

    /// A write that changes a journaled row ends redo. When Undo or Redo throws, nothing has changed.
    bool CanUndo();
    bool CanRedo() const { return !redoPages_.empty(); }
    void Undo();
    void Redo();

    glo::AutoPtr_t<Query_t> CreateQuery(std::string_view sqlText) override;
    void ExecuteScript(const std::string& script) override;
    std::string BeginSavepoint() override;
    void ReleaseSavepoint(const std::string& name) override;
    void RollbackSavepoint(const std::string& name) override;
    bool TableExists(const std::string& name) override { return inner_->TableExists(name); }
    DatabaseImpl_t& GetImpl() override { return inner_->GetImpl(); }
    void SetForeignKeys(bool enabled) override { inner_->SetForeignKeys(enabled); }
    void SetRecursiveTriggers(bool enabled) override { inner_->SetRecursiveTriggers(enabled); }
    void LogMessage(const std::string& message) override { inner_->LogMessage(message); }
    void LogMessage(const std::wstring& message) override { inner_->LogMessage(message); }

private:
    friend class JournalPageScope_t;
    friend class RedoGuard_t;

    using PageStack_t = std::vector<int>;

    void InsertWithTriggerSetAside(const std::string& table, const glo::Optional_t<std::int64_t>& parentKey,
                                   const std::function<void()>& insert);
    void DefineSetAsideFunction();
    int NewPage();
    void BeginJournalPage();
    void EndPage() noexcept;
    void DropEmptyUndoPages();
    void ReverseTopPage(PageStack_t& from, PageStack_t& to);
    void ReplayPage(int page);
    glo::Optional_t<std::int64_t> ReadLastJournalEntryRowId();

    glo::AutoPtr_t<Database_t> inner_;
    /// By table, once CacheUndoSql has run.
    std::unique_ptr<const std::map<std::string, ChildInserts_t>> childInserts_;
    /// The numbers of those whose insert trigger InsertUnderNewParents has set aside now, as the connection's function
    /// tells the triggers.
    std::vector<std::int64_t> tablesSetAside_;
    int pageCounter_ = 1;
    /// Open savepoints plus the write in progress.
    int pageDepth_ = 0;
    PageStack_t undoPages_;
    PageStack_t redoPages_;
};

/// JournalingDatabase_t::InsertUnderNewParents on a connection with a journal; `insert` alone on any other.
void InsertUnderNewParents(DatabaseIntf_t& connection, const std::string& table, const std::function<void()>& insert);
/// JournalingDatabase_t::InsertUnderNewParent on a connection with a journal; `insert` alone on any other.
void InsertUnderNewParent(DatabaseIntf_t& connection, const std::string& table, std::int64_t parentKey,
                          const std::function<void()>& insert);

} // namespace sql
