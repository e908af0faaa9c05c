/*
 * Runs the transfers of a Pocket PC handheld against a simulated handheld that records what
 * reaches it and serves what a test puts into it. The fixture tests go through the device's own
 * send and receive calls, with recording doubles in place of the message box and the progress
 * dialog. A failed transfer shows there as one message, an ended dialog and `glo::ExitThread_t`.
 * The map tests work a layer lower, on the exchange and transfer objects, and compare the streamed
 * bytes with the local image. In the kind sets, 0 stands for maps, 1 for waypoints and 4 for
 * tracks.
 */
#include "zdx_handheld/PocketPD.h"
#include "glo/Exception.h"
#include "glo/fil/File.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "glo/win/SmartTempFile.h"
#include "ioa/Phase.h"
#include "mdb/testing/Mdr.h"
#include "mdb/testing/Product.h"
#include "mdb/testing/Srt.h"
#include "ppd/Connection.h"
#include "ppd/Device.h"
#include "ppd/Records.h"
#include "ppd/testing/SimulatedHandheld.h"
#include "support/FreshProcess.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"
#include "zdx/Capabilities.h"
#include "zdx/Transfer.h"
#include "zdx/testing/MapProduct.h"
#include "zdx_handheld/PpdExchange.h"
#include "zdx_handheld/PpdXfer.h"
#include "zdx_handheld/WMDTransfer.h"
#include "zdx_handheld/WindowsMobileDevice.h"
#include "zdx_massstorage/testing/UserDataUnits.h"
#include "zdx_userdata/TransferDialogs.h"
#include "zdx_userdata/Workers.h"
#include "zgb/Database.h"
#include "zgb/WaypointPreferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace zdx {
namespace {

using ppd::testing::MakePointRecord;

class PocketPd : public ::testing::Test {
protected:
    // Creates the device on the first call and returns the same one afterwards. A test therefore
    // sets up what the construction should meet before its first call, and what only a transfer
    // should meet after it.
    PocketPD_t& Device()
    {
        if (!device_)
            device_ = glo::SmartPtr_t<PocketPD_t>{new PocketPD_t{GetDefaultCapabilitiesFinder()}};
        return *device_;
    }

    void Send(zgb::Database_t& store, const ItemKinds_t& kinds)
    {
        Device().SendUserDataGpx(store, kinds, dialog_, messageBox_, cancel_);
    }

    // Gives each point its own position, (0, 0), (1000, 2000), (2000, 4000) and so on; a count of
    // 0 gives a track without points.
    static zgb::Track_t MakeTrack(int points)
    {
        zgb::Track_t track;
        for (int index = 0; index < points; ++index)
            track.AddPoint(zgb::TrackPoint_t{geo::Position_t{1000 * index, 2000 * index}});
        return track;
    }

