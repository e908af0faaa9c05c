#pragma once

#include "fdi/files/DatabaseInfo.h"
#include "glo/Optional.h"
#include "glo/SmartPtr.h"

#include <string>
#include <vector>

namespace fdi {

/// A snapshot of all files below a folder, whatever their names, each read as a database and left unchanged.
/// The lookups give an empty pointer when there is no such database.
class DatabaseSummary_t {
public:
    using Databases_t = std::vector<glo::SmartPtr_t<DatabaseInfo_t>>;

    /// Of the user-data folder.
    DatabaseSummary_t();
    explicit DatabaseSummary_t(std::wstring folder);

    /// By user name, without regard to case.
    const Databases_t& GetGoodDatabases() const { return good_; }
    const Databases_t& GetBadDatabases() const { return bad_; }

    /// Among the good ones.
    glo::SmartPtr_t<DatabaseInfo_t> FindByGuid(const std::string& guid) const;
    glo::SmartPtr_t<DatabaseInfo_t> GetFirstGood() const;
    glo::SmartPtr_t<DatabaseInfo_t> GetLastUsedGood() const;
    /// The database used last, be it good, bad or gone (LastUsedMissing). Empty only when none was ever used.
    glo::SmartPtr_t<DatabaseInfo_t> GetLastUsedDatabase() const;

    /// Reports every failure through the status.
    static glo::SmartPtr_t<DatabaseInfo_t> ReadDatabaseFile(const std::wstring& path);

private:
    std::wstring folder_;
    Databases_t good_;
    Databases_t bad_;
    glo::Optional_t<std::string> lastUsedGuid_;
};

} // namespace fdi
