/*
 * Reads, sends and erases the profile, goals and settings files of a mass-storage unit that is
 * laid out in a temporary folder. The fixture writes a FIT unit there, and each test builds a
 * proxy device over it; one test first rewrites the description to get a KWX unit. Two things lie
 * outside the folder and are tied to the unit's id: the lock of the profile, and the remembered
 * directory of FIT files that were written.
 */
#include "fdx/massstorage/LastFitDeviceDirectory.h"
#include "fdx/massstorage/ProxyVelmorMassStorage.h"
#include "fdx/massstorage/VelmorDeviceFile.h"

#include "devicexml/testing/Samples.h"
#include "fdb/goals/ActivityGoals.h"
#include "fdb/profile/Defaults.h"
#include "fdb/profile/UserProfileData.h"
#include "fdx/testing/FitUnit.h"
#include "fdx/testing/LockHeldElsewhere.h"
#include "fit/profile/Fields.h"
#include "glo/Exception.h"
#include "glo/win/Path.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace fdx {
namespace {

// Has to be the id in the description that WriteFitUnit writes, because the lock's name and the
// remembered directory are formed from it.
constexpr std::uint32_t FitUnitId = 3'000'000'001U;

class Profile : public ::testing::Test {
protected:
    // folder_ is declared before root_ and so exists when the unit is written into it. Paths are
    // appended to root_ directly, so it must end with a separator.
    Profile() : root_(testing::WriteFitUnit(folder_)) {}
    ~Profile() override
    {
        // The remembered directory is found by id and not through folder_. Left behind, its
        // entries would reach the next test, and one test expects to start with none. Removing a
        // file that does not exist is no error.
        std::filesystem::remove(win::ToSystemPath(LastFitDeviceDirectoryFile_t::GetPath(FitUnitId)));
    }

    ProxyVelmorMassStorage_t MakeDevice() const
    {
        return ProxyVelmorMassStorage_t{root_, L"Unit", root_ + L"Velmor/VelmorDevice.xml", factory_};
    }

