/*
 * Checks the record-file reader and writer against files built byte by byte, both ways: built
 * bytes are read into a store and compared field by field, and stores are written and compared
 * with built bytes. Each test puts bytes at the path of a RecordFile_t or has a FileWriter_t
 * method fill it, and then reads it with a FileReader_t into a store from MakeStore. The builders
 * in adm::testing supply the expected bytes apart from the writer, so a mistake in the writer
 * cannot hide behind a matching one in the reader. Later tests cover limits, tables that differ
 * from the built-in ones, and damaged files, which must be refused with a given exception or
 * message.
 */
#include "adm/testing/RecordFile.h"
#include "adm/Exception.h"
#include "adm/FileReader.h"
#include "adm/FileWriter.h"
#include "glo/Encoding.h"
#include "glo/TimeSpan.h"
#include "glo/fil/File.h"
#include "glo/fil/FileError.h"
#include "glo/win/Path.h"
#include "ioa/UnitTime.h"
#include "support/Sandbox.h"
#include "thr/Progress.h"
#include "zgb/Database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace adm {
namespace {

using testing::Item_t;
using testing::ItemList_t;
using testing::Kind_t;
using testing::WaypointList_t;
using Bytes_t = std::vector<std::uint8_t>;

zgb::Database_t MakeStore()
{
    return zgb::Database_t{zgb::KeyName_t{L"WPT"}, 30};
}

/// With the symbol of unit code 18, the record files' default.
zgb::Waypoint_t At(double latitude, double longitude)
{
    zgb::Waypoint_t waypoint;
    // Tests that compare written bytes build their expected records without naming a symbol, so a
    // waypoint made here must carry the code those records hold; another symbol would make the
    // comparisons differ.
    waypoint.symbol = zgb::Symbol_t{18};
    waypoint.position.SetLatitudeDegrees(latitude);
    waypoint.position.SetLongitudeDegrees(longitude);
    return waypoint;
}

// A waypoint's key is its name together with its kind, so looking up a map point by name alone
// finds nothing: "Exit 4" read from a file is found with kind 9, not with the default 0.
zgb::WaypointId_t Wpt(const std::wstring& name, zgb::WaypointType_t::Type_t kind = 0)
{
    return zgb::WaypointId_t{zgb::KeyName_t{name}, kind};
}

/// A record file on disk, written by the test's own bytes or by the writer.
class RecordFile_t {
public:
    // Only the path is made here. Put or Write has to run before Get, ReadInto or ReadWith has a
    // file to open.
    RecordFile_t() : path_(win::FromSystemPath((support::MakeFolder() / "records.bin").native())) {}

    const std::wstring& GetPath() const { return path_; }

    void Put(const std::vector<std::uint8_t>& bytes) const
    {
        support::WriteFile(win::ToSystemPath(path_), std::string{bytes.begin(), bytes.end()});
    }
    std::vector<std::uint8_t> Get() const
    {
        const std::string text = support::ReadFile(win::ToSystemPath(path_));
        // Each char converts to an unsigned byte modulo 256, so a byte such as 0xE9 comes back
        // unchanged even where char is signed.
        return {text.begin(), text.end()};
    }

    // The member pointer picks which of the writer's four files is made, so one helper serves all
    // kinds. The result is the whole file as read back from disk, not what the writer believes it
    // wrote.
    template <class Write>
    std::vector<std::uint8_t> Write(const zgb::Database_t& store, Write write) const
    {
        fil::File_t file{path_, fil::File_t::Mode_t::WriteUpdate};
        thr::Progress_t progress;
        FileWriter_t writer{store};
        (writer.*write)(file, progress);
        // Get opens the same path again, so this handle is closed first and the bytes read are
        // those of the finished file.
        file.Close();
        return Get();
    }

