#include "ImportedAccounts.h"

#include "accounts/Database.h"
#include "accounts/testing/FitFiles.h"
#include "fdi/Connection.h"
#include "fds/Database.h"
#include "fds/users/NewUser.h"
#include "sql/Savepoint.h"
#include "support/Sandbox.h"

#include <filesystem>
#include <stdexcept>

namespace bench {

void ImportRuns(int files, unsigned runSeconds, int firstDay, double secondsApart, fit::testing::Unit_t unit)
{
    const std::filesystem::path folder = support::MakeFolder();
    for (int index = 0; index < files; ++index) {
        const glo::Time_t start =
            ko::testing::SampleStart + glo::TimeSpan_t{SecondsPerDay * firstDay + secondsApart * index};
        const std::wstring path =
            ko::testing::WriteFitFile(folder / ("Run " + std::to_string(index) + ".fit"),
                                      ko::testing::MakeFitRun(start, runSeconds, std::min(runSeconds, LapSeconds),
                                                              fit::testing::Sport_t::Running, true, unit));
        ko::TreeNodePtr_t node;
        if (ko::Database_t::ImportFitActivities(path, node) != ko::ImportResult_t::Stored)
            throw std::runtime_error{"an import failed"};
    }
}

std::string MakeImportedAccount(const std::wstring& name, int files, double secondsApart, fit::testing::Unit_t unit)
{
    auto& store = fds::Database_t::Instance();
    std::string guid = store.CreateUser({.name = name, .profile = {}});
    store.SelectUserDatabase(guid);
    auto& front = ko::Database_t::Instance();
    front.Initialize();
    {
        // One commit for all the imports: the account is the same, and made without a sync of the disk for each file.
        sql::Savepoint_t all{*fdi::GetConnection()};
        ImportRuns(files, ShortRunSeconds, 0, secondsApart, unit);
        all.Release();
    }
    front.CloseUser();
    return guid;
}

} // namespace bench
