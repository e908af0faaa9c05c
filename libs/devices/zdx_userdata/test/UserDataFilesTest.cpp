/*
 * Checks how a store of waypoints, routes and tracks is written to ADM images and GPX files, and
 * how it is cut to chosen kinds. The image tests leave too little room, once in a file with a
 * stated limit and once behind a map partition, and expect a failure that leaves no half-made
 * partition. The GPX test reads one file into a full store and filters copies of it, so that store
 * has to stay unchanged throughout.
 */
#include "zdx_userdata/UserDataFiles.h"

#include "dsk/Directory.h"
#include "dsk/Disk.h"
#include "dsk/Errors.h"
#include "dsk/File.h"
#include "dsk/MemoryMedia.h"
#include "dsk/Sizing.h"
#include "glo/Exception.h"
#include "glo/win/Path.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "thr/Progress.h"
#include "tui/MessageBox.h"
#include "zdx_userdata/AdmImage.h"
#include "zdx_userdata/ItemKinds.h"
#include "zgb/Database.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zdx {
namespace {

// Answers Ok at once and keeps the texts, so a test can count the messages as well as read them.
struct RecordingBox_t : tui::MessageBoxIntf_t {
    win::Answer_t Show(const std::wstring& text, win::Buttons_t, win::Icon_t) override
    {
        texts.push_back(text);
        return win::Answer_t::Ok;
    }
    std::vector<std::wstring> texts;
};

// WriteAdmImage reports its phases to a listener; this one ignores them, as the test looks only at
// the disk.
struct NoPhases_t : AdmImagePhaseChangeIntf_t {
    void StartWaypoints() override {}
    void StartProximityWaypoints() override {}
    void StartRoutes() override {}
    void StartTracks() override {}
};

// One waypoint and one track, but no route: enough that the image needs files and directory
// entries of its own.
zgb::Database_t MakeStore()
{
    zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
    zgb::Waypoint_t waypoint;
    waypoint.symbol = zgb::Symbol_t{18};
    store.InsertWaypoint(zgb::WaypointId_t{zgb::KeyName_t{L"Home"}, 0}, waypoint);
    zgb::Track_t track;
    track.AddPoint(zgb::TrackPoint_t{geo::Position_t{1, 2}});
    store.InsertTrack(zgb::TrackId_t{zgb::KeyName_t{L"Walk"}}, track);
    return store;
}

TEST(UserDataFiles, AnImageWithRoomTooSmallForItsFilesSaysSoAndEndsTheThread)
{
    const zgb::Database_t store = MakeStore();
    const std::filesystem::path path = support::MakeFolder() / "user.adm";
    const thr::CancelRequestedFunctor_t cancel;

    // Less than a sector, a single sector that holds no partition, and a partition whose root directory cannot take
    // the files' entries: each is a lack of room.
    for (const std::uint64_t room : {100, 512, 20000}) {
        // A box for each room, so that the single message expected below belongs to this pass
        // alone.
        RecordingBox_t box;
        // The user is told first, then ExitThread_t ends the run. Nobody requests the cancel, so
        // the exception can only come from the lack of room.
        EXPECT_THROW(WriteAdmFile(box, cancel, store, MakeAllItemKinds(true), L"Ridge 60", room,
                                  win::FromSystemPath(path.native())),
                     glo::ExitThread_t)
            << room;
        ASSERT_EQ(box.texts.size(), 1u) << room;
        EXPECT_EQ(box.texts[0],
                  L"There is not enough free disk space on Ridge 60.\nPlease free up some space and try again.");
    }
    // Empty braces mean that the room is unknown, not that it is zero: the same store is then
    // written without a limit and without a message.
    RecordingBox_t box;
    WriteAdmFile(box, cancel, store, MakeAllItemKinds(true), L"Ridge 60", {}, win::FromSystemPath(path.native()));
    EXPECT_TRUE(box.texts.empty());
}

TEST(UserDataFiles, AMapImageWithAFewSectorsLeftHasNoRoomForUserData)
{
    // The map partition leaves too few sectors behind it for a partition with a directory of its own.
    for (const std::uint32_t left : {1, 5, 9}) {
        const auto image = glo::MakeSmart<dsk::Disk_t>(glo::SmartPtr_t<dsk::Media_t>{new dsk::MemoryMedia_t{}}, 8,
                                                       dsk::MakeGeometry(1 << 20));
        dsk::Disk_t& disk = *image;
        // The map partition takes all free sectors but 1, 5 or 9, and those are all that the user
        // data can get.
        dsk::Partition_t& maps =
            disk.CreatePartition(L"MAPS", dsk::PartitionSize_t::FromSectors(disk.GetFreeSectors() - left));
        // Formatting has to come before the root directory is used for the map file.
        maps.FormatDefault();
        dsk::File_t mapSet{L"OSTRELPK.OPK", maps.GetRootDirectory(), dsk::File_t::Mode_t::Write};
        mapSet.Write("maps", 4);
        mapSet.Close();
        thr::Progress_t progress;
        NoPhases_t phases;
        EXPECT_THROW(WriteAdmImage(progress, phases, MakeStore(), MakeAllItemKinds(true), disk), dsk::DiskFull_t)
            << left;
        // The count shows that the failed write left no partition for user data behind the maps.
        EXPECT_EQ(disk.GetPartitionCount(), 1u) << left;
    }
}

TEST(UserDataFiles, AStoreIsCutToTheKindsChosenAndRoutesKeepTheirPoints)
{
    // The name holds a letter outside ASCII, so the path conversions on the way to the reader are
    // tested too.
    const std::filesystem::path path = support::MakeFolder() / "Stra\u00dfe.gpx";
    support::WriteFile(path, R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx xmlns="http://www.topografix.com/GPX/1/1" version="1.1" creator="x">
<wpt lat="1" lon="1"><name>Lone</name></wpt>
<rte><name>R</name><rtept lat="2" lon="2"><name>OnRoute</name></rtept></rte>
<trk><name>T</name><trkseg><trkpt lat="1" lon="2"/></trkseg></trk>
</gpx>)");
    thr::Progress_t progress;
    zgb::Database_t full{zgb::KeyName_t{L"WPT"}, 30};
    ReadGpxFile(progress, win::FromFilesystemPath(path), MakeAllItemKinds(true), full);
    // The file has one wpt element, yet two waypoints are expected: the point of the route is
    // stored among them. The counts below build on this, hence ASSERT.
    ASSERT_EQ(full.GetWaypoints().size(), 2u);

    // Waypoints, routes and tracks left; the point of the route is no user waypoint and goes with its route.
    const struct {
        ItemKinds_t kinds;
        std::size_t waypoints, routes, tracks;
    } cases[]{{{Routes}, 1, 1, 0}, {{Waypoints}, 1, 0, 0},
              {{Maps}, 0, 0, 0},   {{ProximityWaypoints}, 0, 0, 0},
              {{}, 0, 0, 0},       {{Waypoints, Routes, Tracks}, 2, 1, 1}};
    for (const auto& [kinds, waypoints, routes, tracks] : cases) {
        // The filter cuts the store in place, so each case starts from a new copy.
        zgb::Database_t store{full};
        FilterStoreByItemKinds(store, kinds);
        EXPECT_EQ(store.GetWaypoints().size(), waypoints) << kinds.size();
        EXPECT_EQ(store.GetRoutes().size(), routes) << kinds.size();
        EXPECT_EQ(store.GetTracks().size(), tracks) << kinds.size();
    }
    zgb::Database_t routesOnly{full};
    FilterStoreByItemKinds(routesOnly, {Routes});
    // A count of 1 would also fit if Lone had been kept by mistake; looking up the identifier
    // shows that the waypoint left is the route's own.
    EXPECT_NE(routesOnly.FindWaypoint(zgb::WaypointId_t{zgb::KeyName_t{L"OnRoute"}, 8}),
              routesOnly.GetWaypoints().end());

    // Tracks is missing from the first set, and taking it away changes nothing; only Waypoints
    // goes.
    EXPECT_EQ(SubtractItemKinds({Maps, Waypoints, Routes}, {Waypoints, Tracks}), (ItemKinds_t{Maps, Routes}));
    EXPECT_EQ(IntersectItemKinds({Maps, Waypoints, Routes}, {Waypoints, Tracks}), ItemKinds_t{Waypoints});

    // Writing tracks alone needs a filtered store, and the filter must work on a copy: the
    // waypoints and the route are still there afterwards.
    WriteGpxFile(full, {Tracks}, win::FromFilesystemPath(support::MakeFolder() / "out.gpx"));
    EXPECT_EQ(full.GetWaypoints().size(), 2u) << "the caller's store is left as it was";
    EXPECT_EQ(full.GetRoutes().size(), 1u);
}
} // namespace
} // namespace zdx
