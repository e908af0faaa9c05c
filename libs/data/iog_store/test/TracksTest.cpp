/*
 * Runs track transfers against a simulated USB unit and checks both what reaches the unit and what
 * lands in the store. A test gives the unit a protocol list, which selects the track rules, then
 * fills the store or queues records under command 6 and lets a channel send or receive over a link
 * to the same device path. Names, counts and flags are then read back from the unit's batches or
 * from the store. The last tests leave out the link and call the record types and the naming
 * functions directly.
 */
#include "iog_store/Channel.h"
#include "iog_store/TrackTypes.h"

#include "ioa/Exception.h"
#include "ioa/UnitTime.h"
#include "iol/Exception.h"
#include "iou/UsbLink.h"
#include "iou/testing/SocketBus.h"
#include "simunit/Unit.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"
#include "zgb/Database.h"
#include "zgb/Errors.h"

#include <gtest/gtest.h>

namespace iog {
namespace {

using simunit::Bytes_t;
using simunit::Protocol_t;
using simunit::Record_t;

constexpr const char* Path = "/dev/bus/usb/007/001";

// Builds a point record of 21 bytes: two positions, the time and two floats take bytes 0 to 19, so
// the new-track flag is byte 20.
Record_t D301(std::uint32_t time, std::uint8_t newTrack)
{
    return {34, Bytes_t{}.I32(1000).I32(2000).U32(time).F32(1.0e25f).F32(1.0e25f).U8(newTrack)};
}

struct Unit_t {
    explicit Unit_t(std::vector<Protocol_t> protocols) : unit(simunit::Config_t{.protocols = std::move(protocols)})
    {
        // The device has to be plugged in at Path before a link opens that path, and the unit has
        // to serve both sockets before a transfer starts.
        const auto end = bus->Plug(Path);
        unit.ServeUsb(end.interruptSocket, end.bulkSocket);
    }

    void AddTrack(const std::wstring& name, int points)
    {
        zgb::Track_t track;
        for (int index = 0; index < points; ++index) {
            zgb::TrackPoint_t point;
            point.latitude = 1000 * index;
            // Points lie one second apart, from 1000000000 upwards, so no two points of a track
            // share a time.
            point.time = *ioa::FromUnitTime(1000000000u + index);
            track.AddPoint(point);
        }
        store.InsertTrack(zgb::TrackId_t{zgb::KeyName_t{name}}, track);
    }

    /// Sends the store's tracks to the unit, or receives the unit's into the store, over a link of its own.
    void Send()
    {
        iou::UsbLink_t link{cancel, Path};
        Channel_t{link}.SendTracks(store, progress);
    }

    void Receive()
    {
        iou::UsbLink_t link{cancel, Path};
        Channel_t{link}.ReceiveTracks(store, progress);
    }

    bool HasTrack(const std::wstring& name) const
    {
        return store.GetTracks().find(zgb::TrackId_t{zgb::KeyName_t{name}}) != store.GetTracks().end();
    }

