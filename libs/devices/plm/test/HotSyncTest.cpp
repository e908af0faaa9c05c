#include "plm/HotSync.h"
#include "plm/testing/SimulatedDesktop.h"

#include "glo/win/Path.h"
#include "support/Sandbox.h"
#include "xml/Exception.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace plm {
namespace {

using testing::SimulatedDesktop_t;

class HotSync : public ::testing::Test {
protected:
    HotSync()
    {
        desktop_->rootFolder = win::ToSystemPath(win::FromSystemPath(support::MakeFolder().native()) + L"/");
        desktop_->conduits = {"OMST", "NTRK"};
        desktop_->users = {{.id = 7, .name = "Ann", .folder = "AnnF"},
                           {.id = 8, .name = "Bo", .folder = "BoF"},
                           {.id = 9, .name = "Ann", .folder = "Ann2"}};
        previous_ = SetDesktop(desktop_);
    }
    ~HotSync() override
    {
        SetDesktop(previous_);
        // Whatever a test did, it gave every library and record back, and called no library that was not loaded.
        for (const auto& [library, count] : desktop_->loads)
            EXPECT_EQ(count, 0);
        EXPECT_TRUE(desktop_->openConduits.empty());
        EXPECT_EQ(desktop_->unloadedCalls, 0);
    }

    SimulatedDesktop_t::User_t& User(std::uint32_t id) { return *desktop_->FindUser(id); }

