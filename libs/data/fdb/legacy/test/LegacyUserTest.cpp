/*
 * Writes small trees of legacy files, runs FindLegacyUsers over them and checks which users come
 * back, where their names come from and which entries they yield. Both kinds of file go through
 * WriteLegacyFile, so a test controls the header's id apart from the file's name and can cut bytes
 * off the end. The folders must be filled before the search.
 */
#include "fdb/legacy/LegacyUser.h"
#include "glo/bin/stringstream.h"
#include "glo/doc/VersionedStream.h"
#include "glo/win/CodePage.h"
#include "glo/win/Path.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>

namespace fdb {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

/// An old file: its header, then what `content` writes.
void WriteLegacyFile(const std::filesystem::path& path, std::uint32_t id,
                     const std::function<void(bin::ostream&)>& content = {}, std::size_t cut = 0)
{
    bin::stringstream stream;
    const doc::VersionedOstream_t document{stream, id, 114};
    // Set before the content runs, so that it already holds for the text written there.
    stream.SetCodePage(win::GetUserAnsiCodePage());
    if (content)
        content(stream);
    const auto& bytes = stream.GetBytes();
    // The cut must not exceed the number of bytes written: the subtraction is unsigned and would
    // wrap to a huge length.
    support::WriteFile(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size() - cut});
}

void WriteUserData(const std::filesystem::path& path, std::wstring_view name, std::size_t cut = 0)
{
    WriteLegacyFile(
        path, UserDataId,
        [&](bin::ostream& stream) {
            // The name comes first, then 2 and two pairs of number and name. The test below
            // expects the pairs as entries, but not the leading name.
            stream << name << std::uint32_t{2} << std::uint32_t{3} << std::wstring_view{L"Three"} << std::uint32_t{4}
                   << std::wstring_view{L"Four"};
        },
        cut);
}

TEST(LegacyUsers, AreFoundInTheirFoldersAndNamedByTheListOrTheirOwnFile)
{
    const auto folder = support::MakeFolder() / "Korrimo";
    // Number 7 stands here twice, and the first name wins: the checks below expect Anna and a
    // single entry.
    WriteLegacyFile(folder / "users.BIN", UsersListId, [](bin::ostream& stream) {
        stream << std::uint32_t{7} << std::wstring_view{L"Anna"} << std::uint32_t{7} << std::wstring_view{L"Other"};
    });
    WriteLegacyFile(folder / "7" / "HistoryTree.bin", HistoryTreeId);
    WriteLegacyFile(folder / "7" / "CourseTree.bin", HistoryTreeId); // not what its name says
    // Folder 07 is a user apart from folder 7. It has no number, so the list's name for 7 does not
    // apply and Bert comes from its own file.
    WriteUserData(folder / "07" / "userdata.BIN", L"Bert");
    // This folder, debug and the empty file in 9 must add no user to the three expected.
    WriteLegacyFile(folder / "Backups" / "HistoryTree.bin", HistoryTreeId);
    WriteLegacyFile(folder / "debug" / "HistoryTree.bin", HistoryTreeId);
    support::WriteFile(folder / "9" / "HistoryTree.bin", "");
    WriteLegacyFile(folder / "WorkoutTree.bin", WorkoutTreeId);

    const auto explorer = FindLegacyUsers(win::FromFilesystemPath(folder) + L"\\");
    const auto& users = explorer->GetUsers();
    // The checks below index up to users[2], so a wrong count has to end the test here.
    ASSERT_EQ(users.size(), 3u);

    // The folder holds a user's files of its own, but no name for the user.
    EXPECT_EQ(users[0].folderName, L"Korrimo");
    EXPECT_EQ(users[0].nameSource, LegacyUser_t::NameSource::None);
    EXPECT_EQ(users[0].GetDisplayName(), L"Unknown User Account(Korrimo)");
    EXPECT_TRUE(ReadLegacyUserEntries(users[0]).empty());

    EXPECT_EQ(users[1].folderName, L"07");
    EXPECT_EQ(users[1].GetDisplayName(), L"Bert");
    EXPECT_EQ(users[1].nameSource, LegacyUser_t::NameSource::UserData);
    EXPECT_FALSE(users[1].GetNumber());
    EXPECT_EQ(users[1].userData->second, L"userdata.BIN");
    EXPECT_THAT(ReadLegacyUserEntries(users[1]), ElementsAre(Pair(3u, L"Three"), Pair(4u, L"Four")));

    EXPECT_EQ(users[2].folderName, L"7");
    EXPECT_EQ(users[2].GetDisplayName(), L"Anna");
    EXPECT_EQ(users[2].GetNumber(), 7u);
    EXPECT_TRUE(users[2].historyTree && !users[2].courseTree);
    EXPECT_TRUE(users[2].OpenHistoryTree()->IsOpen());
    EXPECT_FALSE(users[2].OpenWorkoutTree());
    EXPECT_THAT(ReadLegacyUserEntries(users[2]), ElementsAre(Pair(7u, L"Anna")));

    // The first search had a trailing backslash; without it the users must be equal.
    EXPECT_EQ(FindLegacyUsers(win::FromFilesystemPath(folder))->GetUsers(), users);
}

TEST(LegacyUsers, ACutDataFileGivesTheNamesBeforeTheCut)
{
    const auto folder = support::MakeFolder();
    // Three bytes less end the file inside "Four", so the pair of 4 is lost and that of 3 stays.
    WriteUserData(folder / "1" / "UserData.bin", L"Dora", 3);
    const auto explorer = FindLegacyUsers(win::FromFilesystemPath(folder));
    ASSERT_EQ(explorer->GetUsers().size(), 1u);
    EXPECT_THAT(ReadLegacyUserEntries(explorer->GetUsers()[0]), ElementsAre(Pair(3u, L"Three")));
    EXPECT_TRUE(FindLegacyUsers(win::FromFilesystemPath(folder / "missing"))->GetUsers().empty());
}

} // namespace
} // namespace fdb
