/*
 * Tests the search for handhelds, the user-data transfers of a Windows Mobile device and the file
 * transfer beneath them, all but one against a simulated handheld with its own files, folders,
 * free space and list of started processes. The device tests place a description file, let the
 * finder create the device from it and then compare the handheld's files and the recorded
 * messages. Hooks and preset free space stand in for what the navigation application and a full
 * storage would do. Many expected sizes are derived from the bytes that the test itself wrote.
 */
#include "glo/Exception.h"
#include "glo/fil/File.h"
#include "glo/win/SmartTempFile.h"
#include "ppd/Connection.h"
#include "ppd/testing/SimulatedHandheld.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"
#include "zdx_handheld/PocketPD.h"
#include "zdx_handheld/WMDTransfer.h"
#include "zdx_handheld/WindowsMobileDevice.h"
#include "zdx_handheld/WindowsMobileDeviceFinder.h"
#include "zdx_massstorage/testing/UserDataUnits.h"
#include "zdx_userdata/UserDataFiles.h"
#include "zgb/Database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace zdx {
namespace {

using ppd::testing::SimulatedHandheld_t;

glo::Bytes_t ToBytes(const std::string& text)
{
    return glo::Bytes_t(text.begin(), text.end());
}

// Offers GPX user data, map images and fitness history. The last is there to show that a kind the
// device does not support is left out of its capabilities.
std::string HandheldDescription()
{
    using namespace testing;
    return DescriptionOf(
        {DataType(
             "GPSData",
             {DescribedFile("http://www.topografix.com/GPX/1/1",
                            "<Path>Velmor/GPX</Path><BaseName>Current</BaseName><FileExtension>gpx</FileExtension>")}),
         DataType("SupplementalMaps", {DescribedFile("IMG", "<Path>Storage Card/Maps</Path><BaseName>supp</BaseName>"
                                                            "<FileExtension>img</FileExtension>")}),
         DataType("FitnessHistory", {DescribedFile("FitnessHistory", "<Path>Velmor/History</Path><FileExtension>"
                                                                     "kwx</FileExtension>")})});
}

// A file that cannot be opened gives no bytes rather than an error.
glo::Bytes_t ReadLocal(const std::wstring& path)
{
    std::ifstream in{win::ToSystemPath(path), std::ios::binary};
    return glo::Bytes_t(std::istreambuf_iterator<char>{in}, {});
}

class WindowsMobile : public ::testing::Test {
protected:
    Devices_t Find()
    {
        Devices_t devices;
        WindowsMobileDeviceFinder_t{}.Find(devices, messageBox_);
        return devices;
    }

    // Puts the description in place, then takes the device from the finder. A second call would
    // write the description again and replace the device, so tests call it once and keep the
    // reference.
    WindowsMobileDevice_t& Device()
    {
        handheld_.AddFile(WindowsMobileDescription, ToBytes(HandheldDescription()));
        Devices_t devices = Find();
        EXPECT_EQ(devices.size(), 1u);
        // `at` throws when nothing was found, which the expectation above would only record.
        // `device_` takes its share while `devices` still holds the device, and keeps it alive
        // once that list is gone.
        device_ = glo::SmartPtr_t<WindowsMobileDevice_t>{dynamic_cast<WindowsMobileDevice_t*>(devices.at(0).Get())};
        return *device_;
    }

