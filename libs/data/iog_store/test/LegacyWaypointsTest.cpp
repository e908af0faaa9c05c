/*
 * Checks how the older waypoint records are read from raw frames, written back and turned into
 * store waypoints. Small builders lay out a frame field by field; the tests decode it, or fill a
 * record from the store and encode it, then compare fields, bytes or sizes. The last test runs a
 * whole transfer from a simulated unit, with sockets in place of the USB bus.
 */
#include "iog_store/LegacyWaypoints.h"
#include "iog_store/Channel.h"

#include "glo/bin/stringstream.h"
#include "iog/Exception.h"
#include "iog/Tables.h"
#include "iol/Exception.h"
#include "iou/UsbLink.h"
#include "iou/testing/SocketBus.h"
#include "simunit/Unit.h"
#include "support/Environment.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"
#include "zgb/Database.h"

#include <gtest/gtest.h>

namespace iog {
namespace {

using Kind_t = LegacyWaypoint_t::Kind_t;
using simunit::Bytes_t;

// The widths add up to 58 bytes: 6 for the identifier, three times 4, and 40 for the comment. The
// D104 and D151 frames below append their fields to this.
Bytes_t D100(std::string_view identifier)
{
    return Bytes_t{}.Field(identifier, 6).I32(100).I32(200).U32(0).Field("NOTE", 40);
}

// These fields bring the 58 bytes of D100 to 124, the size that HasTheSizeOfItsLayout expects of
// D151. The altitude is passed as unsigned bits, so a negative one keeps its two's complement
// form.
Bytes_t D151(std::string_view identifier, std::uint8_t unitClass, std::int16_t altitude = 500)
{
    return D100(identifier)
        .F32(0)
        .Field("FIELD", 30)
        .Field("TOWN", 24)
        .Field("BE", 2)
        .U16(static_cast<std::uint16_t>(altitude))
        .Field("CH", 2)
        .U8(0)
        .U8(unitClass);
}

TEST(LegacyWaypoint, RemovesSpacesFromIdentifiersUnlessItsKindKeepsThem)
{
    LegacyWaypoint_t d100{Kind_t::D100, WaypointId};
    d100.Decode(iol::Frame_t{WaypointId, D100("AB CD ")});
    EXPECT_EQ(d100.identifier, L"ABCD");
    EXPECT_EQ(d100.comment, L"NOTE");

    LegacyWaypoint_t d104{Kind_t::D104, WaypointId};
    // D104 drops the space at the end but keeps the inner one. Its last byte, 0, is read as
    // display 3.
    d104.Decode(iol::Frame_t{WaypointId, D100("AB CD ").F32(0).U16(18).U8(0)});
    EXPECT_EQ(d104.identifier, L"AB CD");
    EXPECT_EQ(d104.display, 3);

    LegacyWaypoint_t d103{Kind_t::D103, WaypointId};
    // The space goes before the cut to six characters: cutting first would leave "Ring R", and so
    // only RINGR.
    d103.FromDatabaseWaypoint(zgb::WaypointId_t{zgb::KeyName_t{L"Ring Road"}, 0}, zgb::Waypoint_t{});
    const auto bytes = d103.Encode().GetData();
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "RINGRO");
    EXPECT_EQ(bytes.size(), 60u);
}

TEST(LegacyWaypoint, PutsIdentifiersInTheUnitsUpperCaseInEveryLocale)
{
    for (const char* locale : support::OtherLocales) {
        const support::ScopedLocale_t local{locale};
        LegacyWaypoint_t d103{Kind_t::D103, WaypointId};
        // The first six letters hold two i's, which upper-casing by locale can spoil: Turkish
        // rules turn i into a dotted capital instead of I.
        d103.FromDatabaseWaypoint(zgb::WaypointId_t{zgb::KeyName_t{L"Mill Hill"}, 0}, zgb::Waypoint_t{});
        const auto bytes = d103.Encode().GetData();
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "MILLHI") << locale;
    }
}

TEST(Symbol, TheOneByteFormWritesTheDefaultForACodeItCannotHoldAndReadsAnUnknownOneAsIt)
{
    // Both premises are asserted first, since a table with a row for 255 would take away the
    // unknown code that the reading half needs.
    ASSERT_TRUE(GetSymbol102Table().FindStore(7));
    ASSERT_FALSE(GetSymbol102Table().FindStore(255));
    // Truncating 8284 to a byte would write 92; the expected 18 shows that the default is chosen
    // instead.
    for (const auto& [code, written] : std::vector<std::pair<std::int32_t, std::uint8_t>>{{7, 7}, {8284, 18}}) {
        Smbl101_t symbol;
        symbol.code = code;
        bin::stringstream out;
        symbol.Write(out);
        EXPECT_EQ(out.GetBytes(), (std::vector<std::uint8_t>{written})) << code;
    }
    for (const auto& [byte, read] : std::vector<std::pair<std::uint8_t, std::int32_t>>{{7, 7}, {255, 18}}) {
        bin::stringstream in{glo::Bytes_t{byte, 0x55}};
        Smbl101_t symbol;
        symbol.Read(in);
        EXPECT_EQ(symbol.code, read) << int{byte};
        EXPECT_EQ(in.Get<std::uint8_t>(), 0x55); // one byte taken, no more
    }
}

