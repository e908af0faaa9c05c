/*
 * Describes database files: a new description gets a fresh Guid and the first free file name in
 * the user's data folder, and a description can be turned into a line of text.
 */
#include "fdi/files/DatabaseInfo.h"

#include "fdi/account/DeviceQueries.h"
#include "fdi/files/DatabaseRegistry.h"
#include "glo/Uuid.h"
#include "win/FileSystem.h"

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
    // Tries KRDB.krd, then KRDB_1.krd up to KRDB_999.krd: with the first two taken, the result is
    // KRDB_2.krd. The name is not reserved, as no file is created here.
    for (int number = 0; number < NameCount; ++number) {
        std::wstring candidate = folder + (number == 0 ? L"KRDB.krd" : fmt::format(L"KRDB_{}.krd", number));
        if (!win::IsFile(candidate))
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

} // namespace fdi
