#include "afx/testing/ModalScript.h"
#include "fdi/files/DatabaseManager.h"
#include "fdi/testing/DatabaseTest.h"
#include "fds/Database.h"
#include "fds/users/NewUser.h"
#include "glo/win/Path.h"
#include "shell/Application.h"
#include "shell/frame/MainFrame.h"
#include "sql/Database.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "thr/Progress.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

// An account of a long history passes 4 GiB. Such a file is made here as SQLite would leave it after deleting
// most of its rows: its pages past the content are free pages, listed by a few pages that are written, and the
// free pages themselves are holes, so the file takes a few megabytes of the disk.
namespace ko {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t PaddedSize = 4'300'000'000;

std::uint32_t GetU32(const std::string& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[offset + i]);
    return value;
}

void PutU32(char* bytes, std::uint32_t value)
{
    for (int i = 3; i >= 0; --i, value >>= 8)
        bytes[i] = static_cast<char>(value & 0xFF);
}

/// Grows the database to `size` bytes of free pages, which stays a sound database to SQLite.
void PadWithFreePages(const fs::path& database, std::uint64_t size)
{
    sql::Database_t{win::FromFilesystemPath(database)}.ExecuteScript("vacuum;");
    std::string header(100, '\0');
    std::fstream file{database, std::ios::in | std::ios::out | std::ios::binary};
    file.read(header.data(), static_cast<std::streamsize>(header.size()));
    const std::uint32_t pageSize = static_cast<std::uint8_t>(header[16]) << 8 | static_cast<std::uint8_t>(header[17]);
    const std::uint32_t pages = GetU32(header, 28);
    ASSERT_EQ(GetU32(header, 32), 0u) << "a vacuumed database has no free pages";
    ASSERT_EQ(GetU32(header, 52), 0u) << "without auto-vacuum free pages need no pointer map";

    // Each trunk page lists as many free pages as any version of SQLite reads from it.
    const std::uint32_t perTrunk = pageSize / 4 - 8;
    const auto added = static_cast<std::uint32_t>((size + pageSize - 1) / pageSize - pages);
    const std::uint32_t trunks = (added + perTrunk) / (perTrunk + 1);
    std::uint32_t leaf = pages + trunks + 1;
    std::string trunk(pageSize, '\0');
    for (std::uint32_t i = 0; i < trunks; ++i) {
        std::fill(trunk.begin(), trunk.end(), '\0');
        const std::uint32_t count = std::min(perTrunk, pages + added + 1 - leaf);
        PutU32(trunk.data(), i + 1 < trunks ? pages + i + 2 : 0);
        PutU32(trunk.data() + 4, count);
        for (std::uint32_t j = 0; j < count; ++j)
            PutU32(trunk.data() + 8 + 4 * j, leaf++);
        file.seekp(static_cast<std::streamoff>(std::uint64_t{pages + i} * pageSize));
        file.write(trunk.data(), pageSize);
    }
    ASSERT_EQ(leaf, pages + added + 1);
    std::array<char, 12> counts{};
    PutU32(counts.data(), pages + added);
    PutU32(counts.data() + 4, pages + 1);
    PutU32(counts.data() + 8, added);
    file.seekp(28);
    file.write(counts.data(), counts.size());
    file.close();
    fs::resize_file(database, std::uint64_t{pages + added} * pageSize);
}

std::uint64_t BytesOnDisk(const fs::path& path)
{
    struct stat status {};
    stat(path.c_str(), &status);
    return static_cast<std::uint64_t>(status.st_blocks) * 512;
}

using LargeAccount = fdi::DatabaseTest_t;

