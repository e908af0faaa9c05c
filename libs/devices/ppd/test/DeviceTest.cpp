/*
 * Tests the handheld layer from session and device down to files and record bytes, mostly against
 * a simulated handheld. Creating that object puts the simulation in place, and its public fields
 * then set what the handheld answers and record what it was asked. Calls go through the ordinary
 * connection and device code, so the tests also check session counts, numbers of calls and open
 * handles. The record tests need no handheld and compare bytes directly.
 */
#include "ppd/Device.h"
#include "glo/Exception.h"
#include "iog_store/TrackTypes.h"
#include "iol/Exception.h"
#include "ppd/Connection.h"
#include "ppd/Exception.h"
#include "ppd/Files.h"
#include "ppd/testing/SimulatedHandheld.h"
#include "zgb/Keys.h"
#include "zgb/Track.h"
#include "zgb/Waypoint.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace ppd {
namespace {

using testing::SimulatedHandheld_t;

// Covers two ways to fail: a start that returns an error, and a handheld that does not connect.
// Both must leave the count at 0.
TEST(PocketPcConnection, AFailedStartLeavesNoSessionAndIsTriedAgain)
{
    SimulatedHandheld_t handheld;
    handheld.initResult = -5;
    EXPECT_THROW(GetConnection().Acquire(), InitializationError_t);
    EXPECT_EQ(GetConnection().GetCount(), 0);
    handheld.initResult = 0;
    handheld.connected = false;
    try {
        GetConnection().Acquire();
        FAIL();
    } catch (const InitializationError_t& failure) {
        // The error only names the handheld; it starts no session of its own.
        EXPECT_EQ(failure.GetDisplayName(), L"Pocket PC");
    }
    // One start for each Acquire: the first failure is not remembered, and the second attempt
    // really reaches the interface.
    EXPECT_EQ(handheld.inits, 2);
    EXPECT_EQ(GetConnection().GetCount(), 0);
    handheld.connected = true;
    {
        // The reference holds the session for this block only, so the count returns to 0 at its
        // end.
        const ConnectionRef_t reference;
        EXPECT_EQ(GetConnection().GetCount(), 1);
    }
    EXPECT_EQ(GetConnection().GetCount(), 0);
}

// Creates no simulated handheld on purpose; an interface still installed from another test would
// break it.
TEST(PocketPcConnection, WithoutTheRemoteInterfaceNothingStarts)
{
    EXPECT_FALSE(IsRemoteApiLoadable());
    EXPECT_THROW(CreateDevice(), InitializationError_t);
    EXPECT_EQ(GetConnection().GetCount(), 0);
}

TEST(PocketPcDevice, MakesTheObjectOfTheVersionAndNamesTheSession)
{
    SimulatedHandheld_t handheld;
    handheld.protocols = {{'A', 100}, {'D', 110}, {'A', 914}};
    auto device = CreateDevice();
    EXPECT_EQ(device->GetApiVersion(), 110u);
    EXPECT_EQ(GetConnection().GetName(), L"Nalve Handheld");
    ASSERT_TRUE(device->HasProtocols());
    EXPECT_TRUE(device->GetProtocols().Contains({'A', 914}));
    const ioa::ProductData_t info = device->GetUnitInfo();
    EXPECT_EQ(info.productId, 901);
    EXPECT_EQ(info.softwareVersion, 420);
    EXPECT_EQ(GetUnitId(), 3456789u);

    // The simulation reads its version anew for each device, so the same handheld now appears as
    // the older form.
    handheld.version = 100;
    device = CreateDevice();
    EXPECT_EQ(device->GetApiVersion(), 100u);
    EXPECT_FALSE(device->HasProtocols());
    EXPECT_EQ(GetConnection().GetName(), L"Velmor Nalve");
    // The version 100 object must refuse categories by itself: the result is false and the number
    // of calls does not grow.
    const std::size_t calls = handheld.calls.size();
    EXPECT_FALSE(device->PutWaypointCategories({}));
    EXPECT_EQ(handheld.calls.size(), calls);
}

TEST(PocketPcDevice, RefusesAnUnknownVersionNamingTheUnit)
{
    SimulatedHandheld_t handheld;
    // Lies between the known versions 100 and 110, so a mere range check would wrongly let it
    // pass.
    handheld.version = 105;
    try {
        CreateDevice();
        FAIL();
    } catch (const UnknownApiVersion_t& failure) {
        EXPECT_TRUE(failure.GetMessage().ends_with(L"Version: 105")) << failure.GetMessage();
        // The refusal comes after the session has learnt the unit's name, so the error shows that
        // name and not the general one.
        EXPECT_EQ(failure.GetDisplayName(), L"Nalve Handheld");
    }
    // A device that could not be made must give back its session.
    EXPECT_EQ(GetConnection().GetCount(), 0);
}

TEST(PocketPcDevice, AFailedCallNamesTheHandheldThenTheCall)
{
    SimulatedHandheld_t handheld;
    auto device = CreateDevice();
    // A negative result from the override makes the call itself fail, whatever the answer holds.
    handheld.overrides[L"NalveRAPI/GetTrackDescription"] = [](const glo::Bytes_t&, glo::Bytes_t&) { return -7; };
    try {
        device->GetTrackDescription(2);
        FAIL();
    } catch (const Error_t& failure) {
        const std::wstring& message = failure.GetMessage();
        // The error has no text of its own, so the message begins with the line break before the
        // name. Only the start and the end are compared, because a system message may stand
        // between them.
        EXPECT_TRUE(message.starts_with(L"\nNalve Handheld")) << message;
        EXPECT_TRUE(
            message.ends_with(L"\nInvoke Result: -7\nCalling 'GetTrackDescription' on 'NalveRAPI'\nInput Size: 4"))
            << message;
    }
}

TEST(PocketPcDevice, ReadsALongLocationListWithMoreRoom)
{
    SimulatedHandheld_t handheld;
    handheld.version = 100;
    // Even ids get kind 1 and odd ids kind 2, so asking for kind 1 must give ten of the twenty: 0,
    // 2, 4 and so on to 18. The second of them is therefore "Card 2".
    for (std::uint8_t id = 0; id < 20; ++id)
        handheld.locations.push_back(
            {id, static_cast<std::uint8_t>(id % 2 == 0 ? 1 : 2), 10, 1000, L"Card " + std::to_wstring(id), {}});
    auto device = CreateDevice();
    StorageLocations_t locations;
    device->GetStorageLocations(locations, 1);
    ASSERT_EQ(locations.size(), 10u);
    EXPECT_EQ(locations[1].GetName(), L"Card 2");
    EXPECT_EQ(locations[1].GetId(), 2);
    EXPECT_EQ(*locations[1].GetFreeSpace(), 1000u);
    // The long list does not fit the first request, so the device asks a second time.
    EXPECT_EQ(std::count(handheld.calls.begin(), handheld.calls.end(), L"GetStorageLocations"), 2);
}

TEST(PocketPcDevice, KeepsTheSensesOfTheApplicationsAnswers)
{
    SimulatedHandheld_t handheld;
    auto device = CreateDevice();
    // The call succeeds with result 0, but its one answer byte is 0: the application's refusal
    // must come back as false, not as an exception.
    handheld.overrides[L"NalveRAPI/PutTrackPoints"] = [](const glo::Bytes_t&, glo::Bytes_t& answer) {
        answer = {0};
        return 0;
    };
    EXPECT_FALSE(device->PutTrackPoints(7, {TrackPointRecord_t{}}));
    EXPECT_TRUE(device->PutWaypoint(*device->CreateWaypoint()));
    // A new waypoint's block goes out unchanged, as 324 zero bytes for version 110.
    EXPECT_EQ(handheld.sentWaypoints.front(), glo::Bytes_t(324, 0));
    // One waypoint has already been sent, so the next one is over the limit and gives false.
    handheld.acceptedWaypoints = 1;
    EXPECT_FALSE(device->PutWaypoint(*device->CreateWaypoint()));
}

TEST(PocketPcDevice, AsksForTrackPointsOnlyAsManyAsItsVectorHolds)
{
    SimulatedHandheld_t handheld;
    // Gives the handheld a track at index 0 for the request to name.
    handheld.tracks.push_back({});
    auto device = CreateDevice();
    // A request for no points is a request like any other, and its empty answer fits it.
    std::vector<TrackPointRecord_t> none;
    EXPECT_TRUE(device->GetTrackPoints(0, 0, none));
    EXPECT_TRUE(none.empty());
}

TEST(PocketPcFiles, MakesEachFolderOfAPathInOrder)
{
    SimulatedHandheld_t handheld;
    EXPECT_TRUE(CreatePath(L"/Storage Card/Velmor/Temp"));
    EXPECT_TRUE(handheld.folders.contains(L"/Storage Card/Velmor/Temp"));
    // These folders exist by now and the trailing slash adds no further name, so nothing is made.
    EXPECT_FALSE(CreatePath(L"/Storage Card/Velmor/"));
    // A folder that is there already is an answer, not an error.
    EXPECT_FALSE(CreateDirectory(L"/Storage Card"));
    EXPECT_FALSE(CreatePath(L"NoSeparator"));
    // CreateDirectory makes a single level; with the parent missing it raises an error, where
    // CreatePath would make the parent first.
    EXPECT_THROW(CreateDirectory(L"/Missing/Folder"), Error_t);
}

TEST(PocketPcFiles, FindsAPathWithoutItsTrailingBackslash)
{
    SimulatedHandheld_t handheld;
    handheld.AddFile(L"/Velmor/VelmorDevice.XML", {1, 2, 3});
    FindFile_t find;
    // Finds the folder that came with the file, although the file was added with slashes and the
    // search uses backslashes.
    EXPECT_TRUE(find.FindFirst(L"\\Velmor\\"));
    // Searches again without closing first; FindFirst must release the earlier handle, which the
    // last check confirms.
    EXPECT_TRUE(find.FindFirst(L"/Velmor/VelmorDevice.XML"));
    EXPECT_EQ(find.GetFound().size, 3u);
    EXPECT_FALSE(find.FindFirst(L"/Nothing"));
    find.Close();
    File_t file;
    EXPECT_THROW(file.Open(L"/Nothing", GenericRead, OpenExisting, AttributeNormal, 0), FileNotFound_t);
    // Neither the repeated searches nor the failed open may leave a handle behind.
    EXPECT_EQ(handheld.GetOpenHandles(), 0u);
}

TEST(PocketPcFiles, TakesFreeSpaceOnlyFromAnAnswerOfEightBytes)
{
    SimulatedHandheld_t handheld;
    // The 1 is in the fifth byte, the lowest of the high half, so the value is 1 << 32; swapped
    // halves would give 1.
    handheld.freeSpace[L"/Storage Card"] = {0, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(*GetDiskFreeSpace(L"/Storage Card"), std::uint64_t{1} << 32);
    handheld.freeSpace[L"/Short"] = {1, 0, 0, 0};
    EXPECT_FALSE(GetDiskFreeSpace(L"/Short").IsPresent());
    // No free space is set for this folder, so the remote call itself fails, which also gives no
    // value.
    EXPECT_FALSE(GetDiskFreeSpace(L"/Failing").IsPresent());
    // One byte too many is an error, unlike an answer that is too short, and must reach the
    // caller.
    handheld.freeSpace[L"/Long"] = glo::Bytes_t(9, 0);
    EXPECT_THAT([] { GetDiskFreeSpace(L"/Long"); },
                ::testing::ThrowsMessage<MemoryOverflow_t>(::testing::HasSubstr(
                    "'GetDiskFreeSpace' on 'NalveRapi.dll' has 9 bytes, more than the 8 offered")));
}

TEST(PocketPcRecords, ConvertsTrackHeadersBothWays)
{
    zgb::Track_t track;
    // Store colours are one above the record's codes: 16 becomes 15 here, and code 4 becomes 5 at
    // the end of the test.
    track.color = static_cast<zgb::Color_t>(16);
    TrackRecord_t record;
    record.FromStore(zgb::TrackId_t{zgb::KeyName_t{std::wstring(60, L'x')}}, track);
    EXPECT_EQ(record.bytes[1], 15);
    // Of the 60 characters 51 remain, since the field of 52 bytes keeps its last byte, number 59
    // of the record, for the NUL.
    EXPECT_EQ(record.GetName(), std::string(51, 'x'));
    EXPECT_EQ(record.bytes[59], 0);
    // The values on both sides of the range 1 to 16 have no code.
    for (const int colour : {0, 17}) {
        track.color = static_cast<zgb::Color_t>(colour);
        record.FromStore(zgb::TrackId_t{zgb::KeyName_t{L"Run"}}, track);
        EXPECT_EQ(record.bytes[1], 255) << colour;
    }

    // The record still holds the name "Run" from the loop, so getting "Track" shows that a bad
    // colour discards a readable name.
    record.bytes[1] = 20;
    std::string name;
    zgb::TrackId_t key;
    zgb::Track_t received;
    record.ToStore(name, key, received);
    EXPECT_EQ(name, "Track");
    EXPECT_EQ(static_cast<int>(received.color), 0);
    record.bytes[1] = 4;
    record.ToStore(name, key, received);
    EXPECT_EQ(name, "Run");
    EXPECT_EQ(static_cast<int>(received.color), 5);
}

TEST(PocketPcRecords, EncodesPointsInTheFirst21Bytes)
{
    zgb::TrackPoint_t point;
    point.latitude = 123456;
    point.longitude = -654321;
    TrackPointRecord_t record;
    // A mark in the unused tail, past byte 20; it must survive the encoding.
    record.bytes[22] = 0xAB;
    record.FromStore(point, true);
    EXPECT_EQ(glo::Bytes_t(record.bytes.begin(), record.bytes.end()), [] {
        glo::Bytes_t expected = testing::MakePointRecord(123456, -654321, true);
        expected[22] = 0xAB;
        return expected;
    }());
    zgb::TrackPoint_t back;
    bool newSegment = false;
    record.ToStore(back, newSegment);
    EXPECT_TRUE(newSegment);
    EXPECT_EQ(back.latitude, 123456);
    // The altitude was never set, and it must come back as absent rather than as a number.
    EXPECT_FALSE(back.altitude.IsPresent());

    // One semicircle beyond the pole, the smallest latitude that must be refused.
    const glo::Bytes_t beyond = testing::MakePointRecord((1 << 30) + 1, 0, false);
    std::copy(beyond.begin(), beyond.end(), record.bytes.begin());
    EXPECT_THROW(record.ToStore(back, newSegment), iog::TrackPositionUnknown_t);
}

TEST(PocketPcRecords, WaypointTextsAtTheirLimitsFitTheBlock)
{
    zgb::Waypoint_t waypoint;
    // All texts are 80 characters long, more than the record takes; the name and the comment come
    // back cut to 50.
    waypoint.comment = std::wstring(80, L'c');
    waypoint.city = std::wstring(80, L'y');
    waypoint.streetAddress = std::wstring(80, L'a');
    const zgb::WaypointId_t key{zgb::KeyName_t{std::wstring(80, L'n')}, 0};
    NalveWaypointD110_t d110;
    d110.FromStore(key, waypoint);
    EXPECT_EQ(d110.GetBlock().size(), 324u);
    // Bytes 0 and 3 mark the form: 1 and 0x80 for D110, while D109 has 0x70 in byte 3.
    EXPECT_EQ(d110.GetBlock()[0], 1);
    EXPECT_EQ(d110.GetBlock()[3], 0x80);
    // Without altitude, depth and proximity each carries the unknown value.
    EXPECT_EQ(glo::Bytes_t(d110.GetBlock().begin() + 32, d110.GetBlock().begin() + 36),
              glo::Bytes_t(d110.GetBlock().begin() + 40, d110.GetBlock().begin() + 44));
    std::string name;
    zgb::WaypointId_t back;
    zgb::Waypoint_t received;
    d110.ToStore(name, back, received);
    EXPECT_EQ(name, std::string(50, 'n'));
    EXPECT_EQ(received.comment, std::wstring(50, L'c'));

    NalveWaypointD109_t d109;
    d109.FromStore(key, waypoint);
    EXPECT_EQ(d109.GetBlock()[3], 0x70);
    d109.ToStore(name, back, received);
    EXPECT_EQ(received.comment, std::wstring(50, L'c'));

    // A block from the handheld that is no waypoint of its form is refused as bad data, not as a broken invariant.
    const NalveWaypointD109_t created;
    // A new block is all zeros, so it has no valid form mark and cannot be read as a waypoint.
    EXPECT_THROW(created.ToStore(name, back, received), iol::BadFrame_t);
    // This block was read without error above; only its form byte changes, to the D109 value,
    // which a D110 block must not accept.
    d110.GetBlock()[3] = 0x70;
    EXPECT_THROW(d110.ToStore(name, back, received), iol::BadFrame_t);
    // Again a single change to a block that was readable before, this time in its first byte.
    d109.GetBlock()[0] = 2;
    EXPECT_THROW(d109.ToStore(name, back, received), iol::BadFrame_t);
}

} // namespace
} // namespace ppd