    // Declared before the unit, so it exists when the constructor plugs the device and, as members
    // go in reverse order, outlives the unit that serves its sockets.
    iou::testing::InstalledSocketBus_t bus;
    simunit::Unit_t unit;
    thr::AbortSignaledFunctor_t cancel;
    thr::PhasedProgress_t<ioa::Phase_t> progress;
    zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
};

TEST(Tracks, A300MarksTheFirstPointOfEachTrack)
{
    Unit_t f{{{'A', 10}, {'A', 300}, {'D', 301}}};
    f.AddTrack(L"A", 2);
    f.AddTrack(L"B", 3);
    f.Send();
    ASSERT_TRUE(f.unit.WaitForReceived(1));
    const auto batch = f.unit.GetReceived().at(0);
    ASSERT_EQ(batch.records.size(), 5u);
    std::vector<std::uint8_t> flags;
    flags.reserve(batch.records.size());
    // Byte 20 is the last of a D301 point, the new-track flag.
    for (const auto& record : batch.records)
        flags.push_back(record.data.at(20));
    // Tracks of 2 and 3 points travel as one batch of 5 records. With no header record in A300,
    // the 1 at index 0 and at index 2 is what separates A from B.
    EXPECT_EQ(flags, (std::vector<std::uint8_t>{1, 0, 1, 0, 0}));
    EXPECT_EQ(batch.completeCommand, 6);
}

TEST(Tracks, A300NumbersTheTracksItReceivesAndRefusesANumberTaken)
{
    // A flag on the first point starts no empty track; the numbers count only the tracks stored.
    const std::vector<Record_t> points{D301(1000000000, 1), D301(1000000001, 0), D301(1000000002, 1),
                                       D301(1000000003, 1)};
    {
        // The block ends this unit and its bus before the second half plugs another in at the same
        // path.
        Unit_t f{{{'A', 10}, {'A', 300}, {'D', 301}}};
        f.unit.Store(6, points);
        f.Receive();
        // The flags 1, 0, 1, 1 cut the four points into tracks of 2, 1 and 1 points, numbered 001
        // to 003.
        EXPECT_EQ(f.store.GetTracks().size(), 3u);
        EXPECT_TRUE(f.HasTrack(L"Track 001"));
        EXPECT_TRUE(f.HasTrack(L"Track 003"));
        EXPECT_EQ(f.store.FindTrack(zgb::TrackId_t{zgb::KeyName_t{L"Track 001"}})->second.pointCount, 2u);
    }
    Unit_t f{{{'A', 10}, {'A', 300}, {'D', 301}}};
    f.AddTrack(L"Track 002", 1);
    f.unit.Store(6, points);
    // Track 001 is free and gets stored, 002 is taken and throws, and 003 is not reached. What was
    // stored before the failure stays in the store.
    EXPECT_THROW(f.Receive(), zgb::KeyExists_t);
    EXPECT_TRUE(f.HasTrack(L"Track 001"));
    EXPECT_FALSE(f.HasTrack(L"Track 003"));
}

TEST(Tracks, A301SplitsAHeaderIntoItsPieces)
{
    Unit_t f{{{'A', 10}, {'A', 301}, {'D', 310}, {'D', 301}}};
    // The first header is followed by the flags 1, 0, 1, which makes two pieces: RUN with two
    // points and RUN 001 with one. The second RUN header has no points before the next header and
    // stores nothing, so the last point brings the count to 3.
    f.unit.Store(6, {{99, Bytes_t{}.U8(1).U8(3).Text("RUN")},
                     D301(1000000000, 1),
                     D301(1000000001, 0),
                     D301(1000000002, 1),
                     {99, Bytes_t{}.U8(1).U8(3).Text("RUN")},
                     {99, Bytes_t{}.U8(0).U8(255).Text("")},
                     D301(1000000003, 1)});
    f.Receive();
    EXPECT_EQ(f.store.GetTracks().size(), 3u);
    EXPECT_TRUE(f.HasTrack(L"RUN"));
    EXPECT_TRUE(f.HasTrack(L"RUN 001"));
    EXPECT_TRUE(f.HasTrack(L"Track"));
}

TEST(Tracks, A302IsOnlyReceivedAndMakesEveryPieceANameOfItsOwn)
{
    Unit_t f{{{'A', 10}, {'A', 302}, {'D', 312}, {'D', 304}}};
    f.AddTrack(L"Kept", 2);
    const auto point = [](std::int32_t latitude, std::uint8_t heartRate) {
        return Record_t{
            34,
            Bytes_t{}.I32(latitude).I32(2000).U32(1000000000).F32(1.0e25f).F32(1.0e25f).U8(heartRate).U8(255).U8(0)};
    };
    f.unit.Store(6, {{99, Bytes_t{}.U8(1).U8(2).Text("RUN")},
                     point(1000, 120),
                     point(0x7FFFFFFF, 0), // no position: dropped
                     point(3000, 0),
                     {99, Bytes_t{}.U8(1).U8(2).Text("RUN")},
                     point(4000, 0)});
    // One link serves both directions here, which also shows that a send under A302 leaves the
    // channel fit for the receive after it.
    iou::UsbLink_t link{f.cancel, Path};
    Channel_t channel{link};
    channel.SendTracks(f.store, f.progress);
    // Nothing may arrive, so this waits with a limit of 100 and expects the wait to fail.
    EXPECT_FALSE(f.unit.WaitForReceived(1, 100));
    channel.ReceiveTracks(f.store, f.progress);
    // Must be an ASSERT: the lines below dereference the result of FindTrack without comparing it
    // with the end.
    ASSERT_TRUE(f.HasTrack(L"RUN"));
    // The header carries colour 2, which the store holds as 3.
    EXPECT_EQ(f.store.FindTrack(zgb::TrackId_t{zgb::KeyName_t{L"RUN"}})->second.color, zgb::Color_t{3});
    std::size_t points = 0;
    auto& run = f.store.FindTrack(zgb::TrackId_t{zgb::KeyName_t{L"RUN"}})->second;
    for (auto at = run.Begin(); at != run.End(); ++at)
        ++points;
    // Three points follow the first header and one is dropped for its position, which leaves those
    // at 1000 and 3000.
    EXPECT_EQ(points, 2u);
    // Kept, RUN and the renamed second RUN make three.
    EXPECT_EQ(f.store.GetTracks().size(), 3u); // the second header's track under a unique name
}

TEST(Tracks, AStoreThatRefusesATrackEndsTheReceive)
{
    // Only a name that the store's code page cannot hold waits for the end of the receive; any other refusal
    // passes at once, and the tracks after it are not stored.
    struct Refusing_t : zgb::DatabaseListener_t {
        // Throws from inside the store's insertion, so the exception travels out through the
        // receive. The flag limits it to one refusal.
        void TrackInserted(const zgb::TrackId_t& key, const zgb::Track_t&) override
        {
            if (key.GetName().GetText() == L"BAD" && !refused) {
                refused = true;
                throw glo::OutOfRange_t{L"refused"};
            }
        }
        bool refused = false;
    } refusing;
    Unit_t f{{{'A', 10}, {'A', 302}, {'D', 312}, {'D', 301}}};
    // The listener is declared before the fixture and so outlives the store that holds its
    // address.
    f.store.GetBroadcaster().AddListener(&refusing);
    f.unit.Store(6, {{99, Bytes_t{}.U8(1).U8(2).Text("BAD")},
                     D301(1000000000, 1),
                     {99, Bytes_t{}.U8(1).U8(2).Text("OK")},
                     D301(1000000001, 1)});
    EXPECT_THROW(f.Receive(), glo::OutOfRange_t);
    EXPECT_FALSE(f.HasTrack(L"OK"));
    f.store.GetBroadcaster().RemoveListener(&refusing);
}

TEST(TrackTypes, HeadersTakeOrRefuseTheirColours)
{
    TrackHeaderRecord_t d312{TrackHeaderRecord_t::Kind_t::D312};
    // Colour 20 is unknown to both header kinds: D312 replaces it with 255, while D310 below
    // refuses the whole frame.
    d312.Decode(iol::Frame_t{99, Bytes_t{}.U8(1).U8(20).Text("X")});
    EXPECT_EQ(d312.colour, 255);
    TrackHeaderRecord_t d310{TrackHeaderRecord_t::Kind_t::D310};
    EXPECT_THROW(d310.Decode(iol::Frame_t{99, Bytes_t{}.U8(1).U8(20).Text("X")}), iol::BadFrame_t);

    TrackPointRecord_t d300{TrackPointRecord_t::Kind_t::D300};
    d300.Decode(iol::Frame_t{34, Bytes_t{}.I32(0).I32(0).U32(0xFFFFFFFF).U8(0)});
    zgb::TrackPoint_t point;
    // Starts as true so that the check below proves the conversion wrote the record's 0 into it.
    bool newTrack = true;
    d300.ToDatabase(point, newTrack);
    // A time of 0xFFFFFFFF means that the point has none, so the optional stays empty instead of
    // holding a date.
    EXPECT_FALSE(point.time.IsPresent());
    EXPECT_FALSE(newTrack);
}

TEST(TrackTypes, NumberedNamesGoOnFromTheirCounter)
{
    zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
    for (const auto* name : {L"Run", L"Run 001", L"Run 002"})
        store.InsertTrack(zgb::TrackId_t{zgb::KeyName_t{name}}, zgb::Track_t{});
    int counter = 0;
    // At counter 0 the name is tried without a number. It is free, so it comes back unchanged and
    // the counter moves on to 1.
    EXPECT_EQ(MakeNumberedTrackId(store, zgb::TrackId_t{zgb::KeyName_t{L"Free"}}, counter).GetName().GetText(),
              L"Free");
    EXPECT_EQ(counter, 1);
    counter = 1;
    // From counter 1 the search passes the taken 001 and 002 and settles on 003. The counter is
    // left one past the number used, at 4, so the next piece goes on from there.
    EXPECT_EQ(MakeNumberedTrackId(store, zgb::TrackId_t{zgb::KeyName_t{L"Run"}}, counter).GetName().GetText(),
              L"Run 003");
    EXPECT_EQ(counter, 4);
}

TEST(TrackTypes, AReceivedTrackIsStoredByTheRuleOfItsProtocol)
{
    zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
    const zgb::TrackId_t run{zgb::KeyName_t{L"Run"}};
    int counter = 0;
    // Under A301 the shared counter gives Run in the first round and Run 001 in the second.
    for (int round = 0; round < 2; ++round)
        StoreReceivedTrack({'A', 301}, run, counter, zgb::Track_t{}, store);
    // The counter has moved on by now, yet a free name under A302 is stored without a number.
    StoreReceivedTrack({'A', 302}, zgb::TrackId_t{zgb::KeyName_t{L"Ride"}}, counter, zgb::Track_t{}, store);
    // Run is taken, so A302 stores the track under another name, the fourth in the store. A300
    // below throws for the same name.
    StoreReceivedTrack({'A', 302}, run, counter, zgb::Track_t{}, store);
    EXPECT_EQ(store.GetTracks().size(), 4u);
    EXPECT_TRUE(store.GetTracks().contains(zgb::TrackId_t{zgb::KeyName_t{L"Run 001"}}));
    EXPECT_TRUE(store.GetTracks().contains(zgb::TrackId_t{zgb::KeyName_t{L"Ride"}}));
    EXPECT_THROW(StoreReceivedTrack({'A', 300}, run, counter, zgb::Track_t{}, store), ioa::Exception_t);

    std::vector<UnstoredTrack_t> unstored;
    // The text decides the name here, as the id passed is a default one. The list of unstored
    // tracks stays empty because the store takes the name.
    StoreReceivedTrackByName({'A', 302}, "Walk", zgb::TrackId_t{}, counter, zgb::Track_t{}, store, unstored);
    EXPECT_TRUE(unstored.empty());
    EXPECT_TRUE(store.GetTracks().contains(zgb::TrackId_t{zgb::KeyName_t{L"Walk"}}));
}

TEST(TrackTypes, PointsHaveTheSizeOfTheirLayout)
{
    using Kind_t = TrackPointRecord_t::Kind_t;
    // Encodes a default record of each kind, so the size depends on the kind alone. For D301 it is
    // five fields of 4 bytes and the flag, 21 in all.
    for (const auto& [kind, size] : std::vector<std::pair<Kind_t, std::size_t>>{
             {Kind_t::D300, 13}, {Kind_t::D301, 21}, {Kind_t::D302, 25}, {Kind_t::D303, 17}, {Kind_t::D304, 24}})
        EXPECT_EQ(TrackPointRecord_t{kind}.Encode().GetData().size(), size) << static_cast<int>(kind);
}

} // namespace
} // namespace iog