TEST(LegacyWaypoint, HasTheSizeOfItsLayout)
{
    // The records are encoded as constructed, without being filled. D106 is not listed, as its
    // texts vary in length.
    for (const auto& [kind, size] : std::vector<std::pair<Kind_t, std::size_t>>{{Kind_t::D100, 58},
                                                                                {Kind_t::D101, 63},
                                                                                {Kind_t::D102, 64},
                                                                                {Kind_t::D103, 60},
                                                                                {Kind_t::D104, 65},
                                                                                {Kind_t::D107, 65},
                                                                                {Kind_t::D150, 115},
                                                                                {Kind_t::D151, 124},
                                                                                {Kind_t::D154, 126},
                                                                                {Kind_t::D155, 127},
                                                                                {Kind_t::D400, 62},
                                                                                {Kind_t::D403, 64}})
        EXPECT_EQ(LegacyWaypoint_t(kind, WaypointId).Encode().GetData().size(), size) << static_cast<int>(kind);
}

TEST(LegacyWaypoint, TidiesAviationRecordsByTheirClassAndRefusesLockedOnes)
{
    LegacyWaypoint_t d151{Kind_t::D151, WaypointId};
    d151.Decode(iol::Frame_t{WaypointId, D151("LSZB", 0)});
    EXPECT_EQ(d151.altitude, 500);
    std::string name;
    zgb::WaypointId_t key;
    zgb::Waypoint_t waypoint;
    // With the comment gone, the facility name is stored in its place, which the FIELD below
    // shows.
    d151.comment.clear();
    d151.ToDatabaseWaypoint(name, key, waypoint);
    EXPECT_EQ(key.GetType(), 1u);
    EXPECT_EQ(waypoint.comment, L"FIELD");

    // The bytes differ from the first frame only in the class, yet altitude and city are dropped
    // on decoding. Class 3 is known but locked and has an exception of its own, while 4 is refused
    // as a bad frame.
    d151.Decode(iol::Frame_t{WaypointId, D151("LSZB", 2)});
    EXPECT_EQ(d151.altitude, 0);
    EXPECT_TRUE(d151.city.empty());
    EXPECT_THROW(d151.Decode(iol::Frame_t{WaypointId, D151("LSZB", 3)}), WaypointLocked_t);
    EXPECT_THROW(d151.Decode(iol::Frame_t{WaypointId, D151("LSZB", 4)}), iol::BadFrame_t);
}

TEST(LegacyWaypoint, HoldsAltitudesBeyondSixteenBitsAtTheEnd)
{
    LegacyWaypoint_t d150{Kind_t::D150, WaypointId};
    zgb::Waypoint_t waypoint;
    // Plain narrowing to 16 signed bits would give -25536; the expected 32767 is the top of that
    // range.
    waypoint.altitude = 40000.0;
    d150.FromDatabaseWaypoint(zgb::WaypointId_t{zgb::KeyName_t{L"HIGH"}, 1}, waypoint);
    EXPECT_EQ(d150.altitude, 32767);
}

TEST(LegacyWaypoint, D106ClassesGiveMapTypes)
{
    LegacyWaypoint_t d106{Kind_t::D106, WaypointId};
    // Thirteen subclass bytes follow the class byte 145, then come the position, the symbol and
    // two texts. The name comes out as Shop, so this kind does not put it in upper case on
    // receiving.
    d106.Decode(iol::Frame_t{WaypointId, Bytes_t{}
                                             .U8(145)
                                             .U32(0xFFFFFFFF)
                                             .U16(0)
                                             .U8(255)
                                             .U32(0xFFFFFFFF)
                                             .U16(0)
                                             .I32(1)
                                             .I32(2)
                                             .U16(8284)
                                             .Text("Shop")
                                             .Text("")});
    std::string name;
    zgb::WaypointId_t key;
    zgb::Waypoint_t waypoint;
    d106.ToDatabaseWaypoint(name, key, waypoint);
    EXPECT_EQ(key.GetType(), 8u);
    EXPECT_EQ(waypoint.subclassLow, 32);
    EXPECT_EQ(name, "Shop");
}

TEST(GpsChannel, LeavesLockedWaypointsOutAndCountsThem)
{
    iou::testing::InstalledSocketBus_t bus;
    simunit::Unit_t unit{{.protocols = std::vector<simunit::Protocol_t>{{'A', 10}, {'A', 100}, {'D', 151}}}};
    // The middle record has the locked class 3. It must be skipped without ending the transfer, so
    // that FREE behind it still reaches the store.
    unit.Store(7, {{35, D151("OPEN", 0)}, {35, D151("SHUT", 3)}, {35, D151("FREE", 2)}});
    const auto end = bus->Plug("/dev/bus/usb/008/001");
    unit.ServeUsb(end.interruptSocket, end.bulkSocket);
    thr::AbortSignaledFunctor_t cancel;
    iou::UsbLink_t link{cancel, "/dev/bus/usb/008/001"};
    Channel_t channel{link};
    zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
    thr::PhasedProgress_t<ioa::Phase_t> progress;
    channel.ReceiveWaypoints(store, progress);
    EXPECT_EQ(store.GetWaypoints().size(), 2u);
    EXPECT_EQ(channel.GetLockedCount(), 1u);
    // The one left out is still a record received.
    EXPECT_EQ(progress.GetCurrent(), 3u);
}

} // namespace
} // namespace iog
