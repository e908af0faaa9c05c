#pragma once

#include "fdi/files/DatabaseInfo.h"
#include "glo/Optional.h"
#include "glo/SmartPtr.h"
#include "sql/DBManager.h"

#include <functional>
#include <string>
#include <vector>

namespace fdi {

/// The source of connections to the current user's database; DatabaseManager_t says which file that is. It creates
/// the schema of a new file, tidies a file the first time it is opened, and keeps the folder weeks up to date.
class FitnessDatabase_t final : public sql::DBManager_t {
public:
    static FitnessDatabase_t& Instance();

    /// The database that connections are made to, until the next reset.
    glo::SmartPtr_t<DatabaseInfo_t> GetDatabaseInfo();
    void ResetConnection() override;
    /// The next connection tidies its file even if that was done before.
    void ForgetMaintenance();

    /// From now on the pass that clears what deleted items left behind does not run as a connection to a file opens,
    /// which would hold up a window that waits for its first rows: `schedule` is called instead, on the thread that
    /// opens the connection, and is to have RunDueSweep called soon, once the window has painted.
    void DeferSweeps(std::function<void()> schedule);
    /// Runs the pass on the current database if its opening left it to this call, on a connection of its own without
    /// the journal, so that no undo brings back what it removes. Once anything can be undone or redone it waits for
    /// the next start instead, as an undo may still need the rows that it would take. Returns whether the pass ran.
    /// Throws sql::SqlException_t, having changed nothing; the next call tries again.
    bool RunDueSweep();

private:
    FitnessDatabase_t();

    std::wstring GetDatabasePath() override;
    void UpgradeSchema(sql::DatabaseIntf_t& connection, int fromVersion) override;
    void AfterOpen(sql::DatabaseIntf_t& connection) override;
    bool IsJournalingEnabled() override;
    std::vector<std::string> GetJournaledTables(sql::DatabaseIntf_t& connection) override;

    glo::SmartPtr_t<DatabaseInfo_t> database_;
    glo::Optional_t<std::string> maintainedGuid_;
    std::function<void()> scheduleSweep_;
    /// The database whose pass waits for RunDueSweep.
    glo::Optional_t<std::string> sweepDue_;
};

} // namespace fdi