    void ReadInto(zgb::Database_t& store) const
    {
        FileReader_t reader{store};
        ReadWith(reader);
    }
    // Takes the caller's reader, so that a test can pass several files through one reader in turn;
    // ReadInto makes a new reader for its file.
    void ReadWith(FileReader_t& reader) const
    {
        fil::File_t file{path_};
        thr::Progress_t progress;
        reader.Read(file, progress);
    }

private:
    std::wstring path_;
};

/// Equal bytes, or where they first differ.
::testing::AssertionResult SameBytes(const Bytes_t& actual, const Bytes_t& expected)
{
    // Stops at the first difference or at the end of the shorter one, so the arrays are equal only
    // when both iterators have reached their ends. If one is merely the beginning of the other,
    // just one iterator has.
    const auto [a, b] = std::ranges::mismatch(actual, expected);
    if (a == actual.end() && b == expected.end())
        return ::testing::AssertionSuccess();
    const auto at = a - actual.begin();
    // An end is shown as -1, which no byte can be. The bytes are widened to int because a stream
    // would print an unsigned 8-bit value as a character. For 87 bytes against the same 87 and
    // more, the message gives offset 87 and -1 for the shorter side.
    return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                         << ", first difference at offset " << at << ": "
                                         << (a == actual.end() ? -1 : int{*a}) << " where the format gives "
                                         << (b == expected.end() ? -1 : int{*b});
}

// Each point is recognisable by its index: point 3 has latitude 3000, longitude 6000 and time
// 1003. A test can therefore tell from the latitudes alone which points survived a reading.
std::vector<testing::Record_t> TrackPoints(int count)
{
    std::vector<testing::Record_t> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        points.push_back(testing::TrackpointRecord(
            {.latitude = 1000 * i, .longitude = 2000 * i, .time = static_cast<std::uint32_t>(1000 + i)}));
    return points;
}

TEST(RecordFile, AnEmptyWaypointFileIsTheEightySevenBytesOfTheFormat)
{
    // The length adds up from the parts: 15 bytes of header, 22 of list header, ten descriptors of
    // 4 bytes and 10 of footer make 87, with the footer starting at offset 77. Changing the
    // built-in waypoint table changes this array, its offsets and its checksum.
    const Bytes_t expected{
        0x00, 0x00, 0x4d, 0x00, 0x00, 0x00, 0x00, 0x0f, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00, // header
        0x02, 0x00, 0x3e, 0x00, 0x00, 0x00, 0x25, 0x00, 0x00, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x4d,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // list header
        0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x04, 0x00, 0x02, 0x00, 0x04, 0x00, 0x14, 0x00, 0x00,
        0x00, 0x15, 0x00, 0x00, 0x00, 0x16, 0x00, 0x02, 0x00, 0x17, 0x00, 0x01, 0x00, 0x18, 0x00,
        0x04, 0x00, 0x19, 0x00, 0x04, 0x00, 0x1a, 0x00, 0x04, 0x00, // descriptors
        0x01, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x38, 0x02, 0x00, 0x00, // footer, checksum 568
    };
    EXPECT_EQ(testing::MakeFile(Kind_t::Waypoints, WaypointList_t{}), expected) << "the fixture";
    zgb::Database_t store = MakeStore();
    // A map point goes to the proximity file alone, never to the file of user waypoints.
    store.InsertWaypoint(Wpt(L"Exit 4", 9), At(1, 2));
    const RecordFile_t file;
    EXPECT_TRUE(SameBytes(file.Write(store, &FileWriter_t::WriteWaypoints), expected));
}

TEST(RecordFile, VersionsBelowTwoHundredReadAndLaterOnesAreRefused)
{
    const RecordFile_t file;
    const Bytes_t list = testing::MakeList(Kind_t::Waypoints, WaypointList_t{});
    // The hundreds decide: 199 / 100 is 1, the last readable major version, while 200 / 100 is 2.
    // The values tested are the lowest, the one the writer uses and the two on either side of the
    // limit.
    for (const std::uint32_t version : {0U, 100U, 199U}) {
        file.Put(testing::MakeFile(Kind_t::Waypoints, list, version));
        zgb::Database_t store = MakeStore();
        EXPECT_NO_THROW(file.ReadInto(store)) << version;
    }
    file.Put(testing::MakeFile(Kind_t::Waypoints, list, 200));
    zgb::Database_t store = MakeStore();
    EXPECT_THROW(file.ReadInto(store), VersionMismatch_t);
}

TEST(RecordFile, TheChecksumCoversEveryByteBeforeTheFooterButNotTheirOrder)
{
    const Bytes_t good = testing::MakeFile(
        Kind_t::Waypoints, WaypointList_t{{testing::WaypointRecord({.latitude = 1 << 20, .name = "Home"})}});
    const RecordFile_t file;
    // The footer takes the last 10 bytes, so this is its offset, and the byte before it is the
    // last one that the checksum covers.
    const std::size_t footer = good.size() - 10;

    Bytes_t changed = good;
    // The sum changes whatever the byte was: it grows by 1, or falls by 255 when 0xFF wraps to 0.
    ++changed[footer - 1];
    file.Put(changed);
    zgb::Database_t a = MakeStore();
    EXPECT_THROW(file.ReadInto(a), InvalidFileFormat_t);
    // A file refused for its checksum must leave no waypoint behind, although its one record is
    // otherwise readable.
    EXPECT_TRUE(a.GetWaypoints().empty());

    // Swapping the last two bytes of the record leaves the sum as it was; a byte after the footer is not checked.
    Bytes_t swapped = good;
    std::swap(swapped[footer - 1], swapped[footer - 2]);
    swapped.push_back(0x55);
    file.Put(swapped);
    zgb::Database_t b = MakeStore();
    EXPECT_NO_THROW(file.ReadInto(b));
    EXPECT_EQ(b.GetWaypoints().size(), 1u);
}

// Files of each kind made from the format alone read as it says, and the writer gives their bytes back.
TEST(RecordFile, FilesOfTheFormatReadAsItSaysAndWriteBackByteForByte)
{
    const std::uint32_t day = 86400;
    // The identifier repeats the name because the store keeps one name in a waypoint's key and the
    // writer fills both fields of a user waypoint from it. A sample where they differed could not
    // come back as the same bytes.
    const testing::Waypoint_t home{.latitude = 100'000,
                                   .longitude = -200'000,
                                   .name = "Home",
                                   .comment = "Caf\xe9 by the gate",
                                   .display = 5,
                                   .depth = 3.5F,
                                   .temperature = 21.0F,
                                   .time = day,
                                   .identifier = "Home"};
    const testing::Waypoint_t tower{
        .latitude = -300'000, .longitude = 400'000, .name = "Tower", .display = 1, .identifier = "Tower"};
    // Data kind 2 and class 2 belong together: the class makes this map kind 9, and the writer
    // derives both bytes from the kind. The address and detail fields have values of their own, so
    // that a mix-up between two of them shows.
    testing::Waypoint_t exit{.dataKind = 2,
                             .latitude = 500'000,
                             .longitude = 600'000,
                             .name = "Exit 4",
                             .identifier = "Exit 4",
                             .streetAddress = "Ring Road",
                             .city = "Merrowby",
                             .detailCode = 0x1234,
                             .detailByte = 7,
                             .detailWord1 = 11,
                             .detailWord2 = 12,
                             .detailBytes = {1, 2, 3, 4, 5, 6, 7, 8},
                             .waypointClass = 2,
                             .proximity = 50.0F};
    testing::Waypoint_t bell = tower;
    bell.name = bell.identifier = "Bell";
    bell.proximity = 250.0F;
    // Hidden and in colour byte 9, both unlike the defaults of Track_t, so that a field that is
    // not read cannot pass for one that is.
    const testing::Record_t morning = testing::TrackRecord("Morning", false, 9);

    // Records stand in key order in all the samples, Home before Tower, Bell before Exit 4 and
    // Back before Out, because the writer goes through the store in that order. Another order
    // would read just as well but would not be written back as the same bytes.
    const Bytes_t waypoints = testing::MakeFile(
        Kind_t::Waypoints, WaypointList_t{{testing::WaypointRecord(home), testing::WaypointRecord(tower)}});
    const Bytes_t proximity = testing::MakeFile(
        Kind_t::Proximity, WaypointList_t{{testing::ProximityRecord(bell), testing::ProximityRecord(exit)}});
    const Bytes_t routes = testing::MakeFile(
        Kind_t::Routes, ItemList_t{{Item_t{testing::RouteRecord("Back"), {testing::RoutePointRecord(tower)}},
                                    Item_t{testing::RouteRecord("Out"),
                                           {testing::RoutePointRecord(home), testing::RoutePointRecord(tower)}}}});
    const Bytes_t tracks = testing::MakeFile(
        Kind_t::Tracks,
        ItemList_t{{Item_t{
            morning,
            {testing::TrackpointRecord(
                 {.latitude = 10, .longitude = 20, .time = day, .first = 1.5F, .newSegment = true, .second = 4.0F}),
             testing::TrackpointRecord({.latitude = 30, .longitude = 40})}}}});

    // Each file alone into a store, which the writer gives back as the same bytes.
    const auto read = [](const Bytes_t& bytes, auto write) {
        zgb::Database_t store = MakeStore();
        const RecordFile_t file;
        file.Put(bytes);
        file.ReadInto(store);
        // Has to stay an EXPECT: the fatal ASSERT macros return without a value and do not compile
        // in a lambda that returns a store.
        EXPECT_TRUE(SameBytes(file.Write(store, write), bytes));
        return store;
    };
    const zgb::Database_t fromWaypoints = read(waypoints, &FileWriter_t::WriteWaypoints);
    const zgb::Database_t fromProximity = read(proximity, &FileWriter_t::WriteProximityWaypoints);
    const zgb::Database_t fromRoutes = read(routes, &FileWriter_t::WriteRoutes);
    const zgb::Database_t fromTracks = read(tracks, &FileWriter_t::WriteTracks);

    ASSERT_EQ(fromWaypoints.GetWaypoints().size(), 2u);
    const zgb::Waypoint_t& readHome = fromWaypoints.GetWaypoints().find(Wpt(L"Home"))->second;
    EXPECT_EQ(readHome.position, (geo::Position_t{100'000, -200'000}));
    EXPECT_EQ(readHome.comment, L"Caf\u00e9 by the gate");
    EXPECT_EQ(readHome.displayMode, zgb::DisplayMode_t::SymbolAndComment);
    // Exact comparison works since the sample values, such as 3.5, 21 and 250, have exact 32-bit
    // float forms and lose nothing when widened to double. A value such as 0.1 would not compare
    // equal.
    EXPECT_EQ(readHome.depth, 3.5);
    EXPECT_EQ(readHome.temperature, 21.0);
    EXPECT_EQ(readHome.time, ioa::GetUnitEpoch() + glo::TimeSpan_t{double(day)});
    // The waypoint table has no proximity field, so the distance must stay absent instead of
    // becoming 0.
    EXPECT_FALSE(readHome.proximity);
    const zgb::Waypoint_t& readTower = fromWaypoints.GetWaypoints().find(Wpt(L"Tower"))->second;
    EXPECT_EQ(readTower.displayMode, zgb::DisplayMode_t::Symbol);
    // Tower was built without a depth or a time. The file marks these by 1.0e25 and 0xFFFFFFFF,
    // and the reader must turn both into absent values, not into a huge depth or a date.
    EXPECT_FALSE(readTower.depth);
    EXPECT_FALSE(readTower.time);
    ASSERT_EQ(fromProximity.GetWaypoints().size(), 2u);
    EXPECT_EQ(fromProximity.GetWaypoints().find(Wpt(L"Bell"))->second.proximity, 250.0);
    // Class 2 is the second map kind, 9, which keeps its address and details.
    const auto readExit = fromProximity.GetWaypoints().find(Wpt(L"Exit 4", 9));
    ASSERT_NE(readExit, fromProximity.GetWaypoints().end());
    EXPECT_EQ(readExit->second.position, (geo::Position_t{500'000, 600'000}));
    EXPECT_EQ(readExit->second.streetAddress, L"Ring Road");
    EXPECT_EQ(readExit->second.city, L"Merrowby");
    EXPECT_EQ(readExit->second.subclassLow, 0x1234);
    EXPECT_EQ(readExit->second.subclassHigh, 7);
    EXPECT_EQ(readExit->second.subclassWord1, 11u);
    EXPECT_EQ(readExit->second.subclassWord2, 12u);
    EXPECT_EQ(readExit->second.subclassTail, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(readExit->second.proximity, 50.0);

    ASSERT_EQ(fromRoutes.GetRoutes().size(), 2u);
    const zgb::Route_t& out = fromRoutes.GetRoutes().find(zgb::RouteId_t{zgb::KeyName_t{L"Out"}})->second;
    EXPECT_EQ(out.GetWaypointKeys(), (std::vector{Wpt(L"Home"), Wpt(L"Tower")}));
    // The two routes have three points, but Tower is in both, so two waypoints remain.
    EXPECT_EQ(fromRoutes.GetWaypoints().size(), 2u) << "the points' waypoints, each once";

    ASSERT_EQ(fromTracks.GetTracks().size(), 1u);
    EXPECT_EQ(fromTracks.GetTracks().begin()->first.GetName().GetText(), L"Morning");
    zgb::Track_t track = fromTracks.GetTracks().begin()->second;
    // Colour bytes are one below the store's colours, so byte 9 stands for store colour 10.
    EXPECT_EQ(track.color, zgb::Color_t::Red) << "byte 9";
    EXPECT_FALSE(track.display);
    std::vector<zgb::TrackPoint_t> points;
    for (auto point = track.Begin(); point != track.End(); ++point)
        points.push_back(*point);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].GetPosition(), (geo::Position_t{10, 20}));
    EXPECT_EQ(points[0].time, ioa::GetUnitEpoch() + glo::TimeSpan_t{double(day)});
    // Field 503 is the altitude and 505 the depth, as a unit records them.
    EXPECT_EQ(points[0].altitude, 1.5);
    EXPECT_EQ(points[0].depth, 4.0);
    // Track points have no temperature field in the file, so the value must be absent for each
    // point that is read.
    EXPECT_FALSE(points[0].temperature);
    EXPECT_FALSE(points[1].time);
    EXPECT_FALSE(points[1].altitude);
    EXPECT_FALSE(points[1].depth);
}

