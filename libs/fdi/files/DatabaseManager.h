#pragma once

#include "fdi/files/DatabaseInfo.h"
#include "fdi/files/DatabaseSummary.h"
#include "glo/NonCopyable.h"
#include "glo/Nonfatal.h"
#include "glo/Optional.h"
#include "glo/SmartPtr.h"

#include <atomic>
#include <string>

namespace fdi {

/// Knows which user's database is the current one and whether changes to it can be undone. Whatever changes either
/// resets the shared connection, which ends the undo history. For one thread at a time.
class DatabaseManager_t : glo::NonCopyable_t {
public:
    static DatabaseManager_t& Instance();

    /// Never empty: until one is chosen it is the good database used last, else the first good one, else a new one.
    /// It is remembered in the settings for the next start.
    glo::SmartPtr_t<DatabaseInfo_t> GetCurrentDatabase();
    /// Makes a new database current; the next connection creates its file.
    void NewDatabase();
    /// False, and nothing changes, when no good database has the Guid.
    bool SelectDatabase(const std::string& guid);
    /// Deletes the file of a good database. It stays current if it was, and would be created anew.
    bool DeleteDatabase(const std::string& guid);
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

    glo::SmartPtr_t<DatabaseInfo_t> current_;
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
            glo::LogCurrentException();
        }
    }

private:
    bool previous_;
};

} // namespace fdi
