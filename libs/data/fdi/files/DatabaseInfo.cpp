/*
 * Names new database files and turns what is known of a file into text for the log and the user. A
 * new record gets only a path and a Guid and keeps the status NotCreated, as nothing here touches
 * the disk beyond looking for a free name. DescribeFailure extracts the text meant for a record's
 * problem field, which DescribeProblem later puts into the messages that have room for it.
 */
#include "fdi/files/DatabaseInfo.h"

#include "fdi/Strings.h"
#include "fdi/account/DeviceQueries.h"
#include "fdi/files/DatabaseRegistry.h"
#include "glo/Encoding.h"
#include "glo/Uuid.h"
#include "glo/win/FileSystem.h"

#include <fmt/xchar.h>

namespace fdi {

glo::SmartPtr_t<DatabaseInfo_t> DatabaseInfo_t::MakeNew()
{
    auto database = glo::MakeSmart<DatabaseInfo_t>();
    database->path = MakeNewFileName();
    database->guid = glo::NewUuidText();
    return database;
}

std::wstring DatabaseInfo_t::MakeNewFileName()
{
    constexpr int NameCount = 1000;
    const std::wstring folder = GetUserDataFolder();
    // Nothing reserves the name found: until a file is made there, another call gives the same
    // one. With KRDB.krd and KRDB_1.krd taken, number 2 gives KRDB_2.krd.
    for (int number = 0; number < NameCount; ++number) {
        std::wstring candidate = folder + (number == 0 ? L"KRDB.krd" : fmt::format(L"KRDB_{}.krd", number));
        // A folder of that name takes it too: no database file could be made in its place.
        if (!win::IsFile(candidate) && !win::IsDirectory(candidate))
            return candidate;
    }
    throw TooManyDatabases_t{L"No name is left for a new database in " + folder};
}

std::wstring DatabaseInfo_t::Describe() const
{
    if (status == DatabaseFileStatus_t::Good)
        return fmt::format(L"Good DB : Path={} UserName={}\n", path, TextOrNull(userName));
    return fmt::format(L"Bad File : Path={}  UserName={} Status={}\n", path, TextOrNull(userName),
                       static_cast<int>(status));
}

namespace {

// Shared by the two functions below, so that the name one builds is the name the other recognises:
// KRDB.krd gives KRDB.krd.lock.
constexpr std::wstring_view LockSuffix = L".lock";

} // namespace

std::wstring GetAccountLockPath(std::wstring_view databasePath)
{
    return std::wstring{databasePath} + std::wstring{LockSuffix};
}

bool IsAccountLockFile(std::wstring_view path)
{
    return path.ends_with(LockSuffix);
}

std::wstring DescribeFailure(const std::exception& failure)
{
    static constexpr std::string_view Words = "SQLITE MESSAGE=";
    const std::string_view text = failure.what();
    const auto start = text.find(Words);
    if (start == std::string_view::npos)
        return glo::FromUtf8(text);
    const std::string_view rest = text.substr(start + Words.size());
    // Takes the rest of that line only: "SQLITE MESSAGE=disk full\nmore" gives "disk full". When
    // no line feed follows, find returns npos and substr keeps everything to the end.
    return glo::FromUtf8(rest.substr(0, rest.find('\n')));
}

std::wstring DescribeProblem(const DatabaseInfo_t& database)
{
    using enum DatabaseFileStatus_t;
    // There is no default case, so a compiler that checks enum switches can point out a status
    // added later without a message.
    switch (database.status) {
    case Good:
    case NotCreated:
        return {};
    case FileMissing:
        return win::ResourceString_t{strings::FileIsMissing}.GetText();
    case LastUsedMissing:
        return win::ResourceString_t{strings::NoSuchAccount}.GetText();
    case NewerVersion:
        return win::ResourceString_t{strings::NewerVersion}.GetText();
    case NotFitnessDatabase:
    case NoVersion:
        return win::ResourceString_t{strings::NotAnAccount}.GetText();
    case NoUser:
    case VersionTableEmpty:
        return win::ResourceString_t{strings::NoAccountUser}.GetText();
    case ReadOnly:
        return win::ResourceString_t{strings::FileIsReadOnly}.GetText();
    case SchemaDamaged:
        return win::ResourceString_t{strings::SchemaDamaged}.Format(database.problem);
    case NotAFile:
        return win::ResourceString_t{strings::NotAFile}.GetText();
    case Empty:
        return win::ResourceString_t{strings::FileIsEmpty}.GetText();
    case UnexpectedError:
    case CannotOpen:
    case SqlError:
        // These three have no sentence of their own and share the general one below, where the
        // problem text carries the detail.
        break;
    }
    return win::ResourceString_t{strings::FileDamaged}.Format(database.problem);
}

} // namespace fdi