TEST(RecordFile, WithoutAPointOffsetPointsFollowTheirRecordAndFieldsOfUnknownIdsArePassedOver)
{
    const testing::Waypoint_t hut{.latitude = 100, .longitude = 200, .name = "Hut", .identifier = "Hut"};
    const testing::Waypoint_t peak{.latitude = 300, .longitude = 400, .name = "Peak", .identifier = "Peak"};
    // Tables of the file's own: a field that no record knows between the name and the count, and no offset.
    const testing::Table_t routeTable{{200, 6}, {999, 3}, {201, 4}};
    // Also 13 bytes, as 6 + 3 + 2 + 1 + 1. The count has two bytes here but four in a route,
    // following the member types of Track_t and Route_t.
    const testing::Table_t trackTable{{300, 6}, {999, 3}, {301, 2}, {302, 1}, {303, 1}};
    const Bytes_t routes = testing::MakeFile(
        Kind_t::Routes, ItemList_t{{Item_t{testing::RouteRecord("Up"),
                                           {testing::RoutePointRecord(hut), testing::RoutePointRecord(peak)}},
                                    Item_t{testing::RouteRecord("Down"), {testing::RoutePointRecord(hut)}}},
                                   routeTable});
    const Bytes_t tracks = testing::MakeFile(
        Kind_t::Tracks,
        ItemList_t{
            {Item_t{testing::TrackRecord("Walk", false, 9),
                    {testing::TrackpointRecord({.latitude = 10, .longitude = 20, .newSegment = true}),
                     testing::TrackpointRecord({.latitude = 30, .longitude = 40})}},
             Item_t{testing::TrackRecord("Run"), {testing::TrackpointRecord({.latitude = 50, .longitude = 60})}}},
            trackTable});

    zgb::Database_t store = MakeStore();
    const RecordFile_t routeFile;
    routeFile.Put(routes);
    routeFile.ReadInto(store);
    const RecordFile_t trackFile;
    trackFile.Put(tracks);
    trackFile.ReadInto(store);

    ASSERT_EQ(store.GetRoutes().size(), 2u);
    EXPECT_EQ(store.GetRoutes().find(zgb::RouteId_t{zgb::KeyName_t{L"Up"}})->second.GetWaypointKeys(),
              (std::vector{Wpt(L"Hut"), Wpt(L"Peak")}));
    // The second item is what proves the placement: its record can be found only if the reader has
    // gone past exactly the points of the first, since no offset says where anything starts.
    EXPECT_EQ(store.GetRoutes().find(zgb::RouteId_t{zgb::KeyName_t{L"Down"}})->second.GetWaypointKeys(),
              (std::vector{Wpt(L"Hut")}));
    ASSERT_EQ(store.GetTracks().size(), 2u);
    const zgb::Track_t& walk = store.GetTracks().find(zgb::TrackId_t{zgb::KeyName_t{L"Walk"}})->second;
    EXPECT_EQ(walk.pointCount, 2);
    EXPECT_FALSE(walk.display);
    EXPECT_EQ(walk.color, zgb::Color_t::Red);
    const zgb::Track_t& run = store.GetTracks().find(zgb::TrackId_t{zgb::KeyName_t{L"Run"}})->second;
    EXPECT_EQ(run.pointCount, 1);
    EXPECT_TRUE(run.display);
}

