/*
 * Runs NokiaApi_t against simulated phones that are set as the process's connectivity library, and
 * checks results, exception messages and the simulation's own state. The fixture sets the
 * simulation before a test and restores the previous library after it, then checks that nothing
 * was left open. Since each test has a new simulation, Instance builds a new connection for it,
 * and names from an earlier test do not carry over.
 */
#include "sym/NokiaApi.h"
#include "sym/testing/SimulatedPhones.h"

#include "glo/win/Path.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "thr/Progress.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace sym {
namespace {

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

using testing::SimulatedPhones_t;

class Phones : public ::testing::Test {
protected:
    Phones() { previous_ = SetConnectivity(phones_); }
    ~Phones() override
    {
        // The connection itself may still hold the simulation until the next Instance call. The
        // counts below concern what single operations open, so they must be zero already.
        SetConnectivity(previous_);
        // Every handle and record that a test took was given back.
        EXPECT_EQ(phones_->openFileSystems, 0);
        EXPECT_EQ(phones_->openDeviceLists, 0);
        EXPECT_EQ(phones_->openRecords, 0);
        EXPECT_EQ(phones_->listeners, 0);
    }

    // The API takes local paths as wide strings, while the sandbox folder is a filesystem path.
    std::wstring Local(const char* name) const { return win::FromSystemPath((folder_ / name).native()); }

