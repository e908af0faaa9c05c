#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "fdi/files/DatabaseManager.h"
#include "fdi/files/DatabaseRegistry.h"
#include "fdi/testing/DatabaseTest.h"
#include "fds/Database.h"
#include "fds/users/NewUser.h"
#include "glo/Encoding.h"
#include "glo/win/Path.h"
#include "glo/win/RegKey.h"
#include "shell/Application.h"
#include "shell/frame/MainFrame.h"
#include "sql/Database.h"
#include "sql/Query.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

// The start on an account file that bad luck or a hostile hand has changed. Whatever the file holds, the program
// shows its window, names the file and says why it cannot be opened before it makes anything new, and leaves the
// file as it found it.
namespace ko {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

struct Account_t {
    fs::path path;
    std::string guid;
};

/// Makes the account "Ann" and lets go of it, as the end of a run does.
Account_t MakeAccount()
{
    auto& store = fds::Database_t::Instance();
    store.CreateUser({.name = L"Ann", .profile = {}});
    const auto database = fdi::DatabaseManager_t::Instance().GetCurrentDatabase();
    Account_t account{win::ToFilesystemPath(database->path), database->guid};
    fdi::DatabaseManager_t::Instance().ForgetCurrentDatabase();
    return account;
}

void Execute(const fs::path& account, const std::string& script)
{
    sql::Database_t connection{win::FromFilesystemPath(account)};
    connection.ExecuteScript(script);
}

std::int64_t RootPage(const fs::path& account, const std::string& table)
{
    sql::Database_t connection{win::FromFilesystemPath(account)};
    const auto query = connection.CreateQuery("select rootpage from sqlite_master where name = '" + table + "'");
    return query->Next() ? query->GetInt64("rootpage") : 0;
}

/// Writes over the bytes at `offset`, keeping the file's size.
void Overwrite(const fs::path& path, std::uint64_t offset, std::string_view bytes)
{
    std::fstream file{path, std::ios::in | std::ios::out | std::ios::binary};
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct Damage_t {
    const char* name;
    std::function<void(const fs::path& account)> damage;
    /// What the message says of the cause, beside the file's path.
    const wchar_t* cause;
};

std::ostream& operator<<(std::ostream& out, const Damage_t& damage)
{
    return out << damage.name;
}

constexpr std::uint64_t PageSize = 4096;

const Damage_t Damages[] = {
    // What ended every start with an uncaught exception.
    {"APageOfItsFoldersIsDamaged",
     [](const fs::path& account) {
         const auto page = static_cast<std::uint64_t>(RootPage(account, "Folders"));
         Overwrite(account, (page - 1) * PageSize, std::string(PageSize, '\x5a'));
     },
     L"damaged"},
    {"ATableIsMissing", [](const fs::path& account) { Execute(account, "drop table Folders;"); }, L"damaged"},
    {"AFolderStandsInItsPlace",
     [](const fs::path& account) {
         fs::remove(account);
         fs::create_directories(account / "inside");
     },
     L"not a file"},
    // What sent the start to a new account without a word.
    {"ItIsTruncated", [](const fs::path& account) { fs::resize_file(account, fs::file_size(account) / 3); },
     L"damaged"},
    {"ItIsEmpty", [](const fs::path& account) { fs::resize_file(account, 0); }, L"empty"},
    {"ItIsNoDatabase",
     [](const fs::path& account) { support::WriteFile(account, "Dear diary, ten kilometres today.\n"); },
     L"not an account"},
    {"ItHasAnotherSchema",
     [](const fs::path& account) {
         fs::remove(account);
         Execute(account, "create table Recipes (Name text); insert into Recipes values ('Bread');");
     },
     L"not an account"},
    {"ItIsOfANewerVersion",
     [](const fs::path& account) { Execute(account, "update FitnessDatabaseVersion set VersionNumber = 99;"); },
     L"newer version"},
    {"ItsHeaderIsDamaged", [](const fs::path& account) { Overwrite(account, 16, std::string(12, '\xff')); },
     L"damaged"},
};

/// Each start finds its own account alone: those of earlier tests lie in folders of their own.
class DamagedAccount : public fdi::DatabaseTest_t, public testing::WithParamInterface<Damage_t> {};

std::string Contents(const fs::path& path)
{
    return fs::is_regular_file(path) ? support::ReadFile(path) : std::string{"a folder"};
}

TEST_P(DamagedAccount, StartsWithAWindowAndNamesTheFileBeforeMakingAnything)
{
    const auto [account, guid] = MakeAccount();
    GetParam().damage(account);
    const std::string before = Contents(account);
    const fs::path folder = account.parent_path();
    const auto accountFiles = [&] {
        int count = 0;
        for (const auto& entry : fs::directory_iterator{folder})
            count += entry.path().extension() == ".krd";
        return count;
    };

    bool askedForAnAccount = false;
    const auto flow = Application_t::StartWithoutUserFlow().Set([&](const auto&) {
        askedForAnAccount = true;
        return false;
    });
    afx::testing::ModalScript_t script;
    int filesWhenTold = -1;
    script.Then<QMessageBox>([&](QMessageBox& box) {
        filesWhenTold = accountFiles();
        EXPECT_THAT(box.text().toStdWString(), HasSubstr(win::FromFilesystemPath(account)))
            << "the message names the file";
        EXPECT_THAT(box.text().toStdWString(), HasSubstr(GetParam().cause));
        box.button(QMessageBox::Ok)->click();
    });

    Application_t application;
    ASSERT_TRUE(application.InitInstance({}));
    ASSERT_TRUE(MainFrame_t::Exists());
    EXPECT_TRUE(MainFrame_t::Instance().isVisible());
    EXPECT_EQ(filesWhenTold, 1) << "only the damaged file lay there when the user was told";
    afx::testing::WaitUntil([&] { return askedForAnAccount; });

    application.ExitInstance();
    EXPECT_EQ(accountFiles(), 1) << "the first account was not named, and no file is left for it";
    for (const auto& entry : fs::directory_iterator{folder})
        if (entry.path().extension() == ".lock")
            EXPECT_TRUE(fs::exists(fs::path{entry.path()}.replace_extension())) << entry.path() << " locks no account";
    EXPECT_EQ(Contents(account), before) << "the damaged file is kept for its recovery";
    EXPECT_NE(fdi::GetLastDatabaseUsed().GetOr({}), guid) << "the settings name an account that opens";
    Application_t::StartWithoutUserFlow().Set(flow);
}

TEST_P(DamagedAccount, IsNamedEvenWhenTheSettingsNameNoAccount)
{
    // As when settings that could not be read were set aside: the file is still the user's history. Only an empty
    // file, which a first start cut short leaves, is no news.
    const auto [account, guid] = MakeAccount();
    GetParam().damage(account);
    const win::RegKey_t settings = win::ApplicationSettingsKey();
    for (const wchar_t* name : {L"LastDatabaseUsed", L"LastDatabaseUsedUser"})
        if (settings.HasValue(name))
            settings.DeleteValue(name);
    const bool told = std::wstring_view{GetParam().cause} != L"empty";

    bool askedForAnAccount = false;
    const auto flow = Application_t::StartWithoutUserFlow().Set([&](const auto&) {
        askedForAnAccount = true;
        return false;
    });
    afx::testing::ModalScript_t script;
    if (told)
        script.Answer(QMessageBox::Ok);

    Application_t application;
    ASSERT_TRUE(application.InitInstance({}));
    ASSERT_TRUE(MainFrame_t::Exists());
    afx::testing::WaitUntil([&] { return askedForAnAccount; });
    application.ExitInstance();
    if (told) {
        ASSERT_EQ(script.GetMessages().size(), 1u);
        EXPECT_THAT(script.GetMessages()[0], HasSubstr(win::FromFilesystemPath(account)));
        EXPECT_THAT(script.GetMessages()[0], HasSubstr(GetParam().cause));
    }
    Application_t::StartWithoutUserFlow().Set(flow);
}

using StrayFiles = fdi::DatabaseTest_t;

TEST_F(StrayFiles, BesideAGoodAccountAreNoNewsWhenTheSettingsNameNone)
{
    const auto [account, guid] = MakeAccount();
    support::WriteFile(account.parent_path() / "KRDB.krd.old", "an older copy, kept by hand");
    support::WriteFile(account.parent_path() / "notes.txt", "Dear diary, ten kilometres today.\n");
    const win::RegKey_t settings = win::ApplicationSettingsKey();
    for (const wchar_t* name : {L"LastDatabaseUsed", L"LastDatabaseUsedUser"})
        if (settings.HasValue(name))
            settings.DeleteValue(name);

    // Any message box fails the test.
    afx::testing::ModalScript_t script;
    Application_t application;
    ASSERT_TRUE(application.InitInstance({}));
    EXPECT_EQ(MainFrame_t::Instance().windowTitle(), "Ann - Korrimo");
    application.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(Start, DamagedAccount, testing::ValuesIn(Damages),
                         [](const auto& info) { return std::string{info.param.name}; });

} // namespace
} // namespace ko