TEST(RecordFile, WaypointsRoutesAndTracksReadBackAsTheyWereWritten)
{
    zgb::Database_t store = MakeStore();
    zgb::Waypoint_t home = At(50.5, 8.25);
    home.comment = L"Caf\u00e9 by the gate";
    home.depth = 3.5;
    home.temperature = 21.0;
    home.symbol = zgb::Symbol_t{18};
    home.displayMode = zgb::DisplayMode_t::SymbolAndComment;
    home.time = ioa::GetUnitEpoch() + glo::TimeSpan_t{double(86400)};
    store.InsertWaypoint(Wpt(L"Home"), home);
    // Read back under kind 0: the files have no value for a photo, so the key changes on the way
    // and the check below looks the waypoint up as a user one.
    store.InsertWaypoint(Wpt(L"Photo", zgb::WaypointType_t::Photo), At(51, 9));
    const zgb::Waypoint_t tower = At(52, 10);
    store.InsertWaypoint(Wpt(L"Tower"), tower);
    zgb::Waypoint_t bell = At(53, 11);
    bell.proximity = 250.0;
    store.InsertWaypoint(Wpt(L"Bell"), bell);

    zgb::Route_t route;
    route.AppendWaypoint(zgb::RouteWaypoint_t{Wpt(L"Home"), {}}, {});
    route.AppendWaypoint(zgb::RouteWaypoint_t{Wpt(L"Tower"), {}}, zgb::Path_t{home, tower});
    zgb::RouteId_t routeKey{zgb::KeyName_t{L"To the tower"}};
    store.InsertRoute(routeKey, route);

    zgb::Track_t track;
    track.color = zgb::Color_t::Red;
    // The first point has a time equal to the epoch and a depth of 0. Both are real values,
    // written as 0, and differ from an absent time or depth.
    for (int i = 0; i < 3; ++i) {
        zgb::TrackPoint_t point{geo::Position_t{1000 * i, 2000 * i}};
        point.time = ioa::GetUnitEpoch() + glo::TimeSpan_t{double(60 * i)};
        point.depth = 2.0 * i;
        point.temperature = 10.0 + i;
        point.altitude = 99.0;
        track.AddPoint(point);
    }
    store.InsertTrack(zgb::TrackId_t{zgb::KeyName_t{L"Morning"}}, track);

    zgb::Database_t back = MakeStore();
    FileReader_t reader{back};
    // One reader takes all four files, so the store gathers what each file contributes. The
    // proximity file goes first, so that the files after it have the chance to disturb what it
    // brought.
    for (const auto write : {&FileWriter_t::WriteProximityWaypoints, &FileWriter_t::WriteWaypoints,
                             &FileWriter_t::WriteRoutes, &FileWriter_t::WriteTracks}) {
        const RecordFile_t file;
        const Bytes_t bytes = file.Write(store, write);
        EXPECT_EQ(file.Write(store, write), bytes) << "the same store gives the same bytes";
        file.ReadWith(reader);
    }

    ASSERT_EQ(back.GetWaypoints().size(), 4u);
    const zgb::Waypoint_t& readHome = back.GetWaypoints().find(Wpt(L"Home"))->second;
    EXPECT_EQ(readHome.comment, home.comment);
    EXPECT_EQ(readHome.position, home.position);
    EXPECT_EQ(readHome.time, home.time);
    // Only the proximity file has a field for the distance, and the three files read after it must
    // not remove it.
    EXPECT_EQ(back.GetWaypoints().find(Wpt(L"Bell"))->second.proximity, bell.proximity);
    // A photo waypoint goes to a unit as a user waypoint.
    EXPECT_EQ(back.GetWaypoints().find(Wpt(L"Photo"))->first.GetType(), zgb::WaypointType_t::User);

    ASSERT_EQ(back.GetRoutes().size(), 1u);
    const zgb::Route_t& readRoute = back.GetRoutes().begin()->second;
    EXPECT_EQ(back.GetRoutes().begin()->first.GetName().GetText(), L"To the tower");
    EXPECT_EQ(readRoute.GetWaypointKeys(), (std::vector{Wpt(L"Home"), Wpt(L"Tower")}));
    // Route records and their points have no field for the path between points, so a shape found
    // here was made on reading and did not come from the file.
    EXPECT_FALSE(readRoute.GetSegments().front().waypoint.path.shape.empty());

    ASSERT_EQ(back.GetTracks().size(), 1u);
    zgb::Track_t readTrack = back.GetTracks().begin()->second;
    EXPECT_EQ(readTrack.color, zgb::Color_t::Red);
    std::vector<zgb::TrackPoint_t> points;
    for (auto point = readTrack.Begin(); point != readTrack.End(); ++point)
        points.push_back(*point);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[2].altitude, 99.0) << "a track sent and received again keeps its heights";
    EXPECT_EQ(points[2].depth, 4.0);
    EXPECT_FALSE(points[2].temperature) << "the file has no place for it";
    EXPECT_EQ(points[1].time, ioa::GetUnitEpoch() + glo::TimeSpan_t{double(60)});
}

