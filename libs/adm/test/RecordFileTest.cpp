#include "adm/Exception.h"
#include "adm/FileReader.h"
#include "adm/FileWriter.h"
#include "adm/Format.h"
#include "adm/impl/Bytes.h"
#include "fil/File.h"
#include "fil/FileError.h"
#include "glo/Encoding.h"
#include "glo/TimeSpan.h"
#include "ioa/UnitTime.h"
#include "support/Sandbox.h"
#include "thr/Progress.h"
#include "win/Path.h"
#include "zgb/Database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace adm {
namespace {

using impl::ByteWriter_t;

zgb::Database_t MakeStore()
{
    return zgb::Database_t{zgb::KeyName_t{L"WPT"}, 30};
}

zgb::Waypoint_t At(double latitude, double longitude)
{
    zgb::Waypoint_t waypoint;
    waypoint.position.SetLatitudeDegrees(latitude);
    waypoint.position.SetLongitudeDegrees(longitude);
    return waypoint;
}

zgb::WaypointId_t Wpt(const std::wstring& name, zgb::WaypointType_t::Type_t kind = 0)
{
    return zgb::WaypointId_t{zgb::KeyName_t{name}, kind};
}

/// A record file on disk, written by the test's own bytes or by the writer.
class RecordFile_t {
public:
    RecordFile_t() : path_(win::FromSystemPath((support::MakeFolder() / "records.bin").native())) {}

    const std::wstring& GetPath() const { return path_; }

    void Put(const std::vector<std::uint8_t>& bytes) const
    {
        support::WriteFile(win::ToSystemPath(path_), std::string{bytes.begin(), bytes.end()});
    }
    std::vector<std::uint8_t> Get() const
    {
        const std::string text = support::ReadFile(win::ToSystemPath(path_));
        return {text.begin(), text.end()};
    }

    template <class Write>
    std::vector<std::uint8_t> Write(const zgb::Database_t& store, Write write) const
    {
        fil::File_t file{path_, fil::File_t::Mode_t::WriteUpdate};
        thr::Progress_t progress;
        FileWriter_t writer{store};
        (writer.*write)(file, progress);
        file.Close();
        return Get();
    }

