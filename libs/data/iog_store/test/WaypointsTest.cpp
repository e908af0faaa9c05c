/*
 * Checks how waypoints pass between a unit's byte records and the store, first at the level of
 * symbol tables and single records, then through a channel linked to a simulated unit. Received
 * bytes are decoded into a record, converted to a key and a waypoint, and stored by name; sending
 * runs the other way. Category names travel as a list of their own and live in an object shared by
 * the whole program, so tests that change them hold a guard that puts them back. The last tests
 * check that refusals name the type, value or waypoint concerned.
 */
#include "iog_store/Waypoints.h"
#include "iog_store/Channel.h"

#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "ioa/Exception.h"
#include "iog/Exception.h"
#include "iog/Tables.h"
#include "iog_store/LegacyWaypoints.h"
#include "iog_store/RouteTypes.h"
#include "iog_store/TrackTypes.h"
#include "iol/Exception.h"
#include "iou/UsbLink.h"
#include "iou/testing/SocketBus.h"
#include "simunit/Unit.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"
#include "zgb/Database.h"
#include "zgb/WaypointPreferences.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace iog {
namespace {

using simunit::Bytes_t;

// Builds a D109 record whose defaults decode without complaint, so a test changes just the byte it
// is about. The fixed part is 52 bytes long: class at 1, display and colour at 2, attributes at 3,
// symbol at 4, latitude at 24, proximity distance at 40. The texts follow from byte 52.
Bytes_t D109(std::string_view name, std::uint8_t unitClass = 0, std::uint8_t display = 0x3F,
             std::uint16_t symbol = 8284, std::uint8_t attributes = 0x70)
{
    Bytes_t bytes;
    bytes.U8(1).U8(unitClass).U8(display).U8(attributes).U16(symbol).U16(0).U32(0).U32(0xFFFFFFFF);
    // These eight bytes complete the 18 that lie between the symbol and the latitude; the offsets
    // used by the tests below depend on them.
    for (int index = 0; index < 8; ++index)
        bytes.U8(0xFF);
    bytes.I32(1 << 29).I32(1 << 28).F32(1.0e25f).F32(1.0e25f).F32(1.0e25f).Field("  ", 2).Field("  ", 2).U32(0);
    bytes.Text(name).Text("A comment").Text("").Text("").Text("").Text("");
    return bytes;
}

TEST(Tables, HoldTheUnitSymbols)
{
    EXPECT_EQ(GetSymbol102Table().GetSize(), 313u);
    // Store symbol 141 and unit symbol 8284 map to each other in both directions; a code that the
    // table lacks, such as 20, gives an empty result and no substitute.
    EXPECT_EQ(GetSymbol102Table().FindStore(8284), glo::Optional_t<std::int32_t>{141});
    EXPECT_EQ(GetSymbol102Table().FindUnit(141), glo::Optional_t<std::int32_t>{8284});
    EXPECT_FALSE(GetSymbol102Table().FindStore(20).IsPresent());
    EXPECT_EQ(ToUnit(GetColor107Table(), 12, 0), 0);
    // The same store type 13 becomes 0 through one type table and 1 through the other, so the
    // table has to match the record kind.
    EXPECT_EQ(ToUnit(GetType108Table(), 13, 0), 0);
    EXPECT_EQ(ToUnit(GetType110Table(), 13, 0), 1);
}

TEST(MapWaypoint, D109PacksDisplayAndColourInOneByte)
{
    MapWaypoint_t record{MapWaypoint_t::Kind_t::D109, WaypointId};
    record.display = 1;
    const auto bytes = record.Encode().GetData();
    // The colour fills the low five bits and the display sits above them: 1 * 32 + 31 = 63, or
    // 0x3F.
    EXPECT_EQ(bytes[2], 0x3F);
    MapWaypoint_t read{MapWaypoint_t::Kind_t::D109, WaypointId};
    read.Decode(record.Encode());
    EXPECT_EQ(read.colour, 31);
    EXPECT_EQ(read.display, 1);
}

TEST(MapWaypoint, RefusesBytesItCannotReadAndReplacesAnUnknownSymbol)
{
    MapWaypoint_t record{MapWaypoint_t::Kind_t::D109, WaypointId};
    // An unknown symbol does not cost the waypoint: the code is replaced by the default and the
    // name is still read.
    record.Decode(iol::Frame_t{WaypointId, D109("A", 0, 0x3F, 9999, 0x74)});
    EXPECT_EQ(record.symbol.code, DefaultUnitSymbol);
    EXPECT_EQ(record.identifier, "A");
    // Each record has one bad byte: attributes 0x60, class 0x50, or a display byte of 20, which
    // holds the colour 20. Symbol 18 is not the cause in the first, since the receive test below
    // accepts it.
    for (const auto& bad : {D109("A", 0, 0x3F, 18, 0x60), D109("A", 0x50), D109("A", 0, 20)})
        EXPECT_THROW(record.Decode(iol::Frame_t{WaypointId, bad}), iol::BadFrame_t);
    auto other = D109("A").bytes;
    // Byte 0 has to be 1; any change there makes the record unreadable as D109.
    other[0] = 2;
    EXPECT_THROW(record.Decode(iol::Frame_t{WaypointId, other}), iol::BadFrame_t);

    MapWaypoint_t d110{MapWaypoint_t::Kind_t::D110, WaypointId};
    Bytes_t bytes = D109("B", 0, 20, 18, 0x80);
    auto raw = bytes.bytes;
    // D110 has ten more bytes than D109 between the fixed part and the texts, so they go in at
    // offset 52. Put anywhere else, they would shift the fields after them.
    raw.insert(raw.begin() + 52, {0x51, 0x59, 0x04, 0x69, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0});
    d110.Decode(iol::Frame_t{WaypointId, raw});
    // The display byte 20 that D109 refuses is accepted by D110 and read as colour 0.
    EXPECT_EQ(d110.colour, 0);
}

TEST(MapWaypoint, ConvertsWithTheStoreByItsClass)
{
    MapWaypoint_t record{MapWaypoint_t::Kind_t::D109, WaypointId};
    zgb::Waypoint_t waypoint;
    waypoint.comment = L"Gate";
    waypoint.city = L"Bern";
    waypoint.subclassWord1 = 7;
    // Type 1 becomes class 0x40. For this class the city is sent and the comment is left out; type
    // 0 below does the opposite.
    record.FromDatabaseWaypoint(zgb::WaypointId_t{zgb::KeyName_t{L"Airfield"}, 1}, waypoint);
    EXPECT_EQ(record.unitClass, 0x40);
    EXPECT_TRUE(record.comment.empty());
    EXPECT_EQ(record.city, L"Bern");
    EXPECT_EQ(record.subclassWord1, 0u); // not a map point
    // The record is used again, so the empty city below also shows that the Bern of the first
    // conversion was cleared. The 60 letters of the name are cut to 50.
    record.FromDatabaseWaypoint(zgb::WaypointId_t{zgb::KeyName_t{std::wstring(60, L'X')}, 0}, waypoint);
    EXPECT_EQ(record.comment, L"Gate");
    EXPECT_TRUE(record.city.empty());
    EXPECT_EQ(record.identifier.size(), 50u);

    std::string name;
    zgb::WaypointId_t key;
    zgb::Waypoint_t stored;
    record.latitude = 0x7FFFFFFF;
    EXPECT_THROW(record.ToDatabaseWaypoint(name, key, stored), InvalidUserData_t);
    // Put back to a valid value, so that the next refusal can come from the class alone.
    record.latitude = 0;
    record.unitClass = 0xFF;
    EXPECT_THROW(record.ToDatabaseWaypoint(name, key, stored), InvalidUserData_t);
    record.unitClass = 0x82; // a map intersection
    record.crossRoad = L"Main and First";
    record.ToDatabaseWaypoint(name, key, stored);
    EXPECT_EQ(key.GetType(), 10u);
    // An intersection has no field for its cross road in the store, so the text is kept as the
    // city.
    EXPECT_EQ(stored.city, L"Main and First");
}

TEST(MapWaypoint, SendsARouteNodesTravelTimeInWholeSecondsWithinTheField)
{
    // Halves round up, negative times become 0, and 1.0e10, which exceeds the 4294967295 that 32
    // bits can hold, is held at that limit.
    const std::vector<std::pair<double, std::uint32_t>> cases{
        {12.5, 13u}, {12.4, 12u}, {-3.0, 0u}, {1.0e10, 0xFFFFFFFFu}};
    for (const auto& [travel, expected] : cases) {
        MapWaypoint_t record{MapWaypoint_t::Kind_t::D109, RouteWaypointId};
        zgb::RouteNode_t node;
        node.value = travel;
        record.FromRouteNode(node);
        EXPECT_EQ(record.estimatedTime, expected) << travel;
    }
}

TEST(StoreReceivedWaypoint, KeepsWhatIsStoredUnlessAMapPointHoldsTheName)
{
    zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
    zgb::Waypoint_t first;
    first.comment = L"first";
    zgb::Waypoint_t second;
    second.comment = L"second";
    const zgb::WaypointId_t key{zgb::KeyName_t{L"Hut"}, 0};
    // A first arrival, an identical repeat and a differing waypoint under the same key leave one
    // entry.
    StoreReceivedWaypoint(store, key, first, true);
    StoreReceivedWaypoint(store, key, first, true);
    StoreReceivedWaypoint(store, key, second, true);
    EXPECT_EQ(store.GetWaypoints().size(), 1u);
    // With false as the last argument the same key and waypoint are added beside the stored one,
    // which can only be under another key, as the first entry remains.
    StoreReceivedWaypoint(store, key, second, false);
    EXPECT_EQ(store.GetWaypoints().size(), 2u);
}

struct Unit_t {
    Unit_t()
        : unit(simunit::Config_t{
              .protocols = std::vector<simunit::Protocol_t>{{'A', 10}, {'A', 100}, {'D', 109}, {'A', 101}, {'D', 120}}})
    {
        // As with the tracks, the device must be plugged in and served before a test opens a link
        // to this path.
        const auto end = bus->Plug("/dev/bus/usb/005/001");
        unit.ServeUsb(end.interruptSocket, end.bulkSocket);
    }