TEST_F(LargeAccount, PastFourGiBItOpensAtTheStartAndIsBackedUpAndRestored)
{
    auto& store = fds::Database_t::Instance();
    const std::string guid = store.CreateUser({.name = L"Ann", .profile = {}});
    const fs::path account = win::ToFilesystemPath(fdi::DatabaseManager_t::Instance().GetCurrentDatabase()->path);
    fdi::DatabaseManager_t::Instance().ForgetCurrentDatabase();
    const fs::path backups = support::MakeFolder();
    const fs::path backup = backups / "Ann_kodatabasebackup.krd";
    // The disk is shared: whatever happens, nothing of the size of the account stays behind.
    struct Remove_t {
        ~Remove_t()
        {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
            for (const fs::path& path : accounts)
                fs::remove(path, ignored);
        }
        fs::path folder;
        std::vector<fs::path> accounts;
    } remove{backups, {account}};
    // Were the holes not kept, the padding alone would write gigabytes on a shared disk: find that out on a small
    // file first. Every file system that the program is built and tested on keeps them.
    {
        const fs::path probe = account.parent_path() / "holes.probe";
        {
            std::ofstream file{probe, std::ios::binary};
            file.seekp(64'000'000);
            file.put('\0');
        }
        const std::uint64_t used = BytesOnDisk(probe);
        fs::remove(probe);
        ASSERT_LT(used, 1'000'000u) << "the test folder's file system keeps no holes, which this test needs";
    }

    PadWithFreePages(account, PaddedSize);
    ASSERT_GE(fs::file_size(account), PaddedSize);
    ASSERT_LT(BytesOnDisk(account), 100'000'000u) << "the padded account keeps its holes";
    EXPECT_EQ(sql::Database_t{win::FromFilesystemPath(account)}
                  .SelectValue<std::string>("pragma integrity_check(1)")
                  .GetOr({}),
              "ok");

    {
        // Were the account refused, the start would say so and ask for another account: the script fails the test
        // at the message, and the flow answers for the user, rather than both waiting for one.
        bool askedForAnAccount = false;
        Application_t::StartWithoutUserFlow().Set([&](const auto&) {
            askedForAnAccount = true;
            return false;
        });
        struct Unhook_t {
            ~Unhook_t() { Application_t::StartWithoutUserFlow().Set({}); }
        } unhook;
        const afx::testing::ModalScript_t script;
        Application_t application;
        ASSERT_TRUE(application.InitInstance({}));
        ASSERT_TRUE(MainFrame_t::Exists());
        EXPECT_EQ(MainFrame_t::Instance().windowTitle(), "Ann - Korrimo") << "the start opened the account";
        EXPECT_FALSE(askedForAnAccount);
        EXPECT_THAT(store.GetUserNames(), testing::ElementsAre(testing::Field(&fds::UserInfo_t::name, L"Ann")));
        application.ExitInstance();
    }

    thr::Progress_t progress;
    const thr::CancelRequestedFunctor_t never;
    ASSERT_TRUE(store.BackupUserDatabase(guid, win::FromFilesystemPath(backup), progress, never));
    EXPECT_EQ(fs::file_size(backup), fs::file_size(account));
    EXPECT_EQ(progress.GetCurrent(), progress.GetTotal());
    EXPECT_LT(BytesOnDisk(backup), 100'000'000u) << "the copy keeps the holes";

    const fds::RestoreResult_t restored =
        store.RestoreUserDatabase(guid, L"Ann", win::FromFilesystemPath(backup), progress, never, true);
    ASSERT_TRUE(restored.succeeded);
    const auto copy = fdi::DatabaseManager_t::Instance().GetSummary().FindByGuid(restored.guid);
    ASSERT_TRUE(copy);
    remove.accounts.push_back(win::ToFilesystemPath(copy->path));
    EXPECT_GE(fs::file_size(win::ToFilesystemPath(copy->path)), PaddedSize);
    EXPECT_LT(BytesOnDisk(win::ToFilesystemPath(copy->path)), 100'000'000u);
    ASSERT_TRUE(store.SelectUserDatabase(restored.guid));
    EXPECT_EQ(store.GetCurrentUser().name, L"Ann");
    EXPECT_EQ(store.GetUserNames().size(), 2u);
}

} // namespace
} // namespace ko