TEST(RecordFile, RoutePointsCarryNoDetailBytesAndFollowTheirRouteRecord)
{
    zgb::Database_t store = MakeStore();
    zgb::Waypoint_t a = At(1, 1);
    a.subclassWord1 = 7;
    // Set only to be left out: the expected records below mention the detail word but not these
    // bytes, so writing them would break the comparison.
    a.subclassTail = {1, 2, 3, 4, 5, 6, 7, 8};
    store.InsertWaypoint(Wpt(L"A"), a);
    zgb::Route_t loop;
    loop.AppendWaypoint(zgb::RouteWaypoint_t{Wpt(L"A"), {}}, {});
    // The same waypoint twice makes two point records in the route. Points are not merged,
    // although the store holds the waypoint once.
    loop.AppendWaypoint(zgb::RouteWaypoint_t{Wpt(L"A"), {}}, {});
    store.InsertWaypoint(Wpt(L"B"), At(2, 2));
    zgb::Route_t back;
    back.AppendWaypoint(zgb::RouteWaypoint_t{Wpt(L"B"), {}}, {});
    zgb::RouteId_t backKey{zgb::KeyName_t{L"Back"}};
    store.InsertRoute(backKey, back);
    zgb::RouteId_t loopKey{zgb::KeyName_t{L"Loop"}};
    store.InsertRoute(loopKey, loop);

    // The position is taken from the stored waypoint, in semicircles, so the expected bytes do not
    // depend on how degrees are rounded. Only the first letter of the name is used, which limits
    // this helper to names of one ASCII letter.
    const auto point = [&](const wchar_t* name) {
        const zgb::Waypoint_t& stored = store.GetWaypoints().find(Wpt(name))->second;
        const std::string text{static_cast<char>(name[0])};
        return testing::RoutePointRecord({.latitude = stored.position.GetLatitude(),
                                          .longitude = stored.position.GetLongitude(),
                                          .name = text,
                                          .identifier = text,
                                          .detailWord1 = stored.subclassWord1});
    };
    // In key order, each route record followed by its points.
    const Bytes_t expected = testing::MakeFile(
        Kind_t::Routes, ItemList_t{{Item_t{testing::RouteRecord("Back"), {point(L"B")}},
                                    Item_t{testing::RouteRecord("Loop"), {point(L"A"), point(L"A")}}}});
    EXPECT_TRUE(SameBytes(RecordFile_t{}.Write(store, &FileWriter_t::WriteRoutes), expected));
}