    // Declared first and so destroyed last: the device keeps its reference to the session for its
    // whole life and must go before the simulated handheld does.
    SimulatedHandheld_t handheld_;
    glo::SmartPtr_t<WindowsMobileDevice_t> device_;
    testing::RecordingMessageBox_t messageBox_;
    testing::RecordingProgressDlg_t dialog_;
    thr::CancelRequestedFunctor_t cancel_;
};

// Uses no fixture, because a simulated handheld would provide the remote interface. The finder
// then leaves before it tries a connection.
TEST(WindowsMobileFinder, FindsNothingWithoutTheRemoteInterface)
{
    testing::RecordingMessageBox_t messageBox;
    Devices_t devices;
    WindowsMobileDeviceFinder_t{}.Find(devices, messageBox);
    EXPECT_TRUE(devices.empty());
    EXPECT_TRUE(messageBox.texts.empty());
}

TEST_F(WindowsMobile, AHandheldWithoutADescriptionIsAPocketPc)
{
    Devices_t devices = Find();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_NE(dynamic_cast<PocketPD_t*>(devices[0].Get()), nullptr);
    // Lets go of the device before the simulated handheld changes underneath it.
    devices.clear();

    handheld_.connected = false;
    EXPECT_TRUE(Find().empty());
    handheld_.connected = true;
    // The finder still gets as far as creating the Pocket PC device, which raises
    // `ppd::UnknownApiVersion_t`; of the failures tried here, only this one is told to the user.
    handheld_.version = 105;
    EXPECT_TRUE(Find().empty());
    ASSERT_EQ(messageBox_.texts.size(), 1u);
    EXPECT_NE(messageBox_.texts[0].find(L"The Nalve Handheld is not compatible with this version of"),
              std::wstring::npos);
    // The version is still the incompatible one, but without the application the failure is passed
    // over in silence, so the count of messages stays at 1.
    handheld_.hasApplication = false;
    EXPECT_TRUE(Find().empty());
    EXPECT_EQ(messageBox_.texts.size(), 1u);
}

TEST_F(WindowsMobile, PrefersTheDescriptionAtTheRootAndOffersOnlyTheKindsItKnows)
{
    // Unreadable on purpose: the device can only come about if the description at the root is
    // taken first and this one is left alone.
    handheld_.AddFile(WindowsMobileStorageDescription, ToBytes("not a description"));
    WindowsMobileDevice_t& device = Device();
    // Larger than 2147483647, the highest signed 32-bit value, so the identifier has to stay
    // unsigned all the way.
    EXPECT_EQ(device.GetUnitId(), 3000000042u);
    const std::set<int>& capabilities = device.GetCapabilities();
    EXPECT_TRUE(capabilities.contains(CapSendWaypoints));
    EXPECT_TRUE(capabilities.contains(CapSendMaps));
    EXPECT_FALSE(capabilities.contains(CapReceiveHistory));
    EXPECT_EQ(handheld_.GetOpenHandles(), 0u);

    // A description that cannot be read is no device.
    handheld_.files.erase(WindowsMobileDescription);
    // The storage description is found now but cannot be used. The finder then stops and does not
    // fall back to a Pocket PC, although the handheld would answer as one.
    EXPECT_TRUE(Find().empty());
}

TEST_F(WindowsMobile, SendsGpxWhileTheApplicationIsInItsExchangeMode)
{
    WindowsMobileDevice_t& device = Device();
    handheld_.AddFile(NalveAtRoot, {});
    // Eight bytes, lowest first: the 1 in byte 4 means 4294967296 bytes free. Code that read only
    // the lower four bytes would see 0 and refuse the file.
    handheld_.freeSpace[L"/Velmor"] = {0, 0, 0, 0, 1, 0, 0, 0};
    zgb::Database_t store = testing::MakeStore();
    testing::FillStore(store, 3, 4);
    device.SendUserDataGpx(store, {1, 4}, dialog_, messageBox_, cancel_);
    EXPECT_TRUE(messageBox_.texts.empty());
    ASSERT_TRUE(handheld_.files.contains(L"/Velmor/GPX/Current.gpx"));
    // The whole list is compared, so the mode is entered once before the file goes and left once
    // after it.
    EXPECT_EQ(handheld_.processes, (std::vector<std::pair<std::wstring, std::wstring>>{
                                       {NalveAtRoot, L"-entergpximport"}, {NalveAtRoot, L"-exitgpx"}}));

    // The file read back is what was sent.
    const win::SmartTempFile_t local{L"tmp"};
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before it is read.
    std::ofstream{win::ToSystemPathForWriting(local.GetPath()), std::ios::binary}.write(
        reinterpret_cast<const char*>(handheld_.files[L"/Velmor/GPX/Current.gpx"].data()),
        static_cast<std::streamsize>(handheld_.files[L"/Velmor/GPX/Current.gpx"].size()));
    zgb::Database_t back = testing::MakeStore();
    thr::Progress_t progress;
    ReadGpxFile(progress, local.GetPath(), {1, 4}, back);
    EXPECT_EQ(back.GetWaypoints().size(), 3u);
    EXPECT_EQ(back.GetTracks().size(), 1u);
}

TEST_F(WindowsMobile, RefusesAFileOneByteLargerThanTheRoom)
{
    WindowsMobileDevice_t& device = Device();
    zgb::Database_t store = testing::MakeStore();
    testing::FillStore(store, 3, 4);
    const win::SmartTempFile_t local{L"tmp"};
    WriteGpxFile(store, {1}, local.GetPath());
    // Writing the same store with the same kind locally gives the size that the device's own file
    // will have.
    const std::uint64_t size = fil::File_t{local.GetPath()}.GetSize();
    const glo::Bytes_t old{'o', 'l', 'd'};
    handheld_.AddFile(L"/Velmor/GPX/Current.gpx", old);
    glo::Bytes_t free(8, 0);
    // The old file is to be replaced, so its 3 bytes count as room. For a file of 1000 bytes the
    // free space is 996 and the room 999, one byte too little.
    ppd::PutU32(free.data(), static_cast<std::uint32_t>(size - 1 - 3));
    handheld_.freeSpace[L"/Velmor"] = free;
    EXPECT_THROW(device.SendUserDataGpx(store, {1}, dialog_, messageBox_, cancel_), glo::ExitThread_t);
    ASSERT_EQ(messageBox_.texts.size(), 1u);
    EXPECT_NE(messageBox_.texts[0].find(L"There is not enough free disk space"), std::wstring::npos);
    // The room has to be checked before the handheld's file is opened for writing, or the old
    // content would be lost.
    EXPECT_EQ(handheld_.files[L"/Velmor/GPX/Current.gpx"], old);
}

TEST_F(WindowsMobile, AReceiveWaitsForTheApplicationsFile)
{
    WindowsMobileDevice_t& device = Device();
    handheld_.AddFile(L"/Storage/Velmor/Nalve.exe", {});
    zgb::Database_t store = testing::MakeStore();
    testing::FillStore(store, 2, 3);
    const win::SmartTempFile_t local{L"tmp"};
    WriteGpxFile(store, {1, 4}, local.GetPath());
    int searches = 0;
    // An empty file means that the application has not written its data yet, so the receive has to
    // go on waiting.
    handheld_.AddFile(L"/Velmor/GPX/Current.gpx", {});
    handheld_.onFind = [&](const std::wstring& path) {
        // The count rises only for searches of the GPX file, because the path is compared first.
        // The first search meets the empty file, the second the full one.
        if (path == L"/Velmor/GPX/Current.gpx" && ++searches == 2)
            handheld_.files[path] = ReadLocal(local.GetPath());
    };
    glo::AutoPtr_t<zgb::Database_t> result;
    device.ReceiveUserDataToStore(result, {1, 4}, dialog_, messageBox_, cancel_);
    EXPECT_EQ(searches, 2);
    EXPECT_EQ(result->GetWaypoints().size(), 2u);
    EXPECT_EQ(result->GetTracks().size(), 1u);
    EXPECT_EQ(handheld_.processes.front().second, L"-entergpxexport");

    cancel_.RequestCancel();
    // Empty again, and the hook does not refill it since the count is past 2. Only the cancel can
    // end this wait.
    handheld_.files[L"/Velmor/GPX/Current.gpx"].clear();
    EXPECT_THROW(device.ReceiveUserDataToStore(result, {1}, dialog_, messageBox_, cancel_), glo::ExitThread_t);
    EXPECT_TRUE(messageBox_.texts.empty());
}

TEST_F(WindowsMobile, TellsOfAHandheldThatFailsAndEndsTheTransfer)
{
    WindowsMobileDevice_t& device = Device();
    // Not empty, so the wait ends at once, but the text breaks off inside a tag and cannot be read
    // as GPX.
    handheld_.files[L"/Velmor/GPX/Current.gpx"] = ToBytes("<gpx");
    glo::AutoPtr_t<zgb::Database_t> result;
    EXPECT_THROW(device.ReceiveUserDataToStore(result, {1}, dialog_, messageBox_, cancel_), glo::ExitThread_t);
    ASSERT_EQ(messageBox_.texts.size(), 1u);
    EXPECT_EQ(messageBox_.texts[0], L"There was a problem communicating with the Velmor device.\n\n");
    EXPECT_TRUE(dialog_.ended);
}

TEST_F(WindowsMobile, NeverReplacesTheHandheldsDataWithAnEmptyImage)
{
    using namespace testing;
    handheld_.AddFile(
        WindowsMobileDescription,
        ToBytes(DescriptionOf(
            {DataType("GPSData", {DescribedFile("ADM 1.1 Default", "<Path>Velmor/ADM</Path><BaseName>user</BaseName>"
                                                                   "<FileExtension>img</FileExtension>")})})));
    // Calls the finder directly, because `Device()` would put the usual description over this one.
    Devices_t devices = Find();
    ASSERT_EQ(devices.size(), 1u);
    const glo::Bytes_t old{'o', 'l', 'd'};
    handheld_.AddFile(L"/Velmor/ADM/user.img", old);
    zgb::Database_t store = testing::MakeStore();
    testing::FillStore(store, 2, 0);
    // The description offers no GPX file, only the image. The send must fail before it touches
    // that image, whose old content is checked below.
    EXPECT_THROW(devices[0]->SendUserDataGpx(store, {1}, dialog_, messageBox_, cancel_), glo::ExitThread_t);
    EXPECT_EQ(messageBox_.texts, (std::vector<std::wstring>{L"There was a problem communicating with the Velmor "
                                                            L"device.\n\n"}));
    EXPECT_EQ(handheld_.files[L"/Velmor/ADM/user.img"], old);
}

class WindowsMobileTransfer : public ::testing::Test {
protected:
    SimulatedHandheld_t handheld_;
    WMDTransfer_t transfer_{{}, L"Handheld"};
    thr::CancelRequestedFunctor_t cancel_;
};

TEST_F(WindowsMobileTransfer, CopiesAFileInBlocksAndACancelStopsIt)
{
    const win::SmartTempFile_t local{L"tmp"};
    {
        // The inner scope closes the file before it is opened again for reading.
        fil::File_t file{local.GetPath(), fil::File_t::Mode_t::Write};
        const std::vector<std::uint8_t> bytes(3000000, 7);
        file.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }
    handheld_.folders.insert(L"/Storage Card");
    // Takes the path of the file and makes the folders above it; the top folder already exists.
    transfer_.CreateFolders(L"/Storage Card/Maps/supp.img");
    struct Counted_t : thr::Progress_t {
        void Advance(std::uint32_t amount) override { steps.push_back(amount); }
        std::vector<std::uint32_t> steps;
    } progress;
    fil::File_t source{local.GetPath()};
    transfer_.WriteFile(source, L"/Storage Card/Maps/supp.img", progress, cancel_);
    // 3000000 bytes are two blocks of 1048576 and a rest of 902848, with one progress step for
    // each block.
    EXPECT_EQ(progress.steps, (std::vector<std::uint32_t>{1048576, 1048576, 902848}));
    EXPECT_EQ(handheld_.files[L"/Storage Card/Maps/supp.img"].size(), 3000000u);

    handheld_.freeSpace[L"/Storage Card"] = {16, 0, 0, 0, 0, 0, 0, 0};
    // The 16 free bytes plus the 3000000 of the file already at that path, which a new one would
    // replace.
    EXPECT_EQ(*transfer_.GetAvailableSpace(L"/Storage Card/Maps/supp.img"), 3000016u);
    // A path without a slash has no top folder to cut out, so the free space is asked for the
    // whole text.
    handheld_.freeSpace[L"NoSlash"] = {5, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(*transfer_.GetAvailableSpace(L"NoSlash"), 5u);

    cancel_.RequestCancel();
    // The first copy left the source at its end; the second has to start over so that there is
    // data to copy when the cancel is noticed.
    source.Seek(0);
    EXPECT_THROW(transfer_.WriteFile(source, L"/Storage Card/Maps/supp.img", progress, cancel_), glo::Terminate_t);
    // The cancel leaves by an exception, and the handle of the handheld's file must be closed on
    // that way too.
    EXPECT_EQ(handheld_.GetOpenHandles(), 0u);
}

TEST_F(WindowsMobileTransfer, StartsNoApplicationWhereNoneIsInstalled)
{
    handheld_.AddFile(WindowsMobileDescription, ToBytes(HandheldDescription()));
    const VelmorDeviceFileFactory_t factory;
    const WindowsMobileDevice_t device{WindowsMobileDescription, factory};
    // The handheld has a description but no application file, so both calls must pass without
    // starting a process and without raising an error.
    transfer_.BeginTransfer(device.GetDeviceFile(), FromUnit);
    transfer_.EndTransfer();
    EXPECT_TRUE(handheld_.processes.empty());
    // A missing file is reported with the exception type of the mass-storage layer, so callers
    // there need not know the errors of the handheld layer.
    EXPECT_THROW(transfer_.ExtractMapSetFile(L"/Missing.img", L"/tmp/unused", cancel_), MSTORFileNotFound_t);
    // This file exists but holds no map image, which has to raise a different error than a missing
    // one, with the handheld's path in its text.
    handheld_.AddFile(L"/Broken.img", glo::Bytes_t(2048, 0x5A));
    EXPECT_THAT([&] { transfer_.ExtractMapSetFile(L"/Broken.img", L"/tmp/unused", cancel_); },
                ::testing::ThrowsMessage<MSTORBadStream_t>(::testing::HasSubstr("The map image /Broken.img")));
    EXPECT_THROW(transfer_.ReceiveFile(L"/Missing.gpx", L"/tmp/unused",
                                       *std::make_unique<thr::PhasedProgress_t<DevicePhase_t>>(), cancel_),
                 MSTORFileNotFound_t);
}

} // namespace
} // namespace zdx
