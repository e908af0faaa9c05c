#pragma once

#include "fdi/tables/UserTables.h"
#include "glo/Exception.h"
#include "glo/Optional.h"
#include "glo/RefCounter.h"
#include "glo/SmartPtr.h"

#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace fdi {

/// What reading a file found. The numbers appear in the debug log.
enum class DatabaseFileStatus_t {
    Good, ///< The only status with which a file can be used.
    FileMissing,
    NewerVersion,
    VersionTableEmpty,
    NoVersion,
    UnexpectedError,
    NotFitnessDatabase,
    CannotOpen,
    NoUser,
    SqlError,
    NotCreated,      ///< A new database; the first connection creates its file.
    LastUsedMissing, ///< The settings name it, but no file has its Guid.
    ReadOnly,
    SchemaDamaged, ///< Tables, indexes, triggers or views of the program's are missing or changed, or some are forged.
    NotAFile,      ///< A folder or another kind of entry has a database's name.
    Empty ///< No bytes at all: what a first start cut short leaves, not named to the user as a damaged account.
};

/// Of every database file that the program names.
inline constexpr std::wstring_view DatabaseExtension = L".krd";

/// The file beside a database in which the process that has it open holds its lock.
std::wstring GetAccountLockPath(std::wstring_view databasePath);
bool IsAccountLockFile(std::wstring_view path);

/// All thousand names for database files are taken.
GLO_EXCEPTION(TooManyDatabases_t, glo::Exception_t);

/// The database file of one user account.
struct DatabaseInfo_t : glo::ThreadSafeRefCounter_t {
    /// A database that does not exist yet, with a free file name and a new Guid.
    static glo::SmartPtr_t<DatabaseInfo_t> MakeNew();
    /// The first of KRDB.krd and KRDB_1.krd to KRDB_999.krd that nothing in the user-data folder is named, neither a
    /// file nor a folder.
    static std::wstring MakeNewFileName();

    /// One line for the debug log, with its line feed.
    std::wstring Describe() const;

    DatabaseFileStatus_t status = DatabaseFileStatus_t::NotCreated;
    std::wstring path;
    std::string guid; ///< Empty when it could not be read.
    glo::Optional_t<std::wstring> userName;
    std::vector<DeviceData_t> devices; ///< Read for good files only.
    /// What SQLite said, or which objects the schema lacks; may be empty.
    std::wstring problem;
};

/// What SQLite said of the failure, or else its whole message, for `DatabaseInfo_t::problem`.
std::wstring DescribeFailure(const std::exception& failure);

/// Why a file of that status cannot be used, in a sentence for the user; empty for a good one.
std::wstring DescribeProblem(const DatabaseInfo_t& database);

} // namespace fdi