TEST(RecordFile, TheProximityFileTakesEveryKindWithItsDataKindAndClass)
{
    zgb::Database_t store = MakeStore();
    std::vector<testing::Record_t> expected;
    // By key order: P0, P14, P9; a map point keeps its class byte, a kind 14 point is written as a user one.
    for (const zgb::WaypointType_t::Type_t kind : {0, 14, 9}) {
        zgb::Waypoint_t waypoint = At(1, kind);
        waypoint.proximity = 100.0;
        const std::string name = "P" + std::to_string(kind);
        store.InsertWaypoint(Wpt(glo::FromUtf8(name), kind), waypoint);
        expected.push_back(testing::ProximityRecord({.dataKind = static_cast<std::uint8_t>(kind == 9 ? 2 : 0),
                                                     .latitude = waypoint.position.GetLatitude(),
                                                     .longitude = waypoint.position.GetLongitude(),
                                                     .name = name,
                                                     .identifier = name,
                                                     .waypointClass = static_cast<std::uint8_t>(kind == 9 ? 2 : 0),
                                                     .proximity = 100.0F}));
    }
    store.InsertWaypoint(Wpt(L"Q"), At(2, 2));
    EXPECT_TRUE(SameBytes(RecordFile_t{}.Write(store, &FileWriter_t::WriteProximityWaypoints),
                          testing::MakeFile(Kind_t::Proximity, WaypointList_t{expected})))
        << "only the waypoints with a proximity distance";
}
TEST(RecordFile, WhatTheFormatCannotHoldStopsTheCallButATextThatTheFileLeavesOutDoesNot)
{
    // Only the range error is turned into a word. Any other exception leaves the lambda and fails
    // the test, so a wrong kind of error is not taken for the expected one.
    const auto failure = [](const zgb::Database_t& store, auto write) -> std::string {
        try {
            RecordFile_t{}.Write(store, write);
            return "none";
        } catch (const glo::OutOfRange_t&) {
            return "range";
        }
    };
    // One character more than 65535, the largest size that the 16 bits of a descriptor can give a
    // text field. Each x is one byte in the code page, so the characters count as bytes.
    const std::wstring huge(65536, L'x');

    zgb::Database_t longTrack = MakeStore();
    zgb::Track_t track;
    // A track record counts its points in 16 bits, so 65536 would be stored as 0 if the writer
    // only cut the number down.
    for (int i = 0; i < 65536; ++i)
        track.AddPoint(zgb::TrackPoint_t{geo::Position_t{i, i}});
    longTrack.InsertTrack(zgb::TrackId_t{zgb::KeyName_t{L"Long"}}, track);
    EXPECT_EQ(failure(longTrack, &FileWriter_t::WriteTracks), "range");

    zgb::Database_t early = MakeStore();
    zgb::Waypoint_t before = At(1, 1);
    // One second before the epoch is -1, which in 32 unsigned bits is 0xFFFFFFFF, the very value
    // for no time. Without a range check the waypoint would silently lose its time instead of
    // failing.
    before.time = ioa::GetUnitEpoch() - glo::TimeSpan_t{double(1)};
    early.InsertWaypoint(Wpt(L"Early"), before);
    EXPECT_EQ(failure(early, &FileWriter_t::WriteWaypoints), "range");

    zgb::Database_t longName = MakeStore();
    longName.InsertWaypoint(Wpt(huge), At(1, 1));
    EXPECT_EQ(failure(longName, &FileWriter_t::WriteWaypoints), "range");

    // The waypoint file carries no street address, so only the proximity file cannot take this one.
    zgb::Database_t longStreet = MakeStore();
    zgb::Waypoint_t street = At(1, 1);
    street.streetAddress = huge;
    // The distance brings this waypoint into the proximity file. Without it the writer would leave
    // the waypoint out and the long address would never be measured.
    street.proximity = 10.0;
    longStreet.InsertWaypoint(Wpt(L"Street"), street);
    EXPECT_EQ(failure(longStreet, &FileWriter_t::WriteWaypoints), "none");
    EXPECT_EQ(failure(longStreet, &FileWriter_t::WriteProximityWaypoints), "range");
}

