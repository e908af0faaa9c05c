/*
 * Checks how routes travel between the store and a simulated unit, in both directions and under
 * the protocols A200 and A201. A fixture holds the bus, the unit and the store. For sending, a
 * test fills the store and inspects the batch of records the unit received; for receiving, it
 * loads the unit with raw records and inspects the store. The recurring packet ids are 29 for a
 * route header, 30 for a point and 98 for a link. The last test decodes link and header records
 * directly, without a unit.
 */
#include "iog_store/Channel.h"
#include "iog_store/RouteTypes.h"
#include "iog_store/Waypoints.h"

#include "glo/Exception.h"
#include "iog/Exception.h"
#include "iol/Exception.h"
#include "iou/UsbLink.h"
#include "iou/testing/SocketBus.h"
#include "simunit/Unit.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"
#include "zgb/Database.h"

#include <gtest/gtest.h>

namespace iog {
namespace {

using simunit::Bytes_t;
using simunit::Protocol_t;
using simunit::Record_t;

constexpr const char* Path = "/dev/bus/usb/006/001";

// The class byte is at offset 1 and the eight 0xFF bytes at offsets 16 to 23, since 2 + 2 + 2 + 2
// + 4 + 4 = 16 bytes come before them. Tests below rely on both offsets.
Bytes_t D109(std::string_view name, std::int32_t latitude)
{
    Bytes_t bytes;
    bytes.U8(1).U8(0).U8(0x3F).U8(0x70).U16(18).U16(0).U32(0).U32(0xFFFFFFFF);
    for (int index = 0; index < 8; ++index)
        bytes.U8(0xFF);
    bytes.I32(latitude).I32(1000).F32(1.0e25f).F32(1.0e25f).F32(1.0e25f).Field("  ", 2).Field("  ", 2).U32(0);
    bytes.Text(name).Text("").Text("").Text("").Text("").Text("");
    return bytes;
}

Record_t Link()
{
    return {98, Bytes_t{}.U16(3).U8(0).U8(0).U32(0).U32(0xFFFFFFFF).Raw(std::vector<std::uint8_t>(8, 0xFF)).Text("")};
}

// Members are built in the order of their declaration and destroyed in reverse, so the bus is
// there before the unit served on it and outlives it. The constructor body needs both.
struct Unit_t {
    explicit Unit_t(std::vector<Protocol_t> protocols) : unit(simunit::Config_t{.protocols = std::move(protocols)})
    {
        const auto end = bus->Plug(Path);
        unit.ServeUsb(end.interruptSocket, end.bulkSocket);
    }

    // A point already in the store is reused, so routes can share waypoints. Latitudes start over
    // with each call: adding {W1} and then {W1, W2} puts W1 and W2 both at 2000, told apart by
    // name.
    void AddRoute(const std::wstring& name, std::initializer_list<const wchar_t*> points)
    {
        zgb::Route_t route;
        std::int32_t latitude = 1000;
        for (const auto* point : points) {
            const zgb::WaypointId_t key{zgb::KeyName_t{point}, 0};
            if (store.FindWaypoint(key) == store.GetWaypoints().end()) {
                zgb::Waypoint_t waypoint;
                waypoint.position = geo::Position_t{latitude += 1000, 5000};
                store.InsertWaypoint(key, waypoint);
            }
            route.AppendWaypoint(zgb::RouteWaypoint_t{key, zgb::Path_t{}}, zgb::Path_t{});
        }
        zgb::RouteId_t key{zgb::KeyName_t{name}, false};
        store.InsertRoute(key, route);
    }

    /// The unit's routes received into the store over a link of its own.
    void ReceiveRoutes()
    {
        iou::UsbLink_t link{cancel, Path};
        Channel_t channel{link};
        channel.ReceiveRoutes(store, progress);
    }