    iou::testing::InstalledSocketBus_t bus;
    simunit::Unit_t unit;
    thr::AbortSignaledFunctor_t cancel;
    thr::PhasedProgress_t<ioa::Phase_t> progress;
    zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
};

/// The program's category names, each "Category" for the test and as they were again after it.
struct CategoryNames_t {
    // The members are initialised before this body runs, so the old names are already copied when
    // they are overwritten.
    CategoryNames_t()
    {
        for (int index = 0; index < zgb::WaypointCategoryNames_t::Count; ++index)
            names.SetName(index, L"Category");
    }
    // Runs on an early return from a failed ASSERT too, so one failing test does not leave its
    // names to the next.
    ~CategoryNames_t()
    {
        for (int index = 0; index < zgb::WaypointCategoryNames_t::Count; ++index)
            names.SetName(index, before[static_cast<std::size_t>(index)]);
    }

    // Declared ahead of the copy below, which is initialised through this reference; swapping the
    // two would read it before it is bound.
    zgb::WaypointCategoryNames_t& names = zgb::WaypointCategoryNames_t::Instance();
    const std::vector<std::wstring> before = names.GetNames();
};

TEST(GpsChannel, SendsWaypointsAndTheSixteenCategoryNames)
{
    Unit_t f;
    CategoryNames_t categories;
    categories.names.SetName(15, L"Huts");
    zgb::Waypoint_t waypoint;
    f.store.InsertWaypoint(zgb::WaypointId_t{zgb::KeyName_t{L"Hut"}, 0}, waypoint);
    f.store.InsertWaypoint(zgb::WaypointId_t{zgb::KeyName_t{L"Road point"}, 8}, waypoint); // not sent
    iou::UsbLink_t link{f.cancel, "/dev/bus/usb/005/001"};
    Channel_t channel{link};
    channel.SendWaypoints(f.store, f.progress);
    // Waypoints and category names arrive as two batches with their own complete commands, 7 and
    // 121, in that order.
    ASSERT_TRUE(f.unit.WaitForReceived(2));
    const auto batches = f.unit.GetReceived();
    ASSERT_EQ(batches[0].records.size(), 1u);
    EXPECT_EQ(batches[0].completeCommand, 7);
    // The symbol is sent low byte first: 0x205C is 8284, so 0x5C comes at offset 4 and 0x20 at
    // offset 5.
    EXPECT_EQ(batches[0].records[0].data[4], 0x5C); // symbol 141 is unit 8284
    EXPECT_EQ(batches[0].records[0].data[5], 0x20);
    ASSERT_EQ(batches[1].records.size(), 16u);
    EXPECT_EQ(batches[1].completeCommand, 121);
    EXPECT_EQ(batches[1].records[0].data, Bytes_t{}.Text("Category").bytes);
    // Records carry no index; the position in the batch tells the category, so name 15 has to come
    // last.
    EXPECT_EQ(batches[1].records[15].data, Bytes_t{}.Text("Huts").bytes);
}

TEST(GpsChannel, ReceivesWaypointsOnceByName)
{
    Unit_t f;
    CategoryNames_t categories;
    // HUT and hut count as one name, so three records give two waypoints. The lookup of Hut below
    // relies on the same disregard of case.
    f.unit.Store(7, {{35, D109("HUT")}, {35, D109("hut")}, {35, D109("PEAK", 0, 0x3F, 18)}});
    f.unit.Store(121, {{152, Bytes_t{}.Text("Summits and ridges galore")}, {152, Bytes_t{}.Text("")}});
    iou::UsbLink_t link{f.cancel, "/dev/bus/usb/005/001"};
    Channel_t channel{link};
    channel.ReceiveWaypoints(f.store, f.progress);
    ASSERT_EQ(f.store.GetWaypoints().size(), 2u);
    const auto hut = f.store.FindWaypoint(zgb::WaypointId_t{zgb::KeyName_t{L"Hut"}, 0});
    ASSERT_NE(hut, f.store.GetWaypoints().end());
    EXPECT_EQ(hut->second.symbol, zgb::Symbol_t{141});
    EXPECT_EQ(hut->second.comment, L"A comment");
    // Category names are cut to 16 characters.
    EXPECT_EQ(categories.names.GetNames()[0], L"Summits and ridg");
    EXPECT_EQ(categories.names.GetNames()[1], L"Category"); // an empty name leaves the category as it was
}

TEST(GpsChannel, AWaypointInBothListsKeepsItsProximityDistance)
{
    iou::testing::InstalledSocketBus_t bus;
    // Has no A101, so category names play no part here and need no guard.
    simunit::Unit_t unit{
        {.protocols = std::vector<simunit::Protocol_t>{{'A', 10}, {'A', 400}, {'D', 109}, {'A', 100}, {'D', 109}}}};
    const auto end = bus->Plug("/dev/bus/usb/005/003");
    unit.ServeUsb(end.interruptSocket, end.bulkSocket);
    auto proximity = D109("BOTH").bytes;
    const float distance = 50.0f;
    // Bytes 40 to 43 hold the proximity distance as a float; memcpy writes it without an aligned
    // float pointer into the byte vector.
    std::memcpy(&proximity[40], &distance, sizeof distance);
    // The proximity list is kept under command 3 with record id 19, the ordinary list under
    // command 7 with id 35.
    unit.Store(3, {{19, proximity}});
    unit.Store(7, {{35, D109("both")}, {35, D109("PEAK")}});
    thr::AbortSignaledFunctor_t cancel;
    iou::UsbLink_t link{cancel, "/dev/bus/usb/005/003"};
    Channel_t channel{link};
    zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
    thr::PhasedProgress_t<ioa::Phase_t> progress;
    channel.ReceiveWaypoints(store, progress);
    ASSERT_EQ(store.GetWaypoints().size(), 2u);
    const auto both = store.FindWaypoint(zgb::WaypointId_t{zgb::KeyName_t{L"Both"}, 0});
    ASSERT_NE(both, store.GetWaypoints().end());
    ASSERT_TRUE(both->second.proximity.IsPresent());
    EXPECT_FLOAT_EQ(static_cast<float>(*both->second.proximity), distance);
    // The spelling is that of the proximity list, which is received first. The later record for
    // the same name neither renames the waypoint nor clears its distance.
    EXPECT_EQ(both->first.GetName().GetText(), L"BOTH");
}

TEST(GpsChannel, ACancelDuringAListTellsTheUnitToStop)
{
    Unit_t f; // the unit never answers the command for waypoints
    iou::UsbLink_t link{f.cancel, "/dev/bus/usb/005/001"};
    Channel_t channel{link};
    // Declared after the fixture and the link, so the thread is joined before the objects it
    // refers to are destroyed.
    std::jthread canceller{[&] {
        // Past the pause that follows the proximity list, which this unit does not have.
        std::this_thread::sleep_for(std::chrono::milliseconds{450});
        f.cancel.RequestCancel();
    }};
    EXPECT_THROW(channel.ReceiveWaypoints(f.store, f.progress), glo::Terminate_t);
    const simunit::Record_t stop{10, Bytes_t{}.U16(0).bytes};
    // The unit reads packets on its own time, so the stop may show up after the exception. This
    // polls for up to 100 * 10 ms, about a second, and the checks below decide.
    for (int wait = 0; wait < 100 && f.unit.GetPackets().back() != stop; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds{10});
    const auto packets = f.unit.GetPackets();
    ASSERT_GE(packets.size(), 2u);
    // The last two packets have to be the request for waypoints, command 7, and then the stop,
    // command 0, both with id 10.
    EXPECT_EQ(packets[packets.size() - 2], (simunit::Record_t{10, Bytes_t{}.U16(7).bytes}));
    EXPECT_EQ(packets.back(), stop);
}

TEST(GpsChannel, AnUnknownDataTypeIsRefused)
{
    // Categories need D120 right after A101: another data type or another protocol there is refused alike.
    const std::vector<simunit::Protocol_t> arrays[] = {
        {{'A', 10}, {'A', 100}, {'D', 999}},
        {{'A', 10}, {'A', 101}, {'D', 121}},
        {{'A', 10}, {'A', 101}, {'A', 200}, {'D', 120}},
    };
    for (const auto& protocols : arrays) {
        // Names the index of the protocol list in a failure message, as the loop body is the same
        // for the three.
        SCOPED_TRACE(&protocols - arrays);
        iou::testing::InstalledSocketBus_t bus;
        simunit::Unit_t unit{{.protocols = protocols}};
        const auto end = bus->Plug("/dev/bus/usb/005/002");
        unit.ServeUsb(end.interruptSocket, end.bulkSocket);
        thr::AbortSignaledFunctor_t cancel;
        iou::UsbLink_t link{cancel, "/dev/bus/usb/005/002"};
        Channel_t channel{link};
        zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
        thr::PhasedProgress_t<ioa::Phase_t> progress;
        // The link and channel are built outside the check, so the refusal has to come from the
        // receive itself.
        EXPECT_THROW(channel.ReceiveWaypoints(store, progress), ioa::DataTypeNotFound_t);
    }
}

TEST(GpsChannel, AnUnknownDataTypeOrAValueOutOfRangeIsNamedInTheMessage)
{
    // Takes one bad value at a time with the other at 0, so each message can be tied to its cause.
    const auto convert = [](std::int32_t latitude, std::int32_t unitClass) {
        MapWaypoint_t record{MapWaypoint_t::Kind_t::D109, WaypointId};
        record.latitude = latitude;
        record.unitClass = unitClass;
        std::string name;
        zgb::WaypointId_t key;
        zgb::Waypoint_t stored;
        record.ToDatabaseWaypoint(name, key, stored);
    };
    const struct {
        std::function<void()> create;
        std::wstring named;
    } cases[] = {
        {[] { CreateWaypointType(100, 999, false); }, L"waypoint data type D999"},
        {[] { CreateRouteHeaderType(205); }, L"route header data type D205"},
        {[] { CreateRouteLinkType(211); }, L"route link data type D211"},
        {[] { CreateTrackPointType(399); }, L"track point data type D399"},
        {[] { CreateTrackHeaderType(315); }, L"track header data type D315"},
        {[&] { convert(0x7FFFFFFF, 0); }, L"waypoint has the latitude 2147483647 semicircles"},
        {[&] { convert(0, 0xFF); }, L"waypoint has the class 255, which no type stands for"},
    };
    for (const auto& [create, named] : cases) {
        try {
            create();
            // Reached only if the call returns without throwing, which would otherwise pass
            // unnoticed.
            ADD_FAILURE() << glo::ToUtf8(named);
        } catch (const glo::Exception_t& failure) {
            // Looks for a part of the message, so the wording around the named value can change
            // without breaking the test.
            EXPECT_NE(failure.GetMessage().find(named), std::wstring::npos) << glo::ToUtf8(failure.GetMessage());
        }
    }
}

TEST(GpsChannel, AWaypointThatTheStoreCannotTakeIsNamedInItsFailure)
{
    // Takes the common interface so that both record families go through the same check, and
    // returns the text carried by the exception.
    const auto failureOf = [](WaypointInterface_t& record) {
        std::string name;
        zgb::WaypointId_t key;
        zgb::Waypoint_t stored;
        try {
            record.ToDatabaseWaypoint(name, key, stored);
        } catch (const InvalidUserData_t& failure) {
            return failure.GetText();
        }
        // Returned when the conversion succeeds; it matches no expected name, so a missing refusal
        // shows up as a failed comparison.
        return std::string{"(taken)"};
    };
    MapWaypoint_t map{MapWaypoint_t::Kind_t::D109, WaypointId};
    map.identifier = "HOME";
    map.unitClass = 0xFF;
    EXPECT_EQ(failureOf(map), "HOME");
    // The class is made valid again first, so the second refusal is due to the latitude.
    map.unitClass = 0;
    map.latitude = 0x7FFFFFFF;
    EXPECT_EQ(failureOf(map), "HOME");

    LegacyWaypoint_t legacy{LegacyWaypoint_t::Kind_t::D106, WaypointId};
    // This identifier is wide text, unlike that of the map record, but the failure carries it as
    // narrow text in both.
    legacy.identifier = L"CAMP";
    legacy.unitClass = 200;
    EXPECT_EQ(failureOf(legacy), "CAMP");
    legacy.unitClass = 0;
    // The latitude limit holds on the negative side too: -2147483647 is refused just as 2147483647
    // is above.
    legacy.latitude = -0x7FFFFFFF;
    EXPECT_EQ(failureOf(legacy), "CAMP");
}

} // namespace
} // namespace iog
