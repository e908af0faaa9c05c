#pragma once

#include "fdi/files/DatabaseInfo.h"
#include "glo/Optional.h"
#include "glo/SmartPtr.h"
#include "sql/DBManager.h"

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

private:
    FitnessDatabase_t();

    std::wstring GetDatabasePath() override;
    void UpgradeSchema(sql::DatabaseIntf_t& connection, int fromVersion) override;
    void AfterOpen(sql::DatabaseIntf_t& connection) override;
    bool IsJournalingEnabled() override;
    std::vector<std::string> GetJournaledTables(sql::DatabaseIntf_t& connection) override;

    glo::SmartPtr_t<DatabaseInfo_t> database_;
    glo::Optional_t<std::string> maintainedGuid_;
};

} // namespace fdi