TEST(RecordFile, TextSizesAreFittedToTheConvertedBytes)
{
    zgb::Database_t store = MakeStore();
    zgb::Waypoint_t waypoint = At(1, 1);
    // Three characters that take nine bytes in UTF-8 but three in code page 1252, so a column
    // measured on any other form of the text would have the wrong width.
    waypoint.comment = L"\u20ac\u20ac\u20ac";
    store.InsertWaypoint(Wpt(L"Euro"), waypoint);
    const RecordFile_t file;
    // The comment's column is three bytes wide, one for each euro sign of code page 1252.
    const Bytes_t expected = testing::MakeFile(
        Kind_t::Waypoints, WaypointList_t{{testing::WaypointRecord({.latitude = waypoint.position.GetLatitude(),
                                                                    .longitude = waypoint.position.GetLongitude(),
                                                                    .name = "Euro",
                                                                    .comment = "\x80\x80\x80"})}});
    EXPECT_TRUE(SameBytes(file.Write(store, &FileWriter_t::WriteWaypoints), expected));
    zgb::Database_t back = MakeStore();
    file.ReadInto(back);
    EXPECT_EQ(back.GetWaypoints().begin()->second.comment, waypoint.comment);
}

TEST(RecordFile, FlagsOnTheFirstAndSixthPointsSplitATrackAndABadLatitudeDropsOnlyItsPoint)
{
    std::vector<testing::Record_t> points = TrackPoints(10);
    // A flag on the first point must not produce an empty track ahead of it. The flag at index 5
    // starts the second track, so points 0 to 4 and 5 to 9 make two tracks of five.
    for (const int i : {0, 5})
        points[i] = testing::TrackpointRecord({.latitude = 1000 * i,
                                               .longitude = 2000 * i,
                                               .time = static_cast<std::uint32_t>(1000 + i),
                                               .newSegment = true});
    const RecordFile_t file;
    file.Put(testing::MakeFile(Kind_t::Tracks, ItemList_t{{Item_t{testing::TrackRecord(""), points}}}));
    zgb::Database_t store = MakeStore();
    file.ReadInto(store);
    ASSERT_EQ(store.GetTracks().size(), 2u);
    for (const auto& [key, track] : store.GetTracks()) {
        EXPECT_EQ(track.pointCount, 5);
        // The record has no name, and both parts still need distinct keys in the store, so the
        // reader makes up names that begin with this word.
        EXPECT_TRUE(key.GetName().GetText().starts_with(L"Track"));
    }

    // An unknown field between the known ones, in the track and in its points, is skipped by its size.
    points = TrackPoints(10);
    // In semicircles 1 << 30 is 90 degrees, so this latitude lies one unit beyond the pole. The
    // neighbouring points are valid and have to stay in the same track.
    points[4] = testing::TrackpointRecord({.latitude = (1 << 30) + 1});
    // Each point gets the extra field, as the records of one table all have the same fields and
    // size. This is done after the bad point has been put in, or that one would lack it.
    for (testing::Record_t& point : points)
        point.insert(point.begin() + 2, testing::Raw(999, {1, 2, 3}));
    testing::Record_t walk = testing::TrackRecord("Walk");
    walk.insert(walk.begin() + 1, testing::Raw(998, {4, 5}));
    file.Put(testing::MakeFile(Kind_t::Tracks, ItemList_t{{Item_t{walk, points}}}));
    zgb::Database_t other = MakeStore();
    file.ReadInto(other);
    ASSERT_EQ(other.GetTracks().size(), 1u);
    EXPECT_EQ(other.GetTracks().begin()->first.GetName().GetText(), L"Walk");
    zgb::Track_t track = other.GetTracks().begin()->second;
    std::vector<std::int32_t> latitudes;
    for (auto point = track.Begin(); point != track.End(); ++point)
        latitudes.push_back(point->latitude);
    // Only 4000, the latitude that index 4 would have had, is missing, so the reader drops the one
    // point and neither ends the track nor loses its place.
    EXPECT_EQ(latitudes, (std::vector<std::int32_t>{0, 1000, 2000, 3000, 5000, 6000, 7000, 8000, 9000}));
}

TEST(RecordFile, ARouteFileThatFailsInItsSecondRouteLeavesNoneOfItsWaypoints)
{
    const auto point = [](const std::string& name) {
        return testing::RoutePointRecord({.name = name, .identifier = name});
    };
    // The second route claims more points than the file holds.
    testing::Record_t second = testing::RouteRecord("Second");
    ItemList_t list{{Item_t{testing::RouteRecord("First"), {point("A"), point("B")}}, Item_t{second, {point("C")}}}};
    Bytes_t bytes = testing::MakeList(Kind_t::Routes, list);
    const std::string name = "Second";
    // The name column is as wide as the longest route name, the six letters of "Second", so the
    // count begins directly behind them. With a longer route name in the list, padding would come
    // between and the check below would stop the test.
    const auto count = std::search(bytes.begin(), bytes.end(), name.begin(), name.end()) + 6;
    // The low byte of the count is raised from 1 to 255 before the file is put together, so the
    // footer's sum includes the change. The reading then fails for the count and not for the
    // checksum.
    ASSERT_EQ(*count, 1);
    *count = 0xFF;
    const RecordFile_t routes;
    routes.Put(testing::MakeFile(Kind_t::Routes, bytes));

    zgb::Database_t store = MakeStore();
    FileReader_t reader{store};
    // Read first through the same reader, so that giving up the route file can be told from
    // emptying the store: Kept has to stay, while A and B go although the first route was
    // complete.
    const RecordFile_t earlier;
    earlier.Put(testing::MakeFile(Kind_t::Waypoints, WaypointList_t{{testing::WaypointRecord({.name = "Kept"})}}));
    earlier.ReadWith(reader);
    EXPECT_THROW(routes.ReadWith(reader), InvalidFileFormat_t);
    ASSERT_EQ(store.GetWaypoints().size(), 1u);
    EXPECT_EQ(store.GetWaypoints().begin()->first, Wpt(L"Kept"));
    EXPECT_TRUE(store.GetRoutes().empty());
}