    void ReadInto(zgb::Database_t& store) const
    {
        FileReader_t reader{store};
        ReadWith(reader);
    }
    void ReadWith(FileReader_t& reader) const
    {
        fil::File_t file{path_};
        thr::Progress_t progress;
        reader.Read(file, progress);
    }

private:
    std::wstring path_;
};

/// Header, list and footer around list bytes that start at offset 15.
std::vector<std::uint8_t> MakeFile(FileKind_t kind, const std::vector<std::uint8_t>& list,
                                   std::uint32_t version = FormatVersion)
{
    ByteWriter_t out;
    out.U16(FileHeaderTag);
    out.U32(static_cast<std::uint32_t>(FileHeaderSize + list.size()));
    out.U8(static_cast<std::uint8_t>(kind));
    out.U32(FileHeaderSize);
    out.U32(version);
    out.Bytes(list);
    const std::uint32_t sum = impl::ByteSum(out.GetBytes());
    out.U16(FooterTag);
    out.U32(FooterSize);
    out.U32(sum);
    return out.GetBytes();
}

/// A track list of one track and its points, by the built-in tables but for the points' own table.
std::vector<std::uint8_t>
MakeTrackList(const std::string& name, const std::vector<Trackpoint_t>& points,
              const DescriptorTable_t& pointTable = GetDescriptorTable(TableKey_t::TrackPoints))
{
    DescriptorTable_t trackTable = GetDescriptorTable(TableKey_t::Tracks);
    trackTable[0].size = static_cast<std::uint16_t>(name.size());
    const std::uint32_t start = FileHeaderSize;
    const std::uint32_t tables = DescriptorSize * static_cast<std::uint32_t>(trackTable.size() + pointTable.size());
    const std::uint32_t first = start + ItemListHeaderSize + tables;
    ByteWriter_t out;
    out.U16(ListHeaderTag);
    out.U32(0);
    out.U32(start + ItemListHeaderSize);
    out.U32(static_cast<std::uint32_t>(trackTable.size()));
    out.U32(start + ItemListHeaderSize + DescriptorSize * static_cast<std::uint32_t>(trackTable.size()));
    out.U32(static_cast<std::uint32_t>(pointTable.size()));
    out.U32(first);
    out.U32(1);
    for (const auto& table : {trackTable, pointTable}) {
        for (const Descriptor_t& descriptor : table) {
            out.U16(descriptor.id);
            out.U16(descriptor.size);
        }
    }
    out.Text(name, static_cast<std::uint16_t>(name.size()));
    out.U16(static_cast<std::uint16_t>(points.size()));
    out.U8(1);
    out.U8(3);
    out.U32(first + GetRecordSize(trackTable));
    for (const Trackpoint_t& point : points) {
        for (const Descriptor_t& descriptor : pointTable) {
            switch (descriptor.id) {
            case field::PointLatitude:
                out.U32(static_cast<std::uint32_t>(point.latitude));
                break;
            case field::PointLongitude:
                out.U32(static_cast<std::uint32_t>(point.longitude));
                break;
            case field::PointTime:
                out.U32(point.time);
                break;
            case field::PointDepth:
                out.F32(point.depth);
                break;
            case field::PointNewSegment:
                out.U8(point.newSegment ? 1 : 0);
                break;
            case field::PointTemperature:
                out.F32(point.temperature);
                break;
            default:
                out.Bytes(std::vector<std::uint8_t>(descriptor.size, 0xAB));
            }
        }
    }
    return out.GetBytes();
}

/// The descriptor table of a written list.
DescriptorTable_t TableAt(impl::ByteReader_t& in, std::uint32_t offset, std::uint32_t count)
{
    in.Seek(offset);
    DescriptorTable_t table;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint16_t id = in.U16();
        table.push_back({id, in.U16()});
    }
    return table;
}

/// The fields of the record at the reader's position, each as its bytes.
std::map<std::uint16_t, std::vector<std::uint8_t>> RecordAt(impl::ByteReader_t& in, const DescriptorTable_t& table)
{
    std::map<std::uint16_t, std::vector<std::uint8_t>> fields;
    for (const Descriptor_t& descriptor : table) {
        const auto bytes = in.Take(descriptor.size);
        fields[descriptor.id].assign(bytes.begin(), bytes.end());
    }
    return fields;
}

std::uint32_t U32Of(const std::vector<std::uint8_t>& bytes)
{
    return impl::ByteReader_t{bytes}.U32();
}

std::vector<Trackpoint_t> MakePoints(int count)
{
    std::vector<Trackpoint_t> points(count);
    for (int i = 0; i < count; ++i) {
        points[i].latitude = 1000 * i;
        points[i].longitude = 2000 * i;
        points[i].time = 1000 + i;
    }
    return points;
}

TEST(RecordFile, AnEmptyWaypointFileIsTheEightySevenBytesOfTheFormat)
{
    const std::vector<std::uint8_t> expected{
        0x00, 0x00, 0x4d, 0x00, 0x00, 0x00, 0x00, 0x0f, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00, // header
        0x02, 0x00, 0x3e, 0x00, 0x00, 0x00, 0x25, 0x00, 0x00, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x4d,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // list header
        0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x04, 0x00, 0x02, 0x00, 0x04, 0x00, 0x14, 0x00, 0x00,
        0x00, 0x15, 0x00, 0x00, 0x00, 0x16, 0x00, 0x02, 0x00, 0x17, 0x00, 0x01, 0x00, 0x18, 0x00,
        0x04, 0x00, 0x19, 0x00, 0x04, 0x00, 0x1a, 0x00, 0x04, 0x00, // descriptors
        0x01, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x38, 0x02, 0x00, 0x00, // footer, checksum 568
    };
    zgb::Database_t store = MakeStore();
    // A map point goes to the proximity file alone, never to the file of user waypoints.
    store.InsertWaypoint(Wpt(L"Exit 4", 9), At(1, 2));
    const RecordFile_t file;
    EXPECT_EQ(file.Write(store, &FileWriter_t::WriteWaypoints), expected);
}

