#pragma once

#include "glo/AutoPtr.h"
#include "glo/NonCopyable.h"
#include "glo/SmartPtr.h"
#include "sql/DatabaseIntf.h"
#include "sql/DatabaseStatus.h"

#include <mutex>
#include <string>
#include <vector>

namespace sql {

class Database_t;

/// How a usable file stands to the latest layout.
struct UpgradeInfo_t {
    bool needsUpgrade = false;
    /// 0 for an empty file.
    int fromVersion = 0;
    bool versionTableMissing = false;
};

/// Owns the shared connection to one kind of database. Before it hands out the first connection to a file it checks
/// the file's version: an older file is upgraded, whole or not at all, and a newer or broken one is refused with
/// SqlOpenException_t and left as it is.
///
/// Any thread may get or reset the connection; using it is for one thread at a time.
class DBManager_t : glo::NonCopyable_t {
public:
    struct Settings_t {
        /// Begins the names of the version table and of the journal's script table.
        std::string databaseName;
        /// A table that every database of this kind has.
        std::string criticalTable;
        /// Above 0.
        int latestVersion = 0;
        bool foreignKeys = false;
        bool recursiveTriggers = false;
    };

    virtual ~DBManager_t();

    /// The same connection for every caller, until the next reset.
    glo::SmartPtr_t<DatabaseIntf_t> GetConnection();
    /// A connection of the caller's own.
    glo::AutoPtr_t<DatabaseIntf_t> NewConnection(bool journaling);
    /// Lets go of the shared connection, and with it of the undo history. The next one checks the file again.
    virtual void ResetConnection();

    DatabaseStatus_t GetDatabaseStatus();
    /// The status of any file, as a database of this kind.
    DatabaseStatus_t ReadVersion(DatabaseIntf_t& connection) const;
    /// Refuses or upgrades the file as need be; true when it was upgraded.
    bool CheckDatabase();
    std::string DescribeProblem(const DatabaseStatus_t& status);
    std::string GetVersionTableName() const;

protected:
    explicit DBManager_t(Settings_t settings);

    virtual std::wstring GetDatabasePath() = 0;
    /// Brings the file from `fromVersion` to the latest layout, with foreign keys off. The version is written after.
    virtual void UpgradeSchema(DatabaseIntf_t& connection, int fromVersion) = 0;
    virtual void BeforeUpgrade(DatabaseIntf_t& /*connection*/) {}
    virtual void AfterUpgrade(DatabaseIntf_t& /*connection*/) {}
    /// Runs on every new connection before the journal is installed, so what it changes cannot be undone.
    virtual void AfterOpen(DatabaseIntf_t& /*connection*/) {}
    virtual bool IsJournalingEnabled() { return false; }
    /// A manager that journals must name at least one table.
    virtual std::vector<std::string> GetJournaledTables(DatabaseIntf_t& /*connection*/) { return {}; }

    /// Held while a connection is made or reset, and so during every hook above.
    std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock{mutex_}; }

private:
    UpgradeInfo_t GetUpgradeInfo(const DatabaseStatus_t& status) const;
    void UpgradeDatabase(const UpgradeInfo_t& upgrade);
    void ApplyPragmas(DatabaseIntf_t& connection) const;
    glo::AutoPtr_t<Database_t> OpenPlainConnection();
    glo::AutoPtr_t<DatabaseIntf_t> OpenJournalingConnection(bool upgraded);

    const Settings_t settings_;
    /// Recursive, so it stays a plain standard lock that the compile-time lock analysis does not follow.
    std::recursive_mutex mutex_;
    glo::SmartPtr_t<DatabaseIntf_t> connection_;
    bool hasDatabaseBeenChecked_ = false;
};

} // namespace sql