TEST(RecordFile, CountsAndSizesThatDoNotFitTheFileAreInvalid)
{
    // The count is given apart from the records, of which there are none, so the file can claim
    // records that it does not hold.
    const auto waypoints = [](const testing::Table_t& table, std::uint32_t count) {
        return testing::MakeFile(Kind_t::Waypoints, WaypointList_t{{}, table, count});
    };
    // The table of the points is replaced while the track has none, so the size of a field must be
    // refused from the table itself, before any point is read.
    const auto track = [](const testing::Table_t& pointTable) {
        return testing::MakeFile(Kind_t::Tracks, ItemList_t{{Item_t{testing::TrackRecord("T"), {}}}, {}, pointTable});
    };
    // With no fields a record has size 0, and four billion of them still need 0 bytes, so
    // comparing the total with the file's length is not enough. The opposite case is a single
    // record of 1 + 4 + 4 + 4 = 13 bytes where none follow.
    const struct {
        const char* what;
        Bytes_t bytes;
    } cases[] = {
        {"records of size 0", waypoints({}, 4000000000U)},
        {"more records than bytes", waypoints({{0, 1}, {1, 4}, {2, 4}, {24, 4}}, 1)},
        {"a symbol of one byte", waypoints({{22, 1}}, 0)},
        {"a point count of four bytes", track({{301, 4}})},
        {"a track's point count of four bytes",
         testing::MakeFile(Kind_t::Tracks, ItemList_t{{Item_t{{testing::Text(300, "T"), testing::U32(301, 0)}, {}}}})},
        {"a latitude of two bytes", waypoints({{1, 2}}, 0)},
        {"a route's point offset of two bytes",
         testing::MakeFile(Kind_t::Routes, ItemList_t{{Item_t{{testing::Text(200, "R"), testing::U16(202, 0)}, {}}}})},
    };
    for (const auto& [what, bytes] : cases) {
        const RecordFile_t file;
        file.Put(bytes);
        zgb::Database_t store = MakeStore();
        // These files come from the fixture with their footer in place, so what is refused is the
        // count or the field size. The label tells which case failed.
        EXPECT_THROW(file.ReadInto(store), InvalidFileFormat_t) << what;
    }
}

TEST(RecordFile, ADamagedOneIsRefusedWithWhatAndWhere)
{
    const RecordFile_t file;
    const Bytes_t list = testing::MakeList(Kind_t::Waypoints, WaypointList_t{});
    const Bytes_t good = testing::MakeFile(Kind_t::Waypoints, list);
    const std::size_t footer = good.size() - 10;
    // Changes one byte and leaves the footer's sum as it was. Cases that expect a message about
    // the structure thus also require that the structure is looked at before the checksum.
    const auto changed = [&](std::size_t at, std::uint8_t value) {
        Bytes_t bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // Setting byte 3 to 1 adds 256 to the footer's offset, 77 + 256 = 333, past the 87 bytes.
    // Setting the last descriptor byte from 0 to 0x7F raises the sum from the stored 568 to 695.
    // With no list, the footer's tag 1 stands at offset 15, where a list's tag 2 is expected.
    const struct {
        const char* what;
        Bytes_t bytes;
        std::wstring named;
    } cases[] = {
        {"another header tag", changed(0, 5), L"File header tag at offset 0: found 5, expected 0"},
        {"a footer beyond the end", changed(3, 1), L"Offset 333 lies beyond the end of the record file of 87 bytes"},
        {"a changed byte", changed(footer - 1, 0x7F),
         L"Checksum in the footer at offset 77: found " + std::to_wstring(testing::Sum(good, footer)) +
             L", while the bytes before it sum to " + std::to_wstring(testing::Sum(changed(footer - 1, 0x7F), footer))},
        {"a later version", testing::MakeFile(Kind_t::Waypoints, list, 200), L"Format version 200"},
        {"no list", testing::MakeFile(Kind_t::Waypoints, Bytes_t{}),
         L"List header tag at offset 15: found 1, expected 2"},
        {"a point count of four bytes",
         testing::MakeFile(Kind_t::Tracks,
                           ItemList_t{{Item_t{testing::TrackRecord("T"), {}}}, {}, testing::Table_t{{301, 4}}}),
         L": size 4, expected 2"},
    };
    for (const auto& test : cases) {
        file.Put(test.bytes);
        zgb::Database_t store = MakeStore();
        // Stays empty when the reading succeeds, and then the search below finds nothing, so a
        // damaged file that is accepted fails the test without a check of its own.
        std::wstring message;
        try {
            file.ReadInto(store);
        } catch (const glo::Exception_t& failure) {
            message = failure.GetMessage();
        }
        // Looks for a part of the message only, so the text around it may change, but the wording
        // and the numbers given in the cases are fixed by this test.
        EXPECT_NE(message.find(test.named), std::wstring::npos) << test.what << ": " << glo::ToUtf8(message);
    }
}

} // namespace
} // namespace adm