TEST(RecordFile, VersionsBelowTwoHundredReadAndLaterOnesAreRefused)
{
    const RecordFile_t file;
    zgb::Database_t empty = MakeStore();
    std::vector<std::uint8_t> bytes = file.Write(empty, &FileWriter_t::WriteWaypoints);
    const std::vector<std::uint8_t> list(bytes.begin() + FileHeaderSize, bytes.end() - FooterSize);
    for (const std::uint32_t version : {0U, 100U, 199U}) {
        file.Put(MakeFile(FileKind_t::Waypoints, list, version));
        zgb::Database_t store = MakeStore();
        EXPECT_NO_THROW(file.ReadInto(store)) << version;
    }
    file.Put(MakeFile(FileKind_t::Waypoints, list, 200));
    zgb::Database_t store = MakeStore();
    EXPECT_THROW(file.ReadInto(store), VersionMismatch_t);
}

TEST(RecordFile, TheChecksumCoversEveryByteBeforeTheFooterButNotTheirOrder)
{
    zgb::Database_t store = MakeStore();
    store.InsertWaypoint(Wpt(L"Home"), At(50, 8));
    const RecordFile_t file;
    const std::vector<std::uint8_t> good = file.Write(store, &FileWriter_t::WriteWaypoints);

    std::vector<std::uint8_t> changed = good;
    ++changed[changed.size() - FooterSize - 1];
    file.Put(changed);
    zgb::Database_t a = MakeStore();
    EXPECT_THROW(file.ReadInto(a), InvalidFileFormat_t);
    EXPECT_TRUE(a.GetWaypoints().empty());

    // The two bytes of the name's record size swapped with its neighbours leave the sum as it was.
    std::vector<std::uint8_t> swapped = good;
    std::swap(swapped[good.size() - FooterSize - 1], swapped[good.size() - FooterSize - 2]);
    swapped.push_back(0x55);
    file.Put(swapped);
    zgb::Database_t b = MakeStore();
    EXPECT_NO_THROW(file.ReadInto(b));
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
    for (const auto write : {&FileWriter_t::WriteProximityWaypoints, &FileWriter_t::WriteWaypoints,
                             &FileWriter_t::WriteRoutes, &FileWriter_t::WriteTracks}) {
        const RecordFile_t file;
        const std::vector<std::uint8_t> bytes = file.Write(store, write);
        EXPECT_EQ(file.Write(store, write), bytes) << "the same store gives the same bytes";
        file.ReadWith(reader);
    }

    ASSERT_EQ(back.GetWaypoints().size(), 4u);
    const zgb::Waypoint_t& readHome = back.GetWaypoints().find(Wpt(L"Home"))->second;
    EXPECT_EQ(readHome.comment, home.comment);
    EXPECT_EQ(readHome.position, home.position);
    EXPECT_EQ(readHome.depth, home.depth);
    EXPECT_EQ(readHome.temperature, home.temperature);
    EXPECT_EQ(readHome.time, home.time);
    EXPECT_EQ(readHome.displayMode, home.displayMode);
    EXPECT_EQ(back.GetWaypoints().find(Wpt(L"Bell"))->second.proximity, bell.proximity);
    // A photo waypoint goes to a unit as a user waypoint.
    EXPECT_EQ(back.GetWaypoints().find(Wpt(L"Photo"))->first.GetType(), zgb::WaypointType_t::User);

    ASSERT_EQ(back.GetRoutes().size(), 1u);
    const zgb::Route_t& readRoute = back.GetRoutes().begin()->second;
    EXPECT_EQ(back.GetRoutes().begin()->first.GetName().GetText(), L"To the tower");
    EXPECT_EQ(readRoute.GetWaypointKeys(), (std::vector{Wpt(L"Home"), Wpt(L"Tower")}));
    EXPECT_FALSE(readRoute.GetSegments().front().waypoint.path.shape.empty());

    ASSERT_EQ(back.GetTracks().size(), 1u);
    zgb::Track_t readTrack = back.GetTracks().begin()->second;
    EXPECT_EQ(readTrack.color, zgb::Color_t::Red);
    std::vector<zgb::TrackPoint_t> points;
    for (auto point = readTrack.Begin(); point != readTrack.End(); ++point)
        points.push_back(*point);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[2].depth, 4.0);
    EXPECT_EQ(points[2].temperature, 12.0);
    EXPECT_FALSE(points[2].altitude);
    EXPECT_EQ(points[1].time, ioa::GetUnitEpoch() + glo::TimeSpan_t{double(60)});
}