    std::shared_ptr<SimulatedPhones_t> phones_ = std::make_shared<SimulatedPhones_t>();
    std::shared_ptr<ConnectivityIntf_t> previous_;
    std::filesystem::path folder_ = support::MakeFolder();
    thr::CancelRequestedFunctor_t cancel_;
};

// Needs the absent library in place, which holds because the fixture puts back what it replaced.
// Initialize is then refused, and the constructor's exception leaves through Instance.
TEST(PhonesAbsent, TheLibraryDoesNotLoadOnThisSystem)
{
    EXPECT_FALSE(GetConnectivity()->IsLoadable());
    EXPECT_THROW(NokiaApi_t::Instance(), Exception_t);
}

TEST_F(Phones, ListsOnlyPhonesThatCarryTheDescriptionAndKeepsTheirNames)
{
    phones_->AddPhone(L"111", L"Plain phone", "");
    phones_->AddPhone(L"222", L"Navigator", "<Device/>");
    NokiaApi_t& api = NokiaApi_t::Instance();
    // No listing has run yet, so the name is still the default even though the phone is connected.
    EXPECT_EQ(api.GetPhoneName(L"222"), L"Pathlet");
    EXPECT_EQ(api.ListPhones(), std::vector<std::wstring>{L"222"});
    EXPECT_EQ(api.GetPhoneName(L"222"), L"Navigator");
    // The listing passed this phone over for want of a description, so its name was not kept.
    EXPECT_EQ(api.GetPhoneName(L"111"), L"Pathlet");
    EXPECT_EQ(api.GetRootPath(L"222"), L"\\\\E:");
}

TEST_F(Phones, AsksForFilesWithEitherSeparatorAndTellsMissingOnesApart)
{
    SimulatedPhones_t::Phone_t& phone = phones_->AddPhone(L"222", L"Navigator", "<Device/>");
    // More than 32 bits can hold (4,294,967,295), so a narrowing on the way would show.
    phone.freeBytes = 5'000'000'000;
    NokiaApi_t& api = NokiaApi_t::Instance();
    EXPECT_TRUE(api.FileExists(L"222", L"\\\\E:/Velmor/VelmorDevice.xml"));
    // "<Device/>" has 9 characters.
    EXPECT_EQ(api.GetFileSize(L"222", L"\\\\E:\\Velmor\\VelmorDevice.xml").Get(), 9u);
    // A missing file in a folder that exists and a missing folder both count as absence, not as a
    // failure.
    EXPECT_FALSE(api.FileExists(L"222", L"\\\\E:\\Velmor\\Other.gpx"));
    EXPECT_FALSE(api.GetFileSize(L"222", L"\\\\E:\\Nowhere\\Other.gpx").IsPresent());
    EXPECT_EQ(api.GetFreeSpace(L"222"), 5'000'000'000u);
    phone.broken = true;
    EXPECT_THAT([&] { api.FileExists(L"222", L"\\\\E:\\Velmor\\VelmorDevice.xml"); },
                ThrowsMessage<Exception_t>(HasSubstr("when asked to find \\\\E:\\Velmor\\VelmorDevice.xml")));
    // An unknown serial number already fails when the file system is opened, so the message names
    // that call and not the one for the free room.
    EXPECT_THAT([&] { api.GetFreeSpace(L"333"); },
                ThrowsMessage<Exception_t>(HasSubstr("when asked to open the file system of phone 333")));
}

TEST_F(Phones, MakesMissingFoldersOutermostFirst)
{
    phones_->AddPhone(L"222", L"Navigator", "");
    NokiaApi_t& api = NokiaApi_t::Instance();
    EXPECT_TRUE(api.CreateFolder(L"222", L"\\\\E:\\Velmor\\GPX\\Current.gpx"));
    EXPECT_EQ(phones_->createdFolders, (std::vector<std::wstring>{L"\\\\E:\\Velmor\\", L"\\\\E:\\Velmor\\GPX\\"}));
    // The folder exists by now, so the answer is false; the slashes show that the path is
    // normalised first.
    EXPECT_FALSE(api.CreateFolder(L"222", L"\\\\E:/Velmor/GPX/"));
    // Its parent exists, and the answer speaks for the innermost folder alone.
    EXPECT_TRUE(api.CreateFolder(L"222", L"\\\\E:\\Velmor\\Maps\\"));
    // Neither the root nor a bare file name leaves a folder to make, so both give false without an
    // exception.
    EXPECT_FALSE(api.CreateFolder(L"222", L"\\\\E:\\"));
    EXPECT_FALSE(api.CreateFolder(L"222", L"name.gpx"));
}

TEST_F(Phones, CopiesBothWaysWithProgressAndStopsWhenCancelled)
{
    SimulatedPhones_t::Phone_t& phone = phones_->AddPhone(L"222", L"Navigator", "");
    const std::string bytes(10000, 'g');
    SimulatedPhones_t::AddFile(phone, L"\\\\E:\\Velmor\\GPX\\Current.gpx", bytes);
    NokiaApi_t& api = NokiaApi_t::Instance();

    thr::Progress_t progress{10000};
    api.CopyFromPhone(L"222", L"\\\\E:/Velmor/GPX/Current.gpx", Local("in.gpx"), progress, cancel_);
    EXPECT_EQ(support::ReadFile(folder_ / "in.gpx"), bytes);
    // The last progress value equals the 10000 bytes of the file.
    EXPECT_EQ(progress.GetCurrent(), 10000u);

    support::WriteFile(folder_ / "out.gpx", "new");
    api.CopyToPhone(L"222", Local("out.gpx"), L"\\\\E:\\Velmor\\GPX\\Current.gpx", progress, cancel_);
    // The shorter text replaces the old contents completely.
    EXPECT_EQ(phone.files.at(L"\\\\E:\\Velmor\\GPX\\Current.gpx"), "new");

    phone.busy.insert(L"\\\\E:\\Velmor\\GPX\\Current.gpx");
    EXPECT_THAT(
        [&] { api.CopyToPhone(L"222", Local("out.gpx"), L"\\\\E:\\Velmor\\GPX\\Current.gpx", progress, cancel_); },
        ThrowsMessage<FileBusy_t>(HasSubstr("file \\\\E:\\Velmor\\GPX\\Current.gpx is in use")));
    // Copy has no case of its own for a missing source, so it arrives as the general exception
    // with the library's result.
    EXPECT_THAT(
        [&] { api.CopyFromPhone(L"222", L"\\\\E:\\Velmor\\GPX\\None.gpx", Local("in.gpx"), progress, cancel_); },
        ThrowsMessage<Exception_t>(
            HasSubstr("when asked to copy from the phone's file \\\\E:\\Velmor\\GPX\\None.gpx")));

    // The request stays set, so it stops both copies below.
    cancel_.RequestCancel();
    EXPECT_THROW(api.CopyToPhone(L"222", Local("out.gpx"), L"\\\\E:\\Velmor\\New.gpx", progress, cancel_),
                 glo::ExitThread_t);
    // A cancelled copy must leave no partial file on the phone.
    EXPECT_FALSE(phone.files.contains(L"\\\\E:\\Velmor\\New.gpx"));
    EXPECT_THROW(api.CopyFromPhone(L"222", L"\\\\E:\\Velmor\\GPX\\Current.gpx", Local("in.gpx"), progress, cancel_),
                 glo::ExitThread_t);
}

} // namespace
} // namespace sym