    // Must stay the first member: members are destroyed in reverse order, so the device goes while
    // the simulated handheld that it talks to still exists.
    ppd::testing::SimulatedHandheld_t handheld_;
    glo::SmartPtr_t<PocketPD_t> device_;
    testing::RecordingMessageBox_t messageBox_;
    testing::RecordingProgressDlg_t dialog_;
    thr::CancelRequestedFunctor_t cancel_;
};

TEST_F(PocketPd, TakesItsCapabilitiesFromTheProtocolsOrTheDefaults)
{
    // Has to come before the first `Device()`, which creates the device.
    handheld_.listsProtocols = false;
    EXPECT_EQ(Device().GetCapabilities(), (std::set<int>{0, 2, 4, 5, 6, 8, 9, 10, 23}));
    EXPECT_EQ(Device().GetDescription(), L"Nalve Handheld");
    EXPECT_EQ(Device().GetUnitId(), 3456789u);
    EXPECT_TRUE(Device().HasSettingsPanel({5}));
    EXPECT_TRUE(Device().HasSettingsPanelFor(24));
    EXPECT_FALSE(Device().HasSettingsPanelFor(2));
    // The method returns a reference and so cannot answer "no panel"; for these capabilities it
    // raises the assertion instead. Callers ask `HasSettingsPanel` first.
    EXPECT_THROW(Device().GetSettingsPanel({2, 4}, nullptr), glo::Assert_t);
    // No settings panel was made in this test, so no location is chosen: the device reports that
    // it lacks one, and its capacity is 0.
    EXPECT_TRUE(Device().LacksStorageLocation());
    EXPECT_EQ(Device().GetMapCapacity(), 0u);
}

TEST_F(PocketPd, SendsALongTrackInChunksOf500)
{
    zgb::Database_t store = testing::MakeStore();
    store.InsertTrack(zgb::TrackId_t{zgb::KeyName_t{L"Run"}}, MakeTrack(1200));
    store.InsertTrack(zgb::TrackId_t{zgb::KeyName_t{L"Still"}}, zgb::Track_t{});
    store.EndTransaction();
    Send(store, {4});
    ASSERT_EQ(handheld_.sentTracks.size(), 2u);
    const ppd::testing::SentTrack_t& run = handheld_.sentTracks[0];
    // 1200 points make two full chunks of 500 and a last one of 200.
    EXPECT_EQ(run.blocks, (std::vector<std::uint32_t>{500, 500, 200}));
    ASSERT_EQ(run.points.size(), 1200u);
    // Byte 20 of a point record marks the start of a segment. It is set on point 0 alone; points
    // 500 and 1000 open new chunks but no new segment, and a mark there would split the track when
    // it is received.
    EXPECT_EQ(run.points[0][20], 1);
    EXPECT_EQ(std::count_if(run.points.begin(), run.points.end(), [](const auto& point) { return point[20] != 0; }), 1);
    // Bytes 4 and 5 of the description hold the point count, low byte first: 1200 is 0x04B0, so
    // 0xB0 (176) plus 4 << 8 (1024).
    EXPECT_EQ(run.description[4] | run.description[5] << 8, 1200);
    // A track without points goes as one empty chunk.
    EXPECT_EQ(handheld_.sentTracks[1].blocks, (std::vector<std::uint32_t>{0}));
    EXPECT_TRUE(messageBox_.texts.empty());
    // Success leaves the dialog running; the tests below see it ended when a transfer fails.
    EXPECT_FALSE(dialog_.ended);
}

TEST_F(PocketPd, ReceivesATrackOfTwoSegmentsAsTwoTracks)
{
    ppd::testing::SimTrack_t run{"Run", 1, 3, {}};
    // Segments start at points 0 and 700, which gives lengths of 700 and 500. The second start
    // lies inside the second chunk (500 to 999), so the split cannot depend on chunk borders.
    for (int index = 0; index < 1200; ++index)
        run.points.push_back(MakePointRecord(1000 * index, 500, index == 0 || index == 700));
    handheld_.tracks.push_back(run);
    glo::AutoPtr_t<zgb::Database_t> result;
    Device().ReceiveUserDataToStore(result, {4}, dialog_, messageBox_, cancel_);
    ASSERT_NE(result.Get(), nullptr);
    // Each request names the track, the first point and the count. The last one asks for just the
    // 200 points that remain, not for a full 500.
    EXPECT_EQ(handheld_.pointRequests,
              (std::vector<std::array<std::uint32_t, 3>>{{0, 0, 500}, {0, 500, 500}, {0, 1000, 200}}));
    const auto& tracks = result->GetTracks();
    ASSERT_EQ(tracks.size(), 2u);
    const auto first = tracks.find(zgb::TrackId_t{zgb::KeyName_t{L"Run"}});
    // Tracks are found by name, so the second segment needs a name of its own and gets a numbered
    // one.
    const auto second = tracks.find(zgb::TrackId_t{zgb::KeyName_t{L"Run 001"}});
    ASSERT_TRUE(first != tracks.end() && second != tracks.end());
    EXPECT_EQ(first->second.pointCount, 700);
    EXPECT_EQ(second->second.pointCount, 500);
    EXPECT_EQ(static_cast<int>(first->second.color), 4);
}

TEST_F(PocketPd, SendsWaypointsOfClasses0And14ThenTheCategoryNames)
{
    zgb::Database_t store = testing::MakeStore();
    // Three waypoints of types 0, 14 and 8 go into the store. The one of type 8 must stay behind,
    // which leaves two on the handheld.
    for (const auto& [name, type] : {std::pair{L"User", 0u}, {L"Photo", 14u}, {L"Other", 8u}})
        store.InsertWaypoint(zgb::WaypointId_t{zgb::KeyName_t{name}, type}, zgb::Waypoint_t{});
    store.EndTransaction();
    Send(store, {1});
    EXPECT_EQ(handheld_.sentWaypoints.size(), 2u);
    ASSERT_EQ(handheld_.sentCategories.size(), 1u);
    EXPECT_EQ(handheld_.sentCategories[0].size(), 272u);
}

TEST_F(PocketPd, ARefusedWaypointOrTrackEndsTheTransferAsIncomplete)
{
    zgb::Database_t store = testing::MakeStore();
    testing::FillStore(store, 5, 3);
    // The handheld takes the first of the five waypoints and refuses after that. The failure is
    // held back until the other data has gone, then told once.
    handheld_.acceptedWaypoints = 1;
    EXPECT_THROW(Send(store, {1, 4}), glo::ExitThread_t);
    // The rest still goes: the category names and the tracks.
    EXPECT_EQ(handheld_.sentWaypoints.size(), 1u);
    EXPECT_EQ(handheld_.sentCategories.size(), 1u);
    EXPECT_EQ(handheld_.sentTracks.size(), 1u);
    ASSERT_EQ(messageBox_.texts.size(), 1u);
    EXPECT_EQ(messageBox_.texts[0], L"A communications error has occurred with the Nalve Handheld.\n");
    EXPECT_TRUE(dialog_.ended);

    // The largest `std::size_t` lifts the limit on waypoints again, so that only the track can
    // fail in the second half.
    handheld_.acceptedWaypoints = ~std::size_t{0};
    // With this handle the handheld refuses the track: it is announced, but no chunk follows. The
    // empty `blocks` below differs from the single chunk of 0 that an accepted track without
    // points gives.
    handheld_.trackHandle = 255;
    handheld_.sentTracks.clear();
    // Cleared so that the count of 1 below belongs to the second send alone.
    messageBox_.texts.clear();
    EXPECT_THROW(Send(store, {4}), glo::ExitThread_t);
    ASSERT_EQ(handheld_.sentTracks.size(), 1u);
    EXPECT_TRUE(handheld_.sentTracks[0].blocks.empty());
    EXPECT_EQ(messageBox_.texts.size(), 1u);
}

TEST_F(PocketPd, ALostChunkOfPointsEndsTheReceiveAsIncomplete)
{
    ppd::testing::SimTrack_t walk{"Walk", 1, 255, {}};
    // 600 points need two requests, for 500 and for 100, so the second one can go unanswered.
    for (int index = 0; index < 600; ++index)
        walk.points.push_back(MakePointRecord(100 * index, 0, index == 0));
    handheld_.tracks.push_back(walk);
    // Bytes 4 and 5 of the request are the low bytes of the first point's index. For point 500
    // (0x01F4) they are 0xF4 and 0x01, so that request gets no data. The override returns 0 both
    // times, so the loss shows only in the missing bytes.
    handheld_.overrides[L"NalveRAPI/GetTrackPoints"] = [&](const glo::Bytes_t& input, glo::Bytes_t& answer) {
        // Only the first chunk comes.
        if (input[4] == 0 && input[5] == 0)
            for (int index = 0; index < 500; ++index)
                answer.insert(answer.end(), walk.points[static_cast<std::size_t>(index)].begin(),
                              walk.points[static_cast<std::size_t>(index)].end());
        return 0;
    };
    glo::AutoPtr_t<zgb::Database_t> result;
    EXPECT_THROW(Device().ReceiveUserDataToStore(result, {4}, dialog_, messageBox_, cancel_), glo::ExitThread_t);
    // The 500 points that did arrive are not handed out as a shorter track; the caller gets no
    // store.
    EXPECT_EQ(result.Get(), nullptr);
    EXPECT_EQ(messageBox_.texts.size(), 1u);
    EXPECT_TRUE(dialog_.ended);
}

TEST_F(PocketPd, ReceivesWaypointsOnceAndDropsTheirProximity)
{
    zgb::Database_t source = testing::MakeStore();
    zgb::Waypoint_t near;
    near.proximity = 50.0;
    source.InsertWaypoint(zgb::WaypointId_t{zgb::KeyName_t{L"Home"}, 0}, near);
    source.EndTransaction();
    Send(source, {1});
    ASSERT_EQ(handheld_.sentWaypoints.size(), 1u);
    // The handheld returns the sent record twice and then an empty one. Neither the duplicate nor
    // the empty record may add a waypoint, so one remains.
    handheld_.waypoints = {handheld_.sentWaypoints[0], handheld_.sentWaypoints[0], glo::Bytes_t{}};
    handheld_.categories[2] = "Trails";
    glo::AutoPtr_t<zgb::Database_t> result;
    Device().ReceiveUserDataToStore(result, {1}, dialog_, messageBox_, cancel_);
    ASSERT_NE(result.Get(), nullptr);
    ASSERT_EQ(result->GetWaypoints().size(), 1u);
    EXPECT_FALSE(result->GetWaypoints().begin()->second.proximity.IsPresent());
    // The names go into the shared `WaypointCategoryNames_t` instance and not into the received
    // store, so they stay after `result` is gone.
    EXPECT_EQ(zgb::WaypointCategoryNames_t::Instance().GetNames()[2], L"Trails");
}

TEST_F(PocketPd, AnEmptyHandheldNamesWhatItLacks)
{
    glo::AutoPtr_t<zgb::Database_t> result;
    EXPECT_THROW(Device().ReceiveUserDataToStore(result, {1, 4}, dialog_, messageBox_, cancel_), glo::ExitThread_t);
    ASSERT_EQ(messageBox_.texts.size(), 1u);
    // An empty handheld counts as a failure, and the text names both of the kinds that were asked
    // for.
    EXPECT_EQ(messageBox_.texts[0], L"The selected device has no waypoints or tracks on it.");
    EXPECT_TRUE(dialog_.ended);
}

TEST_F(PocketPd, ACancelReturnsNoStore)
{
    // There is a track to fetch, so the null result below comes from the cancel and not from an
    // empty handheld.
    handheld_.tracks.push_back({"Run", 1, 255, {MakePointRecord(0, 0, true)}});
    cancel_.RequestCancel();
    glo::AutoPtr_t<zgb::Database_t> result;
    // A cancel returns normally here, without `glo::ExitThread_t` or a message. The null `result`
    // is what tells it from a finished receive.
    Device().ReceiveUserDataToStore(result, {4}, dialog_, messageBox_, cancel_);
    EXPECT_EQ(result.Get(), nullptr);
    EXPECT_TRUE(messageBox_.texts.empty());
}

TEST_F(PocketPd, AHandheldThatIsNotThereIsToldOnTheWorker)
{
    // The device must exist before the application disappears, so that the failure arises in the
    // send and not in the construction.
    Device();
    handheld_.hasApplication = false;
    zgb::Database_t store = testing::MakeStore();
    testing::FillStore(store, 1, 0);
    EXPECT_THROW(Send(store, {1}), glo::ExitThread_t);
    ASSERT_EQ(messageBox_.texts.size(), 1u);
    EXPECT_EQ(messageBox_.texts[0], L"A communications error has occurred with the Nalve Handheld.\n");
}

} // namespace
} // namespace zdx