TEST(RecordFile, RoutePointsCarryNoDetailBytesAndFollowTheirRouteRecord)
{
    zgb::Database_t store = MakeStore();
    zgb::Waypoint_t a = At(1, 1);
    a.subclassWord1 = 7;
    a.subclassTail = {1, 2, 3, 4, 5, 6, 7, 8};
    store.InsertWaypoint(Wpt(L"A"), a);
    zgb::Route_t loop;
    loop.AppendWaypoint(zgb::RouteWaypoint_t{Wpt(L"A"), {}}, {});
    loop.AppendWaypoint(zgb::RouteWaypoint_t{Wpt(L"A"), {}}, {});
    store.InsertWaypoint(Wpt(L"B"), At(2, 2));
    zgb::Route_t back;
    back.AppendWaypoint(zgb::RouteWaypoint_t{Wpt(L"B"), {}}, {});
    zgb::RouteId_t backKey{zgb::KeyName_t{L"Back"}};
    store.InsertRoute(backKey, back);
    zgb::RouteId_t loopKey{zgb::KeyName_t{L"Loop"}};
    store.InsertRoute(loopKey, loop);
    const RecordFile_t file;
    const std::vector<std::uint8_t> bytes = file.Write(store, &FileWriter_t::WriteRoutes);

    impl::ByteReader_t in{bytes};
    in.Seek(2);
    const std::uint32_t footer = in.U32();
    in.Seek(FileHeaderSize);
    EXPECT_EQ(in.U16(), ListHeaderTag);
    EXPECT_EQ(in.U32(), footer - FileHeaderSize) << "the list runs up to the footer";
    const std::uint32_t routeTableAt = in.U32();
    const std::uint32_t routeFields = in.U32();
    const std::uint32_t pointTableAt = in.U32();
    const std::uint32_t pointFields = in.U32();
    const std::uint32_t first = in.U32();
    EXPECT_EQ(in.U32(), 2u);
    const DescriptorTable_t routeTable = TableAt(in, routeTableAt, routeFields);
    const DescriptorTable_t pointTable = TableAt(in, pointTableAt, pointFields);
    EXPECT_EQ(in.GetPosition(), first);

    auto one = RecordAt(in, routeTable);
    EXPECT_EQ(U32Of(one[field::RoutePointCount]), 1u);
    EXPECT_EQ(U32Of(one[field::RoutePointOffset]), in.GetPosition());
    EXPECT_EQ(RecordAt(in, pointTable)[field::DetailBytes], std::vector<std::uint8_t>(8, 0xFF));
    auto route = RecordAt(in, routeTable);
    EXPECT_EQ(U32Of(route[field::RoutePointCount]), 2u);
    EXPECT_EQ(U32Of(route[field::RoutePointOffset]), in.GetPosition());
    for (int i = 0; i < 2; ++i) {
        auto point = RecordAt(in, pointTable);
        EXPECT_EQ(point[field::DetailBytes], std::vector<std::uint8_t>(8, 0xFF)) << i;
        EXPECT_EQ(U32Of(point[field::DetailWord1]), 7u) << i;
    }
    EXPECT_EQ(in.GetPosition(), footer);
}