    std::filesystem::path folder_ = support::MakeFolder();
    std::wstring root_;
    VelmorDeviceFileFactory_t factory_;
    thr::CancelRequestedFunctor_t cancel_;
};

TEST_F(Profile, AFitUnitGivesItsSettingsAndTheFirstThreeSportFilesWithTheTimeItWasWritten)
{
    ProxyVelmorMassStorage_t device = MakeDevice();
    ASSERT_TRUE(device.HasCapability(zdx::CapFitUserProfile));
    fdb::UserProfileData_t profile;
    EXPECT_FALSE(device.ReadUserProfile(profile, cancel_, nullptr)) << "no settings file yet";

    // The settings file, then the sport files of Running, Biking and Other.
    const std::vector<fit::File_t> files = fdb::MakeDefaultUserProfile().ToFitFiles();
    ASSERT_EQ(files.size(), 4u);
    device.SendFitData(root_ + L"Velmor/Settings/Settings.fit", files[0]);
    EXPECT_FALSE(device.ReadUserProfile(profile, cancel_, nullptr)) << "a settings file alone is no profile";
    // A read that finds no whole profile must leave the caller's object as it was.
    EXPECT_EQ(profile, fdb::UserProfileData_t{});

    // Three files of Running take the first three places by name, so D with Biking and E with
    // Other are never reached and the profile ends with one activity.
    for (const wchar_t* name : {L"A", L"B", L"C"})
        device.SendFitData(root_ + L"Velmor/Sports/" + name + L".fit", files[1]);
    device.SendFitData(root_ + L"Velmor/Sports/D.fit", files[2]);
    device.SendFitData(root_ + L"Velmor/Sports/E.fit", files[3]);
    // What the program remembers of the settings file it wrote.
    fit1::FITDeviceMetaData_t written;
    written.lastModifiedTime = glo::Time_t(2011, 6, 1, 12, 0, 0);
    LastFitDeviceDirectoryFile_t{FitUnitId}.Update(
        fit::File_t{{fit::Message_t{fit::MessageNumber_t::FileId}.Set(fit::file_id::Type, fit::FileType_t::Settings)},
                    true,
                    written});

    ASSERT_TRUE(device.ReadUserProfile(profile, cancel_, nullptr));
    EXPECT_EQ(profile.GetActivities().size(), 1u) << "the three files of Running, and no more";
    EXPECT_TRUE(profile.GetActivities().Find(ftx::Sport_t::Running));
    // The time comes from the remembered entry for the settings file, not from the moment when
    // this test wrote the files.
    EXPECT_EQ(profile.GetTimeStamp(), written.lastModifiedTime);

    fdb::UserProfileData_t received;
    device.ReceiveUserProfile(received, cancel_, nullptr);
    EXPECT_EQ(received, profile) << "the lock of the profile is taken twice by one thread";
}

TEST_F(Profile, AReadWaitsForTheLockOfAnotherTransferUntilItIsCancelled)
{
    ProxyVelmorMassStorage_t device = MakeDevice();
    testing::LockHeldElsewhere_t other{L"VelmorUserProfileData" + std::to_wstring(FitUnitId)};
    // The receive is waiting when this cancel comes after 60 ms. The send that follows starts
    // already cancelled, with the lock still held elsewhere, and must give up before it creates
    // the settings folder.
    std::thread cancelling{[this] {
        std::this_thread::sleep_for(std::chrono::milliseconds{60});
        cancel_.RequestCancel();
    }};
    fdb::UserProfileData_t profile;
    EXPECT_THROW(device.ReceiveUserProfile(profile, cancel_, nullptr), glo::Terminate_t);
    EXPECT_THROW(device.SendUserProfile(profile, cancel_, nullptr), glo::Terminate_t);
    cancelling.join();
    other.Release();
    EXPECT_FALSE(std::filesystem::exists(folder_ / "Velmor" / "Settings")) << "nothing was sent";
}

TEST_F(Profile, AKwxUnitKeepsOneProfileFileThatASendReplacesEvenWhenReadOnly)
{
    // Replaces the FIT description, so it has to come before the device is built from it.
    devicexml::testing::WriteUnit(root_, devicexml::testing::KwxUnitDescription());
    ProxyVelmorMassStorage_t device = MakeDevice();
    fdb::UserProfileData_t profile;
    EXPECT_FALSE(device.ReadUserProfile(profile, cancel_, nullptr));

    fdb::UserProfileData_t sent = fdb::MakeDefaultUserProfile();
    sent.SetWeight(60);
    device.SendUserProfile(sent, cancel_, nullptr);
    const std::filesystem::path file = folder_ / "Velmor" / "Profile" / "UserProfile.kwx";
    // Takes away the write permission, so that the second send has to replace a read-only file;
    // reading 61 instead of 60 proves that it did.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    sent.SetWeight(61);
    device.SendUserProfile(sent, cancel_, nullptr);
    ASSERT_TRUE(device.ReadUserProfile(profile, cancel_, nullptr));
    EXPECT_FLOAT_EQ(profile.GetWeight().GetValue(), 61);
    thr::CancelRequestedFunctor_t cancelled;
    cancelled.RequestCancel();
    // Cleared so that the weight of 61 below can come only from the file.
    profile = {};
    EXPECT_TRUE(device.ReadUserProfile(profile, cancelled, nullptr)) << "one file, read whole before a cancel is seen";
    EXPECT_FLOAT_EQ(profile.GetWeight().GetValue(), 61);

    support::WriteFile(file, "<not a profile");
    EXPECT_THROW(device.ReadUserProfile(profile, cancel_, nullptr), glo::CommunicationsError_t);

    // A start that reads as a profile, and then hundreds of megabytes, sparse so that they cost the disk nothing.
    support::WriteFile(file, "<?xml version='1.0'?>\n<KorrimoDatabase>");
    // 300 << 20 is 314,572,800 bytes. Such a file makes the read return false, whereas the small
    // malformed one above makes it throw.
    std::filesystem::resize_file(file, std::uint64_t{300} << 20);
    EXPECT_FALSE(device.ReadUserProfile(profile, cancel_, nullptr)) << "passed over, as the unit's other files are";
}

TEST_F(Profile, GoalsGoToEveryUnitAsAKwxFileThatTheProxyCanErase)
{
    ProxyVelmorMassStorage_t device = MakeDevice();
    ASSERT_TRUE(device.HasCapability(zdx::CapFitActivityGoals) || device.HasCapability(zdx::CapSendActivityGoals));
    fdb::ActivityGoals_t goals;
    goals.goals.push_back({ftx::ActivityGoal_t::Sport_t::Running,
                           ftx::ActivityGoal_t::Measure_t::DistanceMeters,
                           ftx::ActivityGoal_t::RecurrenceCode_t::Weekly,
                           {},
                           glo::Time_t(2011, 6, 6, 0, 0, 0),
                           {},
                           L"Forty a week",
                           40'000,
                           0});
    device.SendActivityGoals(goals, cancel_, nullptr);
    const std::filesystem::path file = folder_ / "Velmor" / "Goals" / "ActivityGoals.kwx";
    // The goals file is expected here although the fixture's unit is a FIT one.
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_NE(support::ReadFile(file).find("Forty a week"), std::string::npos);

    device.EraseActivityGoals(cancel_);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_NO_THROW(device.EraseActivityGoals(cancel_)) << "nothing left to erase";
}

TEST_F(Profile, AFileSentWithItsRecordIsRememberedWithTheTimeOfTheWrittenFile)
{
    const ProxyVelmorMassStorage_t device = MakeDevice();
    const fit::File_t settings = fdb::MakeDefaultUserProfile().ToFitFiles().front();
    device.SendFitData(device.GetFitFileTarget(settings), settings);
    // Without the third argument the file is written but not remembered; the same send with true
    // then adds the one entry.
    EXPECT_TRUE(LastFitDeviceDirectoryFile_t{FitUnitId}.GetDirectory().entries.empty());
    device.SendFitData(device.GetFitFileTarget(settings), settings, true);
    // A new object is made after the sends, so the entry is looked for in what was stored for this
    // id.
    const LastFitDeviceDirectoryFile_t directory{FitUnitId};
    ASSERT_EQ(directory.GetDirectory().entries.size(), 1u);
    EXPECT_TRUE(directory.GetDirectory().entries[0].osLastModifiedTime.IsPresent());
}

} // namespace
} // namespace fdx
