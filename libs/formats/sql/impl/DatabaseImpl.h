#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;

namespace sql {

class QueryImpl_t;

/// Owns the SQLite handle of one file, and the statements that its queries have finished with.
///
/// Compiling a statement costs more than running it, many times more for one that writes a table whose triggers are
/// compiled into it: each text is prepared once and its statement handed out again, reset and with every parameter
/// NULL, to the next query of the same text. SQLite compiles a statement again on its own when the schema has changed
/// under it; a change of the tables made on this connection also drops what was prepared before it, whose columns
/// could otherwise be read before the statement runs.
class DatabaseImpl_t {
public:
    explicit DatabaseImpl_t(std::wstring path);
    ~DatabaseImpl_t();

    const std::wstring& GetPath() const { return path_; }
    /// The handle; the first call opens the file.
    sqlite3* Open();
    /// Raises SqlException_t for any result but SQLite's OK and DONE. Those two mean the same to every caller, so
    /// which one came back is not handed on.
    void ExecuteScript(const std::string& script);

    /// A statement of `sqlText` that no query holds, or a new one.
    std::unique_ptr<QueryImpl_t> TakeStatement(std::string_view sqlText);
    /// Takes back a statement that a query has finished with.
    void ReturnStatement(std::unique_ptr<QueryImpl_t> statement) noexcept;

    /// Counts the changes of tables and views made on this connection.
    std::uint64_t GetTablesGeneration() const { return tablesGeneration_; }
    void NoteTableChange() noexcept;
    /// Whether a statement that SQLite compiled since `WatchForTableChanges` creates, drops or alters a table or view.
    void WatchForTableChanges() noexcept { sawTableChange_ = false; }
    bool SawTableChange() const { return sawTableChange_; }

private:
    struct Closer_t {
        void operator()(sqlite3* handle) const;
    };
    using Handle_t = std::unique_ptr<sqlite3, Closer_t>;

    struct Idle_t {
        std::unique_ptr<QueryImpl_t> statement;
        std::uint64_t lastUse;
    };

    static int Authorize(void* file, int action, const char*, const char*, const char*, const char*);
    void DropOldestIdle() noexcept;

    std::wstring path_;
    Handle_t handle_;
    std::uint64_t tablesGeneration_ = 0;
    bool sawTableChange_ = false;
    std::uint64_t useCounter_ = 0;
    /// Declared after the handle, so that they are finalized before it closes.
    std::unordered_multimap<std::string, Idle_t> idle_;
};

} // namespace sql