TEST(RecordFile, TheProximityFileTakesEveryKindWithItsDataKindAndClass)
{
    zgb::Database_t store = MakeStore();
    for (const zgb::WaypointType_t::Type_t kind : {0, 9, 14}) {
        zgb::Waypoint_t waypoint = At(1, kind);
        waypoint.proximity = 100.0;
        store.InsertWaypoint(Wpt(L"P" + std::to_wstring(kind), kind), waypoint);
    }
    store.InsertWaypoint(Wpt(L"Q"), At(2, 2));
    const RecordFile_t file;
    const std::vector<std::uint8_t> bytes = file.Write(store, &FileWriter_t::WriteProximityWaypoints);
    impl::ByteReader_t in{bytes};
    in.Seek(FileHeaderSize + 6);
    const std::uint32_t tableAt = in.U32();
    const std::uint32_t fields = in.U32();
    const std::uint32_t first = in.U32();
    ASSERT_EQ(in.U32(), 3u) << "only the waypoints with a proximity distance";
    const DescriptorTable_t table = TableAt(in, tableAt, fields);
    in.Seek(first);
    // By key order: P0, P14, P9; a map point keeps its class byte, a photo point is written as a user one.
    const std::pair<std::uint8_t, std::uint8_t> expected[] = {{0, 0}, {0, 0}, {2, 2}};
    for (const auto& [dataKind, waypointClass] : expected) {
        auto record = RecordAt(in, table);
        EXPECT_EQ(record[field::DataKind], std::vector<std::uint8_t>{dataKind});
        EXPECT_EQ(record[field::Class], std::vector<std::uint8_t>{waypointClass});
    }
}

TEST(RecordFile, WhatTheFormatCannotHoldStopsTheCallButATextThatTheFileLeavesOutDoesNot)
{
    const auto failure = [](const zgb::Database_t& store, auto write) -> std::string {
        try {
            RecordFile_t{}.Write(store, write);
            return "none";
        } catch (const glo::OutOfRange_t&) {
            return "range";
        }
    };
    const std::wstring huge(65536, L'x');

    zgb::Database_t longTrack = MakeStore();
    zgb::Track_t track;
    for (int i = 0; i < 65536; ++i)
        track.AddPoint(zgb::TrackPoint_t{geo::Position_t{i, i}});
    longTrack.InsertTrack(zgb::TrackId_t{zgb::KeyName_t{L"Long"}}, track);
    EXPECT_EQ(failure(longTrack, &FileWriter_t::WriteTracks), "range");

    zgb::Database_t early = MakeStore();
    zgb::Waypoint_t before = At(1, 1);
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
    street.proximity = 10.0;
    longStreet.InsertWaypoint(Wpt(L"Street"), street);
    EXPECT_EQ(failure(longStreet, &FileWriter_t::WriteWaypoints), "none");
    EXPECT_EQ(failure(longStreet, &FileWriter_t::WriteProximityWaypoints), "range");
}

TEST(RecordFile, TextSizesAreFittedToTheConvertedBytes)
{
    zgb::Database_t store = MakeStore();
    zgb::Waypoint_t waypoint = At(1, 1);
    waypoint.comment = L"\u20ac\u20ac\u20ac";
    store.InsertWaypoint(Wpt(L"Euro"), waypoint);
    const RecordFile_t file;
    const std::vector<std::uint8_t> bytes = file.Write(store, &FileWriter_t::WriteWaypoints);
    // The comment's descriptor (id 21) says three bytes, one for each euro sign of code page 1252.
    const std::size_t descriptors = FileHeaderSize + WaypointListHeaderSize;
    EXPECT_EQ(bytes[descriptors + 4 * 4], 21);
    EXPECT_EQ(bytes[descriptors + 4 * 4 + 2], 3);
    zgb::Database_t back = MakeStore();
    file.ReadInto(back);
    EXPECT_EQ(back.GetWaypoints().begin()->second.comment, waypoint.comment);
}