    std::shared_ptr<SimulatedDesktop_t> desktop_ = std::make_shared<SimulatedDesktop_t>();
    std::shared_ptr<DesktopIntf_t> previous_;
};

TEST(HotSyncAbsent, NothingLoadsOnThisSystemByDefault)
{
    EXPECT_THROW(Libraries_t{}, PalmMissing_t);
    EXPECT_FALSE(AreLibrariesAvailable());
    EXPECT_THROW(GetUsers(), PalmMissing_t);
    EXPECT_FALSE(IsConduitInstalled("OMST"));
}

TEST_F(HotSync, EachMissingPartRaisesItsOwnErrorAndLeavesNothingLoaded)
{
    EXPECT_TRUE(AreLibrariesAvailable());
    const auto expect = [&](auto&& change, auto error) {
        const std::string hotSyncPath = desktop_->hotSyncPath;
        change();
        EXPECT_THROW(Libraries_t{}, decltype(error));
        EXPECT_FALSE(AreLibrariesAvailable());
        desktop_->missing.clear();
        desktop_->hotSyncPath = hotSyncPath;
    };
    expect([&] { desktop_->missing = {Library_t::ConditionManager}; }, PalmMissing_t{});
    expect([&] { desktop_->hotSyncPath.clear(); }, PalmMissing_t{});
    expect([&] { desktop_->missing = {Library_t::UserData}; }, UserDataMissing_t{});
    expect([&] { desktop_->missing = {Library_t::InstallAide}; }, InstaideMissing_t{});
}

TEST_F(HotSync, ListsUsersWithTheLaterOfTwoEqualNamesAndTheirFolders)
{
    EXPECT_EQ(GetUsers(), (std::map<std::wstring, UserId_t>{{L"Ann", 9}, {L"Bo", 8}}));
    EXPECT_EQ(GetUserId(L"Bo"), 8u);
    const std::wstring root = win::FromSystemPath(desktop_->rootFolder);
    EXPECT_EQ(GetUserFolder(8), root + L"BoF");
    EXPECT_EQ(GetPdaStatusFilePath(L"Bo"), root + L"BoF/Status/PdaStatus.xml");
    try {
        GetUserId(L"Nobody");
        FAIL();
    } catch (const Error_t& error) {
        EXPECT_EQ(error.GetCode(), SimulatedDesktop_t::UnknownUser);
        EXPECT_EQ(error.GetMessage(), L"Error code: -2");
    }
}

TEST_F(HotSync, AsksTheConditionManagerForConduits)
{
    const Libraries_t libraries;
    EXPECT_TRUE(IsConduitInstalled("NTRK"));
    EXPECT_FALSE(IsConduitInstalled("rgnL"));
    desktop_->conduits.clear();
    EXPECT_THROW(GetPdaStatusFilePath(L"Bo"), Error_t);
}

TEST_F(HotSync, ReadsSlotsLeavingOutEmulatedMediaAndRetryingLongNames)
{
    const Libraries_t libraries;
    EXPECT_TRUE(GetSlots(L"Bo").empty());
    EXPECT_THROW(FindSlot(8, L"Card"), Exception_t);

    const std::string longName(300, 'x');
    User(8).cardSlots = {{.id = 3, .name = "Card", .mediaType = 0x53444947},
                         {.id = 4, .name = "Emulated", .mediaType = 0x706F7365},
                         {.id = 5, .name = longName, .mediaType = 0x4D4D4343},
                         {.id = 6, .name = "Network", .mediaType = 0x706E7073}};
    EXPECT_EQ(GetSlots(L"Bo"), (std::map<std::wstring, SlotId_t>{{L"Card", 3}, {std::wstring(300, L'x'), 5}}));
    EXPECT_EQ(FindSlot(8, L"Emulated"), 4u);
    EXPECT_EQ(FindSlot(8, std::wstring(300, L'x')), 5u);
    EXPECT_THAT([] { FindSlot(8, L"card"); }, ::testing::ThrowsMessage<Exception_t>(::testing::HasSubstr(
                                                  "of the 4 card slots of user 8 is named \"card\"")));
}

TEST_F(HotSync, AnInstallOfAQueuedNameReplacesItOnceAndASecondRefusalRaises)
{
    const Libraries_t libraries;
    const std::filesystem::path folder = support::MakeFolder();
    const std::wstring first = win::FromSystemPath(support::WriteFile(folder / "a" / "MAP.PDB", "one").native());
    const std::wstring second = win::FromSystemPath(support::WriteFile(folder / "b" / "MAP.PDB", "two").native());

    InstallFile(L"Bo", first);
    InstallFile(L"Bo", second);
    EXPECT_EQ(desktop_->removals, 1);
    EXPECT_EQ(User(8).queue, (std::map<std::string, std::string>{{"MAP.PDB", "two"}}));

    // The queue claims to have let the old file go, but still holds it.
    desktop_->removeResult = 0;
    try {
        InstallFile(L"Bo", first);
        FAIL();
    } catch (const Error_t& error) {
        EXPECT_EQ(error.GetCode(), -512);
    }
    EXPECT_EQ(desktop_->removals, 2);

    User(8).cardSlots = {{.id = 3, .name = "Card", .mediaType = 0x53444947}};
    desktop_->removeResult = -523;
    InstallFileToSlot(8, 3, first);
    try {
        InstallFileToSlot(8, 3, second);
        FAIL();
    } catch (const Error_t& error) {
        EXPECT_EQ(error.GetCode(), -523);
    }
    EXPECT_EQ(User(8).cardSlots[0].queue.at("MAP.PDB"), "one");
}

TEST_F(HotSync, TheTrackConduitsFileIsAUserSettingThatMayBeEmpty)
{
    const Libraries_t libraries;
    UserSettings_t& settings = UserSettings_t::Get(L"Bo");
    EXPECT_EQ(&settings, &UserSettings_t::Get(L"Bo"));
    EXPECT_FALSE(settings.GetFileName().IsPresent());
    User(8).settings["TrackConduit"]["FileName"] = "/data/BoF/Tracks.zgb";
    EXPECT_EQ(settings.GetFileName().Get(), L"/data/BoF/Tracks.zgb");
    EXPECT_THROW(UserSettings_t::Get(L"Nobody"), Error_t);
}

TEST_F(HotSync, ReadsTheStatusFileThatTheStatusConduitLeft)
{
    const std::wstring path = GetPdaStatusFilePath(L"Bo");
    PdaStatusFile_t missing = PdaStatusFile_t::ForUser(L"Bo");
    EXPECT_THROW(missing.Read(), xml::Exception_t);
    support::WriteFile(win::ToSystemPath(path), R"(<PdaStatus xmlns="http://velmor.example/xmlschemas/PdaStatus/v1">
<ProtocolCapabilities><Application Id="10"/></ProtocolCapabilities>
<ProductData><ProductId>412</ProductId><SoftwareVersion>250</SoftwareVersion><ProductDescription>Handheld</ProductDescription></ProductData>
<UnitId>3000000001</UnitId>
</PdaStatus>)");
    PdaStatusFile_t status = PdaStatusFile_t::ForUser(L"Bo");
    status.Read();
    EXPECT_EQ(status.GetStatus().unitId, 3000000001u);
}

} // namespace
} // namespace plm
