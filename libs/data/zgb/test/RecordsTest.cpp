/*
 * Checks the present records and the store around them: overlays, waypoints, tracks, routes,
 * vehicles and tiles, together with the files on disk that they refer to. Many tests create real
 * files below the application data folder, let a record or the store act on them, and look at what
 * is left. Where the store erases something, an undo journal decides when the files go, so such
 * tests end the journal's scope before they look. Others read records from bytes made in memory or
 * check the geometry of boxes and curves at their limits.
 */
#include "gdi/DibSection.h"
#include "gdi/Exception.h"
#include "geo/Semicircles.h"
#include "glo/bin/stringstream.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"
#include "journal/Journal.h"
#include "support/Sandbox.h"
#include "zgb/Actions.h"
#include "zgb/Database.h"
#include "zgb/Folders.h"
#include "zgb/Route.h"
#include "zgb/Vehicle.h"
#include "zgb/ZjxOverlay.h"
#include "zgb/impl/oldversions/Records100to143.h"
#include "zgb/test/StoreBytes.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <limits>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace zgb {
namespace {

// Makes a small file, with its folders first, since an output stream creates none. The stream is a
// temporary, so the file is closed and its bytes are written before the function returns.
void Touch(const std::wstring& path, std::string_view bytes = "data")
{
    win::CreateParentDirectories(path);
    std::ofstream{win::ToSystemPathForWriting(path), std::ios::binary} << bytes;
}

TEST(FoldersTest, NamesFromFilesStayBelowTheirFolder)
{
    const std::wstring folder = GetApplicationDataFolder() + L"Side/";
    win::CreateDirectories(folder);
    EXPECT_TRUE(ConfineName(folder, L"thumb-1"));
    // A backslash separates folders just as a slash does, which the refused names below rely on
    // too.
    EXPECT_TRUE(ConfineName(folder, L"a\\b"));
    // Refused are names that climb out, an absolute path, the empty name and the folder itself.
    // The last name enters a folder first, but its two steps up still end outside.
    for (const wchar_t* name : {L"../x", L"..\\..\\x", L"/etc/passwd", L"", L".", L"a/../../x"})
        EXPECT_FALSE(ConfineName(folder, name)) << glo::ToUtf8(name);
    EXPECT_TRUE(IsBelowApplicationData(GetApplicationDataFolder() + L"ZjxFiles/a.zjx"));
    EXPECT_FALSE(IsBelowApplicationData(L"/tmp/a.zjx"));

    // The accounts' databases and backups share the application data folder but are none of the store's.
    const std::wstring& data = GetApplicationDataFolder();
    win::CreateDirectories(data + L"UserData/guid/");
    // The check has to see through another case, backslashes, a detour through a sibling folder
    // and a leading dot; the bare folder name is refused as well.
    for (const wchar_t* name : {L"UserData/guid/History.db", L"userdata\\guid\\History.db", L"UserData",
                                L"Tiles/../UserData/x", L"./Backups/x.zip"})
        EXPECT_FALSE(ConfineName(data, name)) << glo::ToUtf8(name);
    EXPECT_FALSE(IsBelowApplicationData(data + L"UserData/guid/History.db"));
    // Whole folder names are compared: this one merely begins with the same letters as the refused
    // folder.
    EXPECT_TRUE(ConfineName(data, L"UserDataTiles/a.png"));
    EXPECT_TRUE(ConfineName(folder, L"UserData/a.png")) << "a side folder is the store's own";
}

// An overlay one degree high and wide: the box takes north, south, east, west. The image path is
// relative to the application data folder, for which SetImage is given true; the tests that use a
// full path give false.
KmlGroundOverlay_t GroundOverlay(const std::wstring& image)
{
    KmlGroundOverlay_t overlay{L"Lake", {}, {}, {}, {}, {},
                               {},      {}, {}, {}, {}, KmlLatLonBox_t{10.0, 9.0, 5.0, 4.0, {}}};
    overlay.SetImage(image, true, false);
    return overlay;
}

TEST(KmlOverlayStoreTest, SharedGroundOverlaysStayUntilTheirLastOverlayGoes)
{
    Database_t store{KeyName_t{L""}, 32};
    const std::wstring shared = L"KmlOverlays/Lake/shared.png";
    const std::wstring own = L"KmlOverlays/Lake/own.png";
    Touch(GetApplicationDataFolder() + shared);
    Touch(GetApplicationDataFolder() + own);
    const KmlGroundOverlayId_t sharedId{"shared"};
    const KmlGroundOverlayId_t ownId{"own"};
    KmlOverlayData_t first{{{sharedId, GroundOverlay(shared)}, {ownId, GroundOverlay(own)}}, {}, L"Lake"};
    KmlOverlayData_t second{{{sharedId, GroundOverlay(shared)}}, {}, L"Lake 2"};
    const KmlOverlayDataId_t firstKey{KeyName_t{L"Lake"}};
    const KmlOverlayDataId_t secondKey{KeyName_t{L"Lake 2"}};
    // The two overlays bring three ground overlays in all, but the shared one has the same id both
    // times, so the map holds two.
    store.AddKmlOverlay(firstKey, first, {{sharedId, GroundOverlay(shared)}, {ownId, GroundOverlay(own)}});
    store.InsertKmlOverlay(secondKey, second, {{sharedId, GroundOverlay(shared)}});
    EXPECT_TRUE(first.time.IsPresent()) << "stamped";
    EXPECT_EQ(store.GetGroundOverlayMap().size(), 2u);

    {
        // The block sets the journal's lifetime: while it lives the erase can be undone, and its
        // end is what lets the unused image go.
        journal::UndoJournal_t journal{store};
        store.EraseKmlOverlay(firstKey);
        store.EndTransaction();
        // The entry leaves the map at once, while its file waits for the journal.
        EXPECT_EQ(store.GetGroundOverlayMap().size(), 1u);
        EXPECT_EQ(store.FindKmlOverlaysUsingGroundOverlay("shared").size(), 1u);
        EXPECT_TRUE(win::IsFile(GetApplicationDataFolder() + own)) << "the erase can still be undone";
    }
    // The journal is gone without an undo: the image that no overlay uses goes, the shared one stays.
    EXPECT_FALSE(win::IsFile(GetApplicationDataFolder() + own));
    EXPECT_TRUE(win::IsFile(GetApplicationDataFolder() + shared));
}

TEST(KmlOverlayStoreTest, UndoingAnEraseBringsTheGroundOverlaysBack)
{
    Database_t store{KeyName_t{L""}, 32};
    const KmlGroundOverlayId_t id{"g"};
    KmlOverlayData_t data{{{id, GroundOverlay(L"KmlOverlays/A/g.png")}}, {}, L"A"};
    const KmlOverlayDataId_t key{KeyName_t{L"A"}};
    store.InsertKmlOverlay(key, data, {{id, GroundOverlay(L"KmlOverlays/A/g.png")}});
    // Ends the insert's transaction before the journal starts, so that the rollback takes back the
    // erase and not the insert.
    store.EndTransaction();
    journal::UndoJournal_t journal{store};
    store.EraseKmlOverlay(key);
    EXPECT_TRUE(store.GetGroundOverlayMap().empty());
    journal.Rollback();
    EXPECT_EQ(store.GetKmlOverlays().size(), 1u);
    EXPECT_EQ(store.GetGroundOverlayMap().size(), 1u);
    // The lookup from a ground overlay to its users has to come back too, not just the two maps.
    EXPECT_EQ(store.FindKmlOverlaysUsingGroundOverlay("g").size(), 1u);
}

TEST(WaypointTest, AGivenCommentLosesItsTrailingBlanksAndTakesTheMixedCaseOfMapLabels)
{
    // Makes the waypoint while the given locale is the default one, since the constructor takes
    // its cue from there. The former default is put back before returning, or later tests would
    // run under the wrong locale.
    const auto made = [](QLocale::Language language, QLocale::Country country) {
        const QLocale before;
        QLocale::setDefault(QLocale{language, country});
        const Waypoint_t waypoint{geo::Position_t{},
                                  L"  MCDONALD'S iPhone 3RD   ",
                                  {},
                                  DisplayMode_t::SymbolAndName,
                                  DefaultWaypointSymbol,
                                  L"",
                                  L"",
                                  0,
                                  {},
                                  L"",
                                  {},
                                  {}};
        QLocale::setDefault(before);
        return waypoint.comment;
    };
    // Each word keeps its first letter and the rest become small, as a map label shows it.
    EXPECT_EQ(made(QLocale::English, QLocale::UnitedStates), L"  McDonald's iphone 3rd");
    // Under this locale the letters stay as given and just the trailing blanks go. Leading blanks
    // stay under both.
    EXPECT_EQ(made(QLocale::Russian, QLocale::Russia), L"  MCDONALD'S iPhone 3RD");
}

TEST(KmlGroundOverlayTest, DeletingTheImageTakesOnlyTheProgramsOwnCopy)
{
    const std::wstring own = L"KmlOverlays/Lake/own.png";
    const std::wstring user = win::FromFilesystemPath(support::SandboxFolder() / "user.png");
    Touch(GetApplicationDataFolder() + own);
    Touch(user);
    KmlGroundOverlay_t ours;
    ours.SetImage(own, true, false);
    KmlGroundOverlay_t theirs;
    theirs.SetImage(user, false, false);
    // Both calls look alike; what differs is how each image was set.
    ours.DeleteImage();
    theirs.DeleteImage();
    EXPECT_FALSE(win::IsFile(GetApplicationDataFolder() + own));
    EXPECT_TRUE(win::IsFile(user)) << "an image outside the program's folder is the user's";
    // The overlay forgets the image even though the file stays.
    EXPECT_EQ(theirs.GetImageState(), 0);
}

TEST(WaypointEraseTest, DiscardDeletesOnlyPhotosOfTheProgramsOwnFolder)
{
    const std::wstring ownPhoto = GetGeotaggedPhotosFolder() + L"own.jpg";
    const std::wstring userPhoto = win::FromFilesystemPath(support::SandboxFolder() / "user.jpg");
    Touch(ownPhoto);
    Touch(userPhoto);
    Database_t store{KeyName_t{L""}, 32};
    Waypoint_t own;
    // The folder written in another case is still the program's.
    std::wstring link = ownPhoto;
    // 15 is the length of the folder name being replaced. The link now differs from the path on
    // disk in case alone, and the file must still be recognised and deleted.
    link.replace(link.find(L"GeotaggedPhotos"), 15, L"geotaggedphotos");
    own.AssignLinks({link});
    Waypoint_t user;
    user.AssignLinks({userPhoto});
    store.InsertWaypoint(WaypointId_t{KeyName_t{L"Own"}, 14}, own);
    store.InsertWaypoint(WaypointId_t{KeyName_t{L"User"}, 14}, user);
    store.EndTransaction();
    {
        // The files are looked at after this block, once the journal has gone and the erases can
        // no longer be undone.
        journal::UndoJournal_t journal{store};
        store.EraseWaypoint(WaypointId_t{KeyName_t{L"Own"}, 14});
        store.EraseWaypoint(WaypointId_t{KeyName_t{L"User"}, 14});
        store.EndTransaction();
    }
    EXPECT_FALSE(win::IsFile(ownPhoto));
    EXPECT_TRUE(win::IsFile(userPhoto));
}

TEST(TrackSegmentTest, AMissingSegmentFileLeavesPointsWithPositions)
{
    const std::wstring side = GetApplicationDataFolder() + L"Store/";
    win::CreateDirectories(side + L"TrackSegments/");
    testing::StoreBytes_t file{144};
    // A track whose record holds three positions, 0, 10 and 20 on both axes, and names a segment
    // file "gone" that is not created. The positions can therefore come from the record alone.
    file.Record('T', [&](bin::ostream& out) {
        file.KeyName(out, L"Run");
        out << true << std::uint32_t{2} << std::uint32_t{0};
        testing::StoreBytes_t::Utf8(out, L"Run");
        out << 0.0 << false << false << std::int32_t{30} << std::int32_t{30} << std::int32_t{0} << std::int32_t{0};
        out << false << 0.0 << false;
        out << std::uint32_t{1} << false << std::int32_t{30} << std::int32_t{30} << std::int32_t{0} << std::int32_t{0};
        out << std::uint32_t{3};
        for (std::int32_t i = 0; i < 3; ++i)
            out << i * 10 << i * 10;
        out << std::int32_t{3} << std::string_view{"gone"};
    });
    file.End();
    Database_t store{KeyName_t{L""}, 32};
    testing::ReadStore(store, file.GetBytes(), side);
    // A copy, so that the point added below does not change the store's track.
    Track_t track = store.GetTracks().begin()->second;
    EXPECT_EQ(track.GetSegmentPath(), side + L"TrackSegments/gone");
    int points = 0;
    for (auto point = track.Begin(); point != track.End(); ++point)
        ++points;
    EXPECT_EQ(points, 3);
    // Adding has to work without the segment file as well, and counts on from the three points.
    track.AddPoint(TrackPoint_t{geo::Position_t{40, 40}});
    EXPECT_EQ(track.pointCount, 4);
}

TEST(IndexBoxTest, AProximityFromAFileThatIsNoDistanceLeavesAPoint)
{
    Waypoint_t waypoint;
    waypoint.position = geo::Position_t::FromDegrees(45, 7);
    // NaN is neither below nor above zero, so a test for negative distances alone would let it
    // through.
    for (const double distance : {std::nan(""), -5.0, 0.0}) {
        waypoint.proximity = distance;
        const mat::IndexBox_t box = GetIndexBox(waypoint);
        EXPECT_EQ(box.north, box.south);
        EXPECT_EQ(box.east, box.west);
    }
    // A huge but finite distance has to be limited before it becomes whole coordinates. What box
    // results is left open; it just must not throw.
    waypoint.proximity = 1e308;
    EXPECT_NO_THROW(GetIndexBox(waypoint));
    EXPECT_THROW((KmlLatLonBox_t{1e300, -1.0, 1.0, -1.0, {}}), glo::OutOfRange_t) << "no angle";
}

TEST(RouteTest, EqualityComparesPointsLinksColourAndIdentifier)
{
    Route_t a;
    Route_t b;
    // The text and the kind number differ from here on, and equality passes over both.
    a.text = L"only a";
    a.kindNumber = 3;
    EXPECT_TRUE(a == b);
    RouteWaypoint_t first{WaypointId_t{KeyName_t{L"A"}, 0}, Path_t{}};
    first.firstNumber = 1.0;
    RouteWaypoint_t close = first;
    // The keys are equal although case and number differ, since keys compare by their folded
    // names. The first numbers differ by 0.00005, which equality tolerates.
    close.key = WaypointId_t{KeyName_t{L"a"}, 3};
    close.firstNumber = 1.00005;
    a.AppendWaypoint(first, Path_t{});
    b.AppendWaypoint(close, Path_t{});
    EXPECT_TRUE(a == b);
    b.color = Color_t::Red;
    EXPECT_FALSE(a == b);
}

TEST(RouteTest, PathsGoToThePointBefore)
{
    Route_t route;
    Path_t toB;
    toB.ident = L"to B";
    Path_t toC;
    toC.ident = L"to C";
    // The first point has none before it, so its path is dropped. The next path lands on A, the
    // one after on B, and C, the last point, is left without a link.
    route.AppendWaypoint(RouteWaypoint_t{WaypointId_t{KeyName_t{L"A"}, 0}, Path_t{}}, toB);
    RouteNode_t node;
    node.name = L"B";
    route.AppendPoint(node, toB);
    route.AppendWaypoint(RouteWaypoint_t{WaypointId_t{KeyName_t{L"C"}, 0}, Path_t{}}, toC);
    std::vector<std::wstring> links;
    for (const RoutePointIntf_t& point : route)
        links.push_back(point.GetLink().ident);
    EXPECT_EQ(links, (std::vector<std::wstring>{L"to B", L"to C", L""}));
    // B is a plain point, so it becomes a node in the segment that A starts.
    EXPECT_EQ(route.GetSegments().front().nodes.size(), 1u);
}

TEST(VehicleTest, InterpolatesAlongItsCurveAndFlatBeyondIt)
{
    const Boat_t boat;
    // Below its first point the boat's built-in curve stays at that point's value.
    EXPECT_DOUBLE_EQ(boat.Interpolate(-5), 0.0028);
    Vehicle_t vehicle;
    // Given out of order on purpose: 5 lies halfway between (0, 0) and (10, 100) once the points
    // are sorted, which gives 50.
    vehicle.SetCurve({{10, 100}, {0, 0}});
    EXPECT_DOUBLE_EQ(vehicle.Interpolate(-1), 0);
    EXPECT_DOUBLE_EQ(vehicle.Interpolate(5), 50);
    EXPECT_DOUBLE_EQ(vehicle.Interpolate(12), 100);
    // The two points are a millionth apart, too close to divide by. The lower point's y is the
    // answer, not the 1.5 that lies halfway.
    vehicle.SetCurve({{0, 1}, {0.000001, 2}});
    EXPECT_DOUBLE_EQ(vehicle.Interpolate(0.0000005), 1);
    // A clone of the boat keeps its kind instead of turning into a plain vehicle.
    EXPECT_EQ(boat.Clone()->GetKind(), 'B');

    // An x that is no number lies neither below nor above: such a point is passed over, and such an argument finds
    // no point above it, which gives the last point's y.
    constexpr double NoNumber = std::numeric_limits<double>::quiet_NaN();
    vehicle.SetCurve({{0, 0}, {10, 100}});
    EXPECT_DOUBLE_EQ(vehicle.Interpolate(NoNumber), 100);
    vehicle.SetCurve({{NoNumber, 7}, {0, 0}, {10, 100}});
    EXPECT_DOUBLE_EQ(vehicle.Interpolate(5), 50);
}

TEST(KmlLatLonBoxTest, RotationTurnsTheCornersCounterClockwise)
{
    const KmlLatLonBox_t plain{1.0, -1.0, 1.0, -1.0, {}};
    // Degrees become semicircles truncated toward zero.
    const auto degree = static_cast<std::int32_t>(geo::SemicirclesPerDegree);
    EXPECT_EQ(plain.corners[KmlLatLonBox_t::NorthWest], (geo::Position_t{degree, -degree}));
    // The north-west corner at 1, -1 turns a quarter round the centre and ends in the south-west,
    // at -1, -1. The match is approximate because of rounding.
    const KmlLatLonBox_t turned{1.0, -1.0, 1.0, -1.0, 90.0};
    EXPECT_NEAR(turned.corners[KmlLatLonBox_t::NorthWest].GetLatitudeDegrees(), -1, 0.01);
    EXPECT_NEAR(turned.corners[KmlLatLonBox_t::NorthWest].GetLongitudeDegrees(), -1, 0.01);
    // The meridian of 180 degrees is 2^31 semicircles, which wraps to -180.
    const KmlLatLonBox_t dateLine{1.0, -1.0, 180.0, 170.0, {}};
    EXPECT_EQ(dateLine.corners[KmlLatLonBox_t::NorthEast].GetLongitude(), std::numeric_limits<std::int32_t>::min());
    // The wrapped east edge is now less than the west one; that means a box up to the date line,
    // not an empty one.
    EXPECT_FALSE(dateLine.footprint.IsEmpty());
    // Latitudes do not wrap: a north of 270 or 360 degrees is no place, not 90 south or the equator.
    for (const double north : {270.0, 360.0, 180.0})
        EXPECT_THROW((KmlLatLonBox_t{north, 0.0, 1.0, -1.0, {}}), glo::OutOfRange_t) << north;
    // The south is missing. That is accepted when the box is made and gives an empty footprint;
    // the error comes when a map box is asked for.
    const KmlLatLonBox_t incomplete{1.0, {}, 1.0, -1.0, {}};
    EXPECT_TRUE(incomplete.footprint.IsEmpty());
    KmlGroundOverlay_t overlay;
    overlay.latLonBox = incomplete;
    EXPECT_THROW(overlay.GetMapBox(), glo::OutOfRange_t);
}

TEST(ZjxTest, TileStateFollowsTheCountsAndThePrefixGoesThroughACopy)
{
    // The arguments that vary are the tiles present and the tiles failed, out of a total of 10.
    const auto state = [](std::int32_t present, std::int32_t failed) {
        return ZjxOverlayData_t{L"", L"", L"", L"", L"", 0, {}, {}, {}, 2, false, 10, present, failed, false, 15}
            .tileState;
    };
    EXPECT_EQ(state(10, 0), ZjxOverlayData_t::AllTilesPresent);
    // 7 + 3 accounts for all 10 tiles, so the state tells of failures. With 5 + 3 two tiles are
    // still open, and missing ones take precedence over failed ones.
    EXPECT_EQ(state(7, 3), ZjxOverlayData_t::SomeTilesFailed);
    EXPECT_EQ(state(5, 3), ZjxOverlayData_t::SomeTilesMissing);

    ZjxTile_t tile;
    const std::wstring two = GetApplicationDataFolder() + L"tiles/two.jpg";
    Touch(two, "ab");
    // Stripping cuts two bytes off the front, so a file of two is left empty.
    tile.StripImagePrefix(two);
    EXPECT_EQ(win::GetFileSize(two), 0u);
    const std::wstring one = GetApplicationDataFolder() + L"tiles/one.jpg";
    Touch(one, "a");
    // One byte is too short for the prefix. The call throws, and since the work goes through a
    // copy the file keeps its byte.
    EXPECT_THROW(tile.StripImagePrefix(one), gdi::BadImageStream_t);
    EXPECT_EQ(win::GetFileSize(one), 1u);
}

TEST(ZjxTest, TileSetsWithEmptyBoundsAndNoBytesAreRead)
{
    // Each tile set in its smallest form: an empty box and no bytes, 33 bytes in all.
    const auto record = [](std::uint16_t version, std::uint32_t sets) {
        bin::stringstream out;
        out << std::uint32_t{0};
        for (int i = 0; i < 5; ++i)
            out << std::string_view{""};
        out << std::int16_t{0} << true << std::uint32_t{0} << sets;
        // Eight words of four bytes and one flag make the 33 bytes. Twelve sets are 396 bytes, and
        // a check of the count that expected more for each set would refuse a good record.
        for (std::uint32_t key = 0; key < sets; ++key)
            out << std::uint32_t{1} << key << true << std::uint32_t{2} << std::uint32_t{0} << std::uint32_t{3}
                << std::uint32_t{4} << std::uint32_t{5} << std::uint32_t{0};
        out << true << false; // state flag, time
        // A record of 1.30 ends before these fields; from 1.31 on the reader expects them.
        if (version >= 131)
            out << true << false << std::int32_t{2} << false << false << false << std::int32_t{4} << false
                << std::int32_t{0} << std::int32_t{0} << std::int32_t{0} << false << std::int32_t{15};
        return out.GetBytes();
    };
    for (const auto& [version, sets] : {std::pair<std::uint16_t, std::uint32_t>{130, 1}, {144, 1}, {144, 12}}) {
        bin::stringstream stream{record(version, sets)};
        // The store's own header, with just the data version replaced, so that one reader is tried
        // on both layouts.
        doc::FileHeader_t header = GetStoreFileHeader();
        header.dataVersion = version;
        ReadContext_t context{stream, header};
        stream.SetCodePage(glo::Utf8CodePage);
        ZjxOverlayData_t overlay;
        overlay.Read(context);
        EXPECT_TRUE(context.IsGood()) << version << " " << sets;
        ASSERT_EQ(overlay.tileSets.size(), sets) << version;
        EXPECT_FALSE(overlay.tileSets.at(0).time) << "a time of 0 is none";
        EXPECT_TRUE(overlay.tileSets.at(0).bytes.empty());
    }
}

TEST(OverlayImageTest, AnImagePastFourGiBKeepsItsWholeSize)
{
    // A picture of a few bytes followed by a hole, so that the file passes 4 GiB but takes no room.
    constexpr std::uint64_t Large = (std::uint64_t{5} << 30) + 7;
    // The size is 5 GiB + 7 = 5,368,709,127 bytes. Cut to 32 bits it would read as 1,073,741,831,
    // so a lost upper half is sure to show.
    const std::wstring path = GetApplicationDataFolder() + L"tiles/large.png";
    win::CreateParentDirectories(path);
    gdi::DibSection_t image{20, 10};
    image.Fill(gdi::Color{0xFF336699});
    image.SaveFile(path, gdi::ImageFormat_t::Png);
    // Growing the file leaves the picture's bytes at the front, so its width can still be read.
    std::filesystem::resize_file(win::ToSystemPath(path), Large);

    KmlGroundOverlay_t overlay;
    overlay.SetImage(path, false, false);
    EXPECT_EQ(overlay.GetImageFileSize(), Large);
    EXPECT_EQ(overlay.GetImageWidth(), 20);

    GroundOverlay100to143_t old;
    // The same file as above, named relative to the application data folder.
    old.imagePath = L"tiles/large.png";
    old.imageState = ZjxTile_t::Prepared;
    old.tilePart.Emplace();
    ZjxTile_t tile{old};
    // Takes the size from the disk, since the old record gave none up to here.
    tile.UpdateFileSize();
    EXPECT_EQ(tile.fileSize, Large);

    // An older store gave the size in 64 bits.
    old.imageFileSize = Large;
    EXPECT_EQ(ZjxTile_t{old}.fileSize, Large);
    EXPECT_EQ(KmlGroundOverlay_t{old}.GetImageFileSize(), Large);
    // Removed at once so that no other test comes across a file of this size.
    win::DeleteFile(path);
}

TEST(ZjxTest, CropCutsTheImageToTheClipBounds)
{
    const std::wstring path = GetApplicationDataFolder() + L"tiles/tile.jpg";
    win::CreateParentDirectories(path);
    gdi::DibSection_t image{200, 100};
    image.Fill(gdi::Color{0xFF336699});
    // The name says jpg but the bytes are PNG, so Crop has to go by the content.
    image.SaveFile(path, gdi::ImageFormat_t::Png);
    ZjxTile_t tile;
    tile.SetFileName(L"tiles/tile.jpg");
    const auto degree = static_cast<std::int32_t>(geo::SemicirclesPerDegree);
    // Boxes are given as north-east, then south-west. The image covers 20 degrees in 200 pixels
    // and 10 degrees in 100, so 10 pixels a degree both ways. The clip keeps the western 10
    // degrees, which is 100 by 100.
    tile.imageBounds = geo::Box_t{{10 * degree, 20 * degree}, {0, 0}};
    tile.clipBounds = geo::Box_t{{10 * degree, 10 * degree}, {0, 0}};
    tile.Crop();
    EXPECT_EQ(tile.width, 100);
    EXPECT_EQ(tile.height, 100);
    EXPECT_EQ(tile.currentBounds, tile.clipBounds);

    ZjxTile_t inside = tile;
    inside.imageBounds = tile.clipBounds;
    inside.clipBounds = geo::Box_t{{20 * degree, 20 * degree}, {-degree, -degree}};
    // The 0 serves as a mark: had Crop done any work, it would have set the real width.
    inside.width = 0;
    inside.Crop();
    EXPECT_EQ(inside.width, 0) << "a clip that holds the image changes nothing";
}

TEST(VehicleTest, WritesWhatItReadsWithTheCurveSorted)
{
    bin::stringstream out;
    out.SetCodePage(glo::Utf8CodePage);
    // The curve's two points come in falling order, (5, 1) before (1, 0.5); the last number is the
    // boat's own value.
    out << std::wstring_view{L"Dinghy"} << 50.0 << true << std::uint32_t{2} << 5.0 << 1.0 << 1.0 << 0.5 << 3.0;
    bin::stringstream in{out.GetBytes()};
    doc::FileHeader_t header;
    header.dataVersion = 144;
    ReadContext_t context{in, header};
    Boat_t boat;
    boat.Read(context);
    ASSERT_TRUE(context.IsGood());
    EXPECT_EQ(boat.GetName(), L"Dinghy");
    EXPECT_EQ(boat.GetBoatValue(), 3.0);
    // Reading has sorted the curve, so the point at 1 comes first.
    EXPECT_EQ(boat.GetCurve().front().first, 1.0);
    bin::stringstream written;
    boat.Write(written, 144);
    bin::stringstream again{written.GetBytes()};
    ReadContext_t againContext{again, header};
    Boat_t copy;
    copy.Read(againContext);
    // The copy is compared with the first boat and not with the bytes, as the curve is written in
    // its sorted order.
    EXPECT_EQ(copy.GetCurve(), boat.GetCurve());
    EXPECT_EQ(copy.GetValue(), 50.0);
}

} // namespace
} // namespace zgb