TEST(RecordFile, FlagsOnTheFirstAndSixthPointsSplitATrackAndABadLatitudeDropsOnlyItsPoint)
{
    std::vector<Trackpoint_t> points = MakePoints(10);
    points[0].newSegment = true;
    points[5].newSegment = true;
    const RecordFile_t file;
    file.Put(MakeFile(FileKind_t::Tracks, MakeTrackList("", points)));
    zgb::Database_t store = MakeStore();
    file.ReadInto(store);
    ASSERT_EQ(store.GetTracks().size(), 2u);
    for (const auto& [key, track] : store.GetTracks()) {
        EXPECT_EQ(track.pointCount, 5);
        EXPECT_TRUE(key.GetName().GetText().starts_with(L"Track"));
    }

    points = MakePoints(10);
    points[4].latitude = (1 << 30) + 1;
    // An unknown field between the known ones is skipped by its size.
    DescriptorTable_t table = GetDescriptorTable(TableKey_t::TrackPoints);
    table.insert(table.begin() + 2, Descriptor_t{999, 3});
    file.Put(MakeFile(FileKind_t::Tracks, MakeTrackList("Walk", points, table)));
    zgb::Database_t other = MakeStore();
    file.ReadInto(other);
    ASSERT_EQ(other.GetTracks().size(), 1u);
    zgb::Track_t track = other.GetTracks().begin()->second;
    std::vector<std::int32_t> latitudes;
    for (auto point = track.Begin(); point != track.End(); ++point)
        latitudes.push_back(point->latitude);
    EXPECT_EQ(latitudes, (std::vector<std::int32_t>{0, 1000, 2000, 3000, 5000, 6000, 7000, 8000, 9000}));
}

TEST(RecordFile, ARouteFileThatFailsInItsSecondRouteLeavesNoneOfItsWaypoints)
{
    zgb::Database_t source = MakeStore();
    source.InsertWaypoint(Wpt(L"A"), At(1, 1));
    source.InsertWaypoint(Wpt(L"B"), At(2, 2));
    source.InsertWaypoint(Wpt(L"C"), At(3, 3));
    for (const auto& [name, points] : {std::pair{L"First", std::vector{L"A", L"B"}}, {L"Second", {L"C"}}}) {
        zgb::Route_t route;
        for (const wchar_t* point : points)
            route.AppendWaypoint(zgb::RouteWaypoint_t{Wpt(point), {}}, {});
        zgb::RouteId_t key{zgb::KeyName_t{name}};
        source.InsertRoute(key, route);
    }
    const RecordFile_t routes;
    std::vector<std::uint8_t> bytes = routes.Write(source, &FileWriter_t::WriteRoutes);

    // The second route claims more points than the file holds; its count follows its name.
    const std::string second = "Second";
    const auto name = std::search(bytes.begin(), bytes.end(), second.begin(), second.end());
    ASSERT_NE(name, bytes.end());
    const auto count = name + static_cast<std::ptrdiff_t>(second.size());
    ASSERT_EQ(*count, 1);
    *count = 0xFF;
    std::vector<std::uint8_t> list(bytes.begin() + FileHeaderSize, bytes.end() - FooterSize);
    routes.Put(MakeFile(FileKind_t::Routes, list));

    zgb::Database_t store = MakeStore();
    FileReader_t reader{store};
    const RecordFile_t earlier;
    zgb::Database_t kept = MakeStore();
    kept.InsertWaypoint(Wpt(L"Kept"), At(5, 5));
    earlier.Write(kept, &FileWriter_t::WriteWaypoints);
    earlier.ReadWith(reader);
    EXPECT_THROW(routes.ReadWith(reader), InvalidFileFormat_t);
    ASSERT_EQ(store.GetWaypoints().size(), 1u);
    EXPECT_EQ(store.GetWaypoints().begin()->first, Wpt(L"Kept"));
    EXPECT_TRUE(store.GetRoutes().empty());
}

