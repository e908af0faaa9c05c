#include "accounts/Database.h"
#include "fdi/files/DatabaseManager.h"
#include "fdi/files/DatabaseRegistry.h"
#include "fdi/files/DatabaseSummary.h"
#include "fdi/files/SchemaCheck.h"
#include "fds/Database.h"
#include "fds/users/NewUser.h"
#include "glo/win/Path.h"
#include "sql/Database.h"
#include "support/Fuzz.h"
#include "support/Sandbox.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// An account's file as bad luck or a hostile hand leaves it, opened as a start opens it: the file is read for the
// list of accounts, made current, opened by the account front with its trees' first levels and the latest activity,
// and checked as a restore checks a backup. The input is a recipe applied to a fresh account, so that the seeds stay
// small and reach past SQLite's header:
//
//     byte 0     what: 0 overwrites bytes, 1 cuts the file short, 2 drops a table, 3 runs the rest as SQL,
//                4 overwrites bytes of the header
//     bytes 1-4  where, little-endian, taken modulo the file's size (for 2, which table)
//     the rest   the bytes to write, or the SQL

namespace {

namespace fs = std::filesystem;

struct Account_t {
    fs::path path;
    std::string guid;
    std::string bytes;
};

const Account_t& FreshAccount()
{
    static const Account_t account = [] {
        fds::Database_t::Instance().CreateUser({.name = L"Ann", .profile = {}});
        const auto database = fdi::DatabaseManager_t::Instance().GetCurrentDatabase();
        Account_t made{win::ToFilesystemPath(database->path), database->guid, {}};
        fdi::DatabaseManager_t::Instance().ForgetCurrentDatabase();
        made.bytes = support::ReadFile(made.path);
        return made;
    }();
    return account;
}

std::uint32_t ReadPlace(std::string_view recipe)
{
    std::uint32_t place = 0;
    for (std::size_t i = 0; i < 4 && 1 + i < recipe.size(); ++i)
        place |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(recipe[1 + i])) << (8 * i);
    return place;
}

void Damage(const Account_t& account, std::string_view recipe)
{
    std::string bytes = account.bytes;
    const std::uint32_t place = ReadPlace(recipe);
    const std::string_view rest = recipe.size() > 5 ? recipe.substr(5) : std::string_view{};
    const auto what = recipe.empty() ? 0 : static_cast<std::uint8_t>(recipe[0]) % 5;
    if (what == 0 || what == 4) {
        const std::size_t start = what == 4 ? place % 100 : place % bytes.size();
        bytes.replace(start, std::min(rest.size(), bytes.size() - start), rest.substr(0, bytes.size() - start));
    } else if (what == 1) {
        bytes.resize(place % bytes.size());
    }
    support::WriteFile(account.path, bytes);
    if (what == 2 || what == 3) {
        support::Refusing([&] {
            sql::Database_t connection{win::FromFilesystemPath(account.path)};
            if (what == 3) {
                connection.ExecuteScript(std::string{rest});
                return;
            }
            const auto tables = connection.SelectValues<std::string>(
                "select name from sqlite_master where type = 'table' order by name");
            if (!tables.empty())
                connection.ExecuteScript("drop table \"" + tables[place % tables.size()] + "\"");
        });
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Account_t& account = FreshAccount();
    Damage(account, support::AsText(data, size));
    fdi::SetLastDatabaseUsed(account.guid);

    support::Refusing([&] { fdi::DatabaseSummary_t::ReadDatabaseFile(win::FromFilesystemPath(account.path)); });
    support::Refusing([&] {
        auto& front = ko::Database_t::Instance();
        if (!fds::Database_t::Instance().SelectUserDatabase(account.guid))
            return;
        front.Initialize();
        front.Reload();
        front.GetLatestActivityNode();
        front.CloseUser();
    });
    support::Refusing([&] { ko::Database_t::Instance().CloseUser(); });
    fdi::DatabaseManager_t::Instance().ForgetCurrentDatabase();
    fdi::PrepareRestoredCopy(win::FromFilesystemPath(account.path));
    return 0;
}
