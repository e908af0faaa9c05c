#pragma once

#include "fdi/files/DatabaseInfo.h"
#include "fdi/files/DatabaseSummary.h"
#include "glo/NonCopyable.h"
#include "glo/Nonfatal.h"
#include "glo/Optional.h"
#include "glo/SmartPtr.h"

#include <atomic>
#include <memory>
#include <string>

namespace win {
class FileLock_t;
}

namespace fdi {

/// The account is open in another process, which holds the lock beside its file. The message is the file's path.
GLO_EXCEPTION(AccountInUse_t, glo::Exception_t);

/// Knows which user's database is the current one and whether changes to it can be undone. Whatever changes either
/// resets the shared connection, which ends the undo history. For one thread at a time.
///
/// The current database is this process's alone: while it is current the process holds the lock beside its file
/// (`GetAccountLockPath`), whatever its temporary folder, and a database whose lock another holds cannot be made
/// current. The lock holds the note that `SetLockNote` gave, by which another process may find this one.
///
/// Two processes on one file would each undo, cache and tidy as if the file were theirs alone, and the check for a
/// second start sees only a copy that shares this one's temporary folder; so the account itself is locked, and a
/// file that another process has is neither chosen nor deleted.
class DatabaseManager_t : glo::NonCopyable_t {
public:
    static DatabaseManager_t& Instance();
    ~DatabaseManager_t();

    /// Never empty: until one is chosen it is the good database used last, else the first good one, else a new one.
    /// It is remembered in the settings for the next start, a new one once its file is there. Throws
    /// `AccountInUse_t`, and nothing is chosen, when another process has the one that would be.
    glo::SmartPtr_t<DatabaseInfo_t> GetCurrentDatabase();
    /// Makes a new database current; the next connection creates its file.
    void NewDatabase();
    /// Names the current database in the settings for the next start, once its file is there. A new database's
    /// first connection calls it as soon as it has made the file.
    void RememberCurrentDatabase();
    /// False, and nothing changes, when no good database has the Guid. Throws `AccountInUse_t`, and nothing changes,
    /// when another process has it.
    bool SelectDatabase(const std::string& guid);
    /// Deletes the file of a good database. It stays current if it was, and would be created anew. False, and the
    /// file stays, when another process has it.
    bool DeleteDatabase(const std::string& guid);
    /// Whether another process holds the lock of the database at the path; the one this process holds is its own.
    bool IsOpenElsewhere(const std::wstring& databasePath) const;
    /// For the locks taken from now on.
    void SetLockNote(std::string note) { lockNote_ = std::move(note); }
    /// There must be a current database.
    void SetCurrentUserName(const glo::Optional_t<std::wstring>& name);
    /// Back to the state at start, in which no database is chosen.
    void ForgetCurrentDatabase();

    /// Returns the previous value. A change opens and checks the file again, so switch once for a whole import.
    bool SetJournalingEnabled(bool enabled);
    bool IsJournalingEnabled() const { return journalingEnabled_; }

    /// Closes the shared connection; the next query opens the current database again.
    void ResetConnection();

    DatabaseSummary_t GetSummary() const { return {}; }
    DatabaseSummary_t GetSummary(const std::wstring& folder) const { return DatabaseSummary_t{folder}; }

private:
    DatabaseManager_t();

    void MakeCurrent(const glo::SmartPtr_t<DatabaseInfo_t>& database);
    /// Takes the lock of the database, letting go of the one held; throws `AccountInUse_t` and keeps that one.
    void TakeLock(const DatabaseInfo_t& database);
    bool HoldsLock(const std::wstring& lockPath) const;

    glo::SmartPtr_t<DatabaseInfo_t> current_;
    std::unique_ptr<win::FileLock_t> lock_;
    std::string lockNote_;
    std::atomic<bool> journalingEnabled_ = true;
};

/// Sets the journaling switch for a scope. Bulk work, such as an import, is much faster with it off.
class ScopedJournaling_t : glo::NonCopyable_t {
public:
    explicit ScopedJournaling_t(bool enabled) : previous_(DatabaseManager_t::Instance().SetJournalingEnabled(enabled))
    {
    }
    /// A failure to switch back is logged, not thrown: the scope may end while an exception is on its way.
    ~ScopedJournaling_t()
    {
        try {
            DatabaseManager_t::Instance().SetJournalingEnabled(previous_);
        } catch (...) {
            // Any failure is logged, whatever its type.
            glo::LogCurrentException();
        }
    }

private:
    bool previous_;
};

} // namespace fdi