TEST(RecordFile, CountsAndSizesThatDoNotFitTheFileAreInvalid)
{
    const auto waypointList = [](const DescriptorTable_t& table, std::uint32_t count) {
        ByteWriter_t out;
        const auto tableSize = DescriptorSize * static_cast<std::uint32_t>(table.size());
        out.U16(ListHeaderTag);
        out.U32(0);
        out.U32(FileHeaderSize + WaypointListHeaderSize);
        out.U32(static_cast<std::uint32_t>(table.size()));
        out.U32(FileHeaderSize + WaypointListHeaderSize + tableSize);
        out.U32(count);
        for (const Descriptor_t& descriptor : table) {
            out.U16(descriptor.id);
            out.U16(descriptor.size);
        }
        return out.GetBytes();
    };
    const struct {
        const char* what;
        FileKind_t kind;
        std::vector<std::uint8_t> list;
    } cases[] = {
        {"records of size 0", FileKind_t::Waypoints, waypointList({}, 4000000000U)},
        {"more records than bytes", FileKind_t::Waypoints, waypointList(GetDescriptorTable(TableKey_t::Waypoints), 1)},
        {"a symbol of one byte", FileKind_t::Waypoints, waypointList({{field::Symbol, 1}}, 0)},
        {"a point count of four bytes", FileKind_t::Tracks, MakeTrackList("T", {}, {{field::TrackPointCount, 4}})},
    };
    for (const auto& [what, kind, list] : cases) {
        const RecordFile_t file;
        file.Put(MakeFile(kind, list));
        zgb::Database_t store = MakeStore();
        EXPECT_THROW(file.ReadInto(store), InvalidFileFormat_t) << what;
    }
}

TEST(RecordFile, ADamagedOneIsRefusedWithWhatAndWhere)
{
    const RecordFile_t file;
    zgb::Database_t empty = MakeStore();
    const std::vector<std::uint8_t> good = file.Write(empty, &FileWriter_t::WriteWaypoints);
    const std::vector<std::uint8_t> list(good.begin() + FileHeaderSize, good.end() - FooterSize);
    const auto changed = [&](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    const auto sumBefore = [](const std::vector<std::uint8_t>& bytes) {
        return impl::ByteSum(std::span{bytes}.first(bytes.size() - FooterSize));
    };
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::wstring named;
    } cases[] = {
        {"another header tag", changed(0, 5), L"File header tag at offset 0: found 5, expected 0"},
        {"a footer beyond the end", changed(3, 1), L"Offset 333 lies beyond the end of the record file of 87 bytes"},
        {"a changed byte", changed(good.size() - FooterSize - 1, 0x7F),
         L"Checksum in the footer at offset 77: found " + std::to_wstring(sumBefore(good)) +
             L", while the bytes before it sum to " +
             std::to_wstring(sumBefore(changed(good.size() - FooterSize - 1, 0x7F)))},
        {"a later version", MakeFile(FileKind_t::Waypoints, list, 200), L"Format version 200"},
        {"no list", MakeFile(FileKind_t::Waypoints, {}), L"List header tag at offset 15: found 1, expected 2"},
        {"a point count of four bytes",
         MakeFile(FileKind_t::Tracks, MakeTrackList("T", {}, {{field::TrackPointCount, 4}})), L": size 4, expected 2"},
    };
    for (const auto& test : cases) {
        file.Put(test.bytes);
        zgb::Database_t store = MakeStore();
        std::wstring message;
        try {
            file.ReadInto(store);
        } catch (const glo::Exception_t& failure) {
            message = failure.GetMessage();
        }
        EXPECT_NE(message.find(test.named), std::wstring::npos) << test.what << ": " << glo::ToUtf8(message);
    }
}

} // namespace
} // namespace adm
