#include "ImportedAccounts.h"

#include "accounts/Database.h"
#include "accounts/testing/FitFiles.h"
#include "fds/Database.h"
#include "fds/users/NewUser.h"
#include "support/Sandbox.h"

#include <filesystem>
#include <stdexcept>

namespace bench {

void ImportRuns(int files, unsigned runSeconds, int firstDay)
{
    constexpr double SecondsPerDay = 86400;
    const std::filesystem::path folder = support::MakeFolder();
    for (int index = 0; index < files; ++index) {
        const glo::Time_t start = ko::testing::SampleStart + glo::TimeSpan_t{SecondsPerDay * (firstDay + index)};
        const std::wstring path =
            ko::testing::WriteFitFile(folder / ("Run " + std::to_string(index) + ".fit"),
                                      ko::testing::MakeFitRun(start, runSeconds, std::min(runSeconds, LapSeconds)));
        ko::TreeNodePtr_t node;
        if (ko::Database_t::ImportFitActivities(path, node) != ko::ImportResult_t::Stored)
            throw std::runtime_error{"an import failed"};
    }
}

std::string MakeImportedAccount(const std::wstring& name, int files)
{
    auto& store = fds::Database_t::Instance();
    std::string guid = store.CreateUser({.name = name, .profile = {}});
    store.SelectUserDatabase(guid);
    auto& front = ko::Database_t::Instance();
    front.Initialize();
    ImportRuns(files, ShortRunSeconds);
    front.CloseUser();
    return guid;
}

} // namespace bench
