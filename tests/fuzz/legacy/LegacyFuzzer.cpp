#include "fdb/course/BinaryCoursesFolder.h"
#include "fdb/history/BinaryActivitiesFolder.h"
#include "fdb/legacy/Input.h"
#include "fdb/legacy/LegacyUser.h"
#include "fdb/profile/Defaults.h"
#include "fdb/profile/UserProfileData.h"
#include "fdb/workout/collection/WorkoutFolder.h"
#include "glo/Encoding.h"
#include "glo/bin/stringstream.h"
#include "glo/doc/VersionedStream.h"
#include "support/Fuzz.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// One file of the older program's database, as the merge of an old account finds and reads it. The first byte of
// the input chooses which file it is; the rest is the file. It lies in the folder of user "1", beside nothing else,
// and the users list, when that is the one chosen, lies above it.

namespace {

namespace fs = std::filesystem;

/// A user's own data file that names the user and no device, as the users list needs one beside it.
std::string MakeUserData()
{
    bin::stringstream stream;
    const doc::VersionedOstream_t document{stream, fdb::UserDataId, fdb::MaxLegacyDataVersion()};
    stream << std::wstring_view{L"Ann"} << std::uint32_t{0};
    const glo::Bytes_t& bytes = stream.GetBytes();
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void ReadTrees(const fdb::LegacyUser_t& user)
{
    const thr::CancelRequestedFunctor_t never;
    if (const auto input = user.OpenHistoryTree(); input && input->IsOpen()) {
        fdb::BinaryActivitiesFolder_t tree;
        tree.ReadDB(input->GetReader(), never, nullptr);
    }
    if (const auto input = user.OpenCourseTree(); input && input->IsOpen()) {
        fdb::BinaryCoursesFolder_t tree;
        tree.ReadDB(input->GetReader(), never, nullptr);
    }
    if (const auto input = user.OpenWorkoutTree(); input && input->IsOpen()) {
        fdb::WorkoutFolder_t tree;
        tree.ReadDB(input->GetReader(), true, never, nullptr);
    }
}

void ReadAccount(const fdb::LegacyUser_t& user)
{
    support::Refusing([&] { ReadTrees(user); });
    support::Refusing([&] {
        if (const auto input = user.OpenUserProfile()) {
            fdb::UserProfileData_t profile = fdb::MakeDefaultUserProfile();
            fdb::ReadUserProfileFromInput(*input, profile);
        }
    });
    support::Refusing([&] { fdb::ReadLegacyUserEntries(user); });
    user.GetDisplayName();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::array<std::wstring, 6> names{fdb::HistoryTreeFileName(), fdb::WorkoutTreeFileName(),
                                            fdb::CourseTreeFileName(),  fdb::UserProfileFileName(),
                                            fdb::UserDataFileName(),    fdb::UsersListFileName()};
    const std::size_t kind = data[0] % names.size();
    const std::string_view bytes{reinterpret_cast<const char*>(data) + 1, size - 1};

    static const fs::path database = support::SandboxFolder() / "legacy";
    fs::remove_all(database);
    const fs::path userFolder = database / "1";
    if (names[kind] == fdb::UsersListFileName()) {
        support::WriteFile(database / glo::ToUtf8(names[kind]), bytes);
        // The list names only users whose folders hold a file of theirs.
        static const std::string userData = MakeUserData();
        support::WriteFile(userFolder / glo::ToUtf8(fdb::UserDataFileName()), userData);
    } else {
        support::WriteFile(userFolder / glo::ToUtf8(names[kind]), bytes);
    }

    support::Refusing([&] {
        const auto explorer = fdb::FindLegacyUsers(glo::FromUtf8(database.string()));
        for (const fdb::LegacyUser_t& user : explorer->GetUsers())
            ReadAccount(user);
    });
    return 0;
}