    iou::testing::InstalledSocketBus_t bus;
    simunit::Unit_t unit;
    thr::AbortSignaledFunctor_t cancel;
    thr::PhasedProgress_t<ioa::Phase_t> progress;
    zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
};

std::vector<Protocol_t> A201()
{
    return {{'A', 10}, {'A', 201}, {'D', 202}, {'D', 109}, {'D', 210}};
}
// This list names no link type, so a route here is a header and its points alone, and D200
// identifies it by a number instead of a text.
std::vector<Protocol_t> A200()
{
    return {{'A', 10}, {'A', 200}, {'D', 200}, {'D', 109}};
}

TEST(Routes, A201SendsAHeaderAndEachPointWithALinkBetween)
{
    Unit_t f{A201()};
    f.AddRoute(L"Ridge", {L"A", L"B", L"C"});
    iou::UsbLink_t link{f.cancel, Path};
    Channel_t channel{link};
    channel.SendRoutes(f.store, f.progress);
    ASSERT_TRUE(f.unit.WaitForReceived(1));
    const auto batch = f.unit.GetReceived().at(0);
    // Three points need two links between them: 1 header + 3 points + 2 links = 6 records.
    EXPECT_EQ(batch.announced, 6);
    std::vector<std::uint16_t> ids;
    ids.reserve(batch.records.size());
    for (const auto& record : batch.records)
        ids.push_back(record.id);
    EXPECT_EQ(ids, (std::vector<std::uint16_t>{29, 30, 98, 30, 98, 30}));
    EXPECT_EQ(batch.records[0].data, Bytes_t{}.Text("Ridge").bytes);
    EXPECT_EQ(batch.completeCommand, 4);
    EXPECT_EQ(f.progress.GetCurrent(), 6u);
}

TEST(Routes, A200RefusesMoreRoutesThanItCanNumberBeforeSending)
{
    Unit_t f{A200()};
    // The header numbers routes in one byte and 0 is taken by route zero, which leaves 1 to 255,
    // one fewer than the 256 routes added here.
    for (int index = 0; index < 256; ++index)
        f.AddRoute(L"R" + std::to_wstring(index), {L"A"});
    iou::UsbLink_t link{f.cancel, Path};
    Channel_t channel{link};
    EXPECT_THROW(channel.SendRoutes(f.store, f.progress), glo::OutOfRange_t);
    // The exception alone would not show that nothing went out first, so a short wait checks that
    // no batch arrives.
    EXPECT_FALSE(f.unit.WaitForReceived(1, 100));
}

TEST(Routes, A200SendsRouteZeroFirstAndAgainUnderItsNumberOnlyWhenAlsoNumbered)
{
    for (const bool alsoNumbered : {false, true}) {
        Unit_t f{{{'A', 10}, {'A', 200}, {'D', 201}, {'D', 109}}};
        f.AddRoute(L"A", {L"W1"});
        f.AddRoute(L"B", {L"W1", L"W2"});
        f.AddRoute(L"C", {L"W2"});
        f.store.InsertRouteListEntry(zgb::RouteListEntry_t{zgb::RouteId_t{zgb::KeyName_t{L"B"}, false}, alsoNumbered});
        iou::UsbLink_t link{f.cancel, Path};
        Channel_t channel{link};
        channel.SendRoutes(f.store, f.progress);
        ASSERT_TRUE(f.unit.WaitForReceived(1));
        const auto batch = f.unit.GetReceived().at(0);
        std::vector<std::pair<int, char>> headers;
        for (const auto& record : batch.records) {
            // In a D201 header the number comes first and the text after it starts with the
            // route's name, so byte 1 tells the routes apart.
            if (record.id == 29)
                headers.emplace_back(record.data.at(0), static_cast<char>(record.data.at(1)));
        }
        const std::vector<std::pair<int, char>> expected =
            alsoNumbered ? std::vector<std::pair<int, char>>{{0, 'B'}, {1, 'A'}, {2, 'B'}, {3, 'C'}}
                         : std::vector<std::pair<int, char>>{{0, 'B'}, {1, 'A'}, {2, 'C'}};
        EXPECT_EQ(headers, expected) << alsoNumbered;
        // B takes a header and two points, A and C two records each: 3 + 2 + 2 = 7. Sending B
        // again under its number adds 3.
        EXPECT_EQ(batch.announced, alsoNumbered ? 10 : 7);
    }
}

TEST(Routes, AUnitWithoutA904GetsOnlyTheNamedNodesAndNoMapReferences)
{
    for (const bool allNodes : {false, true}) {
        auto protocols = A201();
        if (allNodes)
            protocols.push_back({'A', 904});
        Unit_t f{protocols};
        zgb::Waypoint_t waypoint;
        for (const auto* name : {L"W1", L"W2"})
            f.store.InsertWaypoint(zgb::WaypointId_t{zgb::KeyName_t{name}, 0}, waypoint);
        zgb::Route_t route;
        route.AppendWaypoint(zgb::RouteWaypoint_t{zgb::WaypointId_t{zgb::KeyName_t{L"W1"}, 0}, zgb::Path_t{}},
                             zgb::Path_t{});
        zgb::RouteNode_t node;
        node.code = {1, 2, 3, 4, 5, 6, 7, 8};
        route.AppendPoint(node, zgb::Path_t{});
        // The name is set between the two appends, so the first node goes in unnamed and the
        // second as N. Without A904 the unnamed one is left out.
        node.name = L"N";
        route.AppendPoint(node, zgb::Path_t{});
        route.AppendWaypoint(zgb::RouteWaypoint_t{zgb::WaypointId_t{zgb::KeyName_t{L"W2"}, 0}, zgb::Path_t{}},
                             zgb::Path_t{});
        zgb::RouteId_t key{zgb::KeyName_t{L"R"}, false};
        f.store.InsertRoute(key, route);
        iou::UsbLink_t link{f.cancel, Path};
        Channel_t channel{link};
        channel.SendRoutes(f.store, f.progress);
        ASSERT_TRUE(f.unit.WaitForReceived(1));
        const auto batch = f.unit.GetReceived().at(0);
        std::vector<std::vector<std::uint8_t>> tails;
        for (const auto& record : batch.records) {
            // Bytes 16 to 23 hold the subclass tail: 0xFF throughout for the two waypoints, and
            // the code 1 to 8 for a node sent with its map reference.
            if (record.id == 30)
                tails.emplace_back(record.data.begin() + 16, record.data.begin() + 24);
        }
        const std::vector<std::uint8_t> filled(8, 0xFF);
        const std::vector<std::uint8_t> kept{1, 2, 3, 4, 5, 6, 7, 8};
        EXPECT_EQ(tails, allNodes ? (std::vector<std::vector<std::uint8_t>>{filled, kept, kept, filled})
                                  : (std::vector<std::vector<std::uint8_t>>{filled, filled, filled}));
        // Four points, three links and the header make 8; three points, two links and the header
        // make 6.
        EXPECT_EQ(batch.announced, allNodes ? 8 : 6);
    }
}

TEST(Routes, A201ReceivesRoutesUnderNamesOfTheirOwn)
{
    Unit_t f{A201()};
    // Two routes arrive as RIDGE, and the first keeps the name with its two points. EMPTY has no
    // points and is not stored, so two routes remain. The id 35 - 5 is 30, the same as for the
    // other points.
    f.unit.Store(4, {{29, Bytes_t{}.Text("RIDGE")},
                     {35 - 5, D109("A", 2000)},
                     Link(),
                     {30, D109("B", 3000)},
                     {29, Bytes_t{}.Text("RIDGE")},
                     {30, D109("C", 4000)},
                     {29, Bytes_t{}.Text("EMPTY")}});
    f.ReceiveRoutes();
    ASSERT_EQ(f.store.GetRoutes().size(), 2u);
    const auto ridge = f.store.FindRoute(zgb::RouteId_t{zgb::KeyName_t{L"RIDGE"}});
    ASSERT_NE(ridge, f.store.GetRoutes().end());
    EXPECT_EQ(ridge->second.GetWaypointKeys().size(), 2u);
    EXPECT_EQ(f.store.GetWaypoints().size(), 3u);
}

TEST(Routes, A200KeepsRouteZeroOnceWhenItRepeatsANumberedRoute)
{
    Unit_t f{A200()};
    // Route 0 has the same points as route 1, so three headers give only two stored routes, and
    // the list entry records that its route has a number as well.
    f.unit.Store(4, {{29, Bytes_t{}.U8(0)},
                     {30, D109("A", 2000)},
                     {30, D109("B", 3000)},
                     {29, Bytes_t{}.U8(1)},
                     {30, D109("A", 2000)},
                     {30, D109("B", 3000)},
                     {29, Bytes_t{}.U8(2)},
                     {30, D109("C", 4000)}});
    f.ReceiveRoutes();
    EXPECT_EQ(f.store.GetRoutes().size(), 2u);
    ASSERT_FALSE(f.store.IsRouteListEmpty());
    EXPECT_TRUE(f.store.GetRouteList().front().alsoSaved);
}

TEST(Routes, A200TakesTheLastRouteZeroThatCameAndStoresAnEarlierOneAsARouteOfItsOwn)
{
    Unit_t f{A200()};
    // Number 0 comes twice. Two waypoints behind the list entry show that the later route, B and
    // C, won; the earlier one with A alone is still stored, which makes two routes.
    f.unit.Store(4, {{29, Bytes_t{}.U8(0)},
                     {30, D109("A", 2000)},
                     {29, Bytes_t{}.U8(0)},
                     {30, D109("B", 3000)},
                     {30, D109("C", 4000)}});
    f.ReceiveRoutes();
    EXPECT_EQ(f.store.GetRoutes().size(), 2u);
    ASSERT_FALSE(f.store.IsRouteListEmpty());
    const auto zero = f.store.FindRoute(f.store.GetRouteList().front().route);
    ASSERT_NE(zero, f.store.GetRoutes().end());
    EXPECT_EQ(zero->second.GetWaypointKeys().size(), 2u);
    EXPECT_FALSE(f.store.GetRouteList().front().alsoSaved);
}

TEST(Routes, AReceivedPointRenamedByTheStoreIsTheOneTheRouteNames)
{
    Unit_t f{A200()};
    // A map point "A", while a user waypoint holds the name and a map point "Z" has the same data.
    auto map = D109("A", 2000);
    // Offset 1 is the class; 0x80 turns the user waypoint into a map point.
    map.bytes[1] = 0x80;
    MapWaypoint_t record{MapWaypoint_t::Kind_t::D109, RouteWaypointId};
    record.Decode(iol::Frame_t{RouteWaypointId, map});
    std::string name;
    zgb::WaypointId_t key;
    zgb::Waypoint_t same;
    // The record's own conversion gives Z the very data that the received point will have, so a
    // search by content instead of by name would wrongly settle on Z.
    record.ToDatabaseWaypoint(name, key, same);
    f.store.InsertWaypoint(zgb::WaypointId_t{zgb::KeyName_t{L"Z"}, key.GetType()}, same);
    f.store.InsertWaypoint(zgb::WaypointId_t{zgb::KeyName_t{L"A"}, 0}, zgb::Waypoint_t{});
    f.unit.Store(4, {{29, Bytes_t{}.U8(1)}, {30, map}});
    f.ReceiveRoutes();
    ASSERT_EQ(f.store.GetRoutes().size(), 1u);
    const auto keys = f.store.GetRoutes().begin()->second.GetWaypointKeys();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_NE(keys[0].GetName().GetText(), L"Z");
    EXPECT_NE(keys[0].GetName().GetText(), L"A");
    const auto stored = f.store.FindWaypoint(keys[0]);
    ASSERT_NE(stored, f.store.GetWaypoints().end());
    EXPECT_EQ(stored->first.GetType(), key.GetType());
}

TEST(RouteTypes, RefuseAClassOrDirectionOutOfRange)
{
    D210RteLink_t link;
    // Only the classes 4 to 254 and the directions above 2 are refused.
    const struct {
        std::uint16_t linkClass;
        std::uint8_t direction;
        bool refused;
    } cases[] = {{3, 2, false}, {4, 0, true}, {254, 0, true}, {0xFF, 1, false}, {0x1FF, 0, false}, {1, 3, true}};
    // Classes 3 and 4, and 254 and 255, lie on either side of the refused range, and directions 2
    // and 3 on either side of the highest one accepted.
    for (const auto& item : cases) {
        const iol::Frame_t frame{98, Bytes_t{}
                                         .U16(item.linkClass)
                                         .U8(item.direction)
                                         .U8(0)
                                         .U32(0)
                                         .U32(0)
                                         .Raw(std::vector<std::uint8_t>(8))
                                         .Text("")};
        if (item.refused)
            EXPECT_THROW(link.Decode(frame), iol::BadFrame_t) << item.linkClass;
        else
            EXPECT_NO_THROW(link.Decode(frame)) << item.linkClass;
    }
    // Decoding accepts class 255, but the conversion to the store refuses it, so a link that was
    // read without error can still fail here.
    link.Decode(
        iol::Frame_t{98, Bytes_t{}.U16(0xFF).U8(0).U8(0).U32(0).U32(0).Raw(std::vector<std::uint8_t>(8)).Text("")});
    zgb::Path_t path;
    EXPECT_THROW(link.ToDatabase(path), InvalidUserData_t);

    RouteHeader_t d201{RouteHeader_t::Kind_t::D201};
    // A header with number 0 and a blank text yields both the route zero flag and an automatic
    // key.
    d201.Decode(iol::Frame_t{29, Bytes_t{}.U8(0).Field("", 20)});
    std::string name;
    zgb::RouteId_t key;
    bool zero = false;
    d201.ToDatabase(name, key, zero);
    EXPECT_TRUE(zero);
    EXPECT_TRUE(key.IsAutomatic());
}

} // namespace
} // namespace iog