namespace zdx {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t ProductKey = zdx::testing::FixtureProductKey;
constexpr const auto& Tiles = zdx::testing::FixtureTiles;

TEST(PocketPdMaps, AMapImageGoesInBlocksAndItsMapSetComesBack)
{
    support::InFreshProcess([] {
        zdx::testing::InstallFixtureProduct();
        ppd::testing::SimulatedHandheld_t handheld;
        handheld.protocols = {{'A', 914}};
        zgb::Database_t store = testing::MakeStore();
        for (const std::uint32_t tile : Tiles)
            store.InsertMap(zgb::Map_t{tile, L"Tile " + std::to_wstring(tile), ProductKey, L"Fixture Roads", L"Roads"});
        store.EndTransaction();
        const ppd::NalveStorageLocation_t location{0, 1, 0, 64u << 20, L"Storage Card", L"\\Storage Card"};
        thr::PhasedProgress_t<ioa::Phase_t> progress;
        thr::CancelRequestedFunctor_t cancel;
        testing::RecordingMessageBox_t messageBox;
        const win::SmartTempFile_t image{L"tmp"};
        {
            // The inner scope destroys the exchange and then the device before the stream is
            // examined, so the checks below see its final state.
            const std::unique_ptr<ppd::Device_t> device = ppd::CreateDevice();
            PpdExchange_t exchange{*device, progress, cancel};
            SendPpdMapImage(exchange, *device, progress, cancel, messageBox, store, location, image.GetPath(),
                            L"Nalve");
        }
        ASSERT_EQ(handheld.streams.size(), 1u);
        const auto& stream = handheld.streams[0];
        const std::uint64_t size = fil::File_t{image.GetPath()}.GetSize();
        EXPECT_EQ(stream.bytes.size(), size);
        // The request for the stream starts with the image size in four bytes, followed by the
        // path of the location.
        EXPECT_EQ(ppd::GetU32(&stream.request[0]), size);
        EXPECT_EQ(ppd::GetWideText(&stream.request[4], 512), L"\\Storage Card");
        // With a single write the range checked next would be empty and the check would pass
        // without testing anything.
        ASSERT_GE(stream.writes.size(), 2u);
        EXPECT_TRUE(std::all_of(stream.writes.begin(), stream.writes.end() - 1,
                                [](std::uint32_t count) { return count == PpdMapBlock; }));
        // The last write carries the rest: with three writes, for instance, it is the size less
        // two full blocks. It is a full block itself when the size divides evenly.
        EXPECT_EQ(stream.writes.back(), size - PpdMapBlock * (stream.writes.size() - 1));
        EXPECT_TRUE(stream.released);

        // The map set that the handheld keeps for the image gives the maps back.
        const std::wstring local = win::FromSystemPath(support::MakeFolder().native()) + L"/";
        // Writes the bytes that arrived at the handheld, not the local image, so that the
        // extraction also proves the stream's content.
        support::WriteFile(fs::path{win::ToSystemPath(local)} / "supp.img",
                           std::string(stream.bytes.begin(), stream.bytes.end()));
        MSDTransfer_t{local, L"local"}.ExtractMapSetFile(local + L"supp.img", local + L"set.opk", cancel);
        const std::string set = support::ReadFile(fs::path{win::ToSystemPath(local)} / "set.opk");
        // The set is put on the simulated handheld by hand, because the test does the extraction
        // itself.
        handheld.mapSet.assign(set.begin(), set.end());
        zgb::Database_t received = testing::MakeStore();
        const std::unique_ptr<ppd::Device_t> device = ppd::CreateDevice();
        PpdExchange_t{*device, progress, cancel}.ReceiveMapSet(received, location);
        EXPECT_EQ(received.GetMaps().size(), 2u);
    });
}

TEST(WindowsMobileMaps, GoToTheLocationThatTheUserChoseAndComeBackFromIt)
{
    support::InFreshProcess([] {
        zdx::testing::InstallFixtureProduct();
        ppd::testing::SimulatedHandheld_t handheld;
        const std::string description = testing::DescriptionOf({testing::DataType(
            "SupplementalMaps", {testing::DescribedFile("IMG", "<Path>Velmor</Path><BaseName>zmapsupp</BaseName>"
                                                               "<FileExtension>img</FileExtension>")})});
        handheld.AddFile(WindowsMobileDescription, glo::Bytes_t(description.begin(), description.end()));
        handheld.folders.insert(L"/Storage Card");
        // Must outlive the transfers below, since `args.description` points into it.
        const WindowsMobileDevice_t device{WindowsMobileDescription, VelmorDeviceFileFactory_t{}};
        // Differs from the path in the description, /Velmor/zmapsupp.img, so the checks after the
        // send can tell which of the two was used.
        const std::wstring chosen = L"/Storage Card/Maps/supp.img";
        WMDTransfer_t transfer{WindowsMobileLocation_t{chosen, L"Storage Card", {}, 0}, L"Handheld"};
        zgb::Database_t store = testing::MakeStore();
        for (const std::uint32_t tile : Tiles)
            store.InsertMap(zgb::Map_t{tile, L"Tile " + std::to_wstring(tile), ProductKey, L"Fixture Roads", L"Roads"});
        store.EndTransaction();
        MSTORXferArgs_t args;
        args.store = &store;
        args.kinds = {0};
        args.transfer = &transfer;
        args.description = &device.GetDeviceFile();
        args.mapLocation = chosen;
        testing::RecordingMessageBox_t messageBox;
        thr::CancelRequestedFunctor_t cancel;
        thr::PhasedProgress_t<DevicePhase_t> progress;
        SendToUnit(args, messageBox, cancel, progress);
        EXPECT_TRUE(messageBox.texts.empty());
        EXPECT_GT(handheld.files[chosen].size(), 0u);
        EXPECT_FALSE(handheld.files.contains(L"/Velmor/zmapsupp.img"));

        // The map set comes back out of the image on the handheld, read in place.
        zgb::Database_t received = testing::MakeStore();
        // The other arguments stay as they were for the send, so the image is looked for at the
        // chosen location again.
        args.store = &received;
        args.direction = FromUnit;
        ReceiveFromUnit(args, messageBox, cancel, progress);
        EXPECT_EQ(received.GetMaps().size(), 2u);
        EXPECT_EQ(handheld.GetOpenHandles(), 0u);
    });
}

TEST(PocketPdMaps, AnAbortWhileTheImageIsWrittenAbandonsTheStream)
{
    ppd::testing::SimulatedHandheld_t handheld;
    std::unique_ptr<ppd::Device_t> device = ppd::CreateDevice();
    const ppd::NalveStorageLocation_t location{0, 1, 0, 1000, L"Main", L"\\Main"};
    // Opens a stream for 10 bytes and writes none of them, so the image is incomplete when the
    // cancel comes.
    device->OpenLocationForWrite(location, 10);
    thr::PhasedProgress_t<ioa::Phase_t> progress;
    thr::CancelRequestedFunctor_t cancel;
    cancel.RequestCancel();
    PpdExchange_t exchange{*device, progress, cancel};
    EXPECT_THROW(exchange.CheckCancel(), glo::Terminate_t);
    // The device goes while its stream is still open. The exchange keeps a reference to it, so
    // nothing may be called on the exchange from here on.
    device.reset();
    // A released stream would pass as a complete image, as in the test of the full send. `at`
    // throws if no stream was opened at all.
    EXPECT_FALSE(handheld.streams.at(0).released);
}

} // namespace
} // namespace zdx
