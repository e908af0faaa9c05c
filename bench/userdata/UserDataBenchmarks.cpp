/*
 * Compares sending a large store of user data to a folder used as removable media with writing the
 * same store to one plain GPX file. FillStore builds the store once, before the clock, and both
 * closures read it. SilentBox_t answers a message box at once, so the run never waits for a
 * person.
 */
#include "glo/Time.h"
#include "glo/TimeSpan.h"
#include "glo/win/Path.h"
#include "gpxex/Document.h"
#include "harness/Benchmark.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"
#include "tui/MessageBox.h"
#include "zdx_removable/RemovableMedia.h"
#include "zdx_userdata/ItemKinds.h"
#include "zgb/Database.h"

#include <string>

// User data onto a unit's folder.
namespace {

/// 50,000 waypoints on a grid, 1,000 routes of ten of them and 100 tracks of 10,000 points a second apart.
void FillStore(zgb::Database_t& store)
{
    constexpr int Waypoints = 50'000;
    for (int i = 0; i < Waypoints; ++i) {
        zgb::Waypoint_t waypoint;
        // The grid is 250 wide: waypoint 251 stands in row 1, column 1, and 50,000 of them fill
        // 200 rows.
        waypoint.position = geo::Position_t{500'000'000 + 20'000 * (i / 250), 100'000'000 + 20'000 * (i % 250)};
        waypoint.comment = L"Marker " + std::to_wstring(i);
        store.InsertWaypoint(zgb::WaypointId_t{zgb::KeyName_t{L"P" + std::to_wstring(i)}, 0}, waypoint);
    }
    // Route 999 uses P49950 to P49959, so routes name only waypoints that the loop above has
    // inserted.
    for (int route = 0; route < 1'000; ++route) {
        zgb::Route_t points;
        for (int i = 0; i < 10; ++i)
            points.AppendWaypoint(
                zgb::RouteWaypoint_t{zgb::WaypointId_t{zgb::KeyName_t{L"P" + std::to_wstring(route * 50 + i)}, 0}, {}},
                {});
        zgb::RouteId_t key{zgb::KeyName_t{L"Route " + std::to_wstring(route)}};
        store.InsertRoute(key, points);
    }
    const glo::Time_t start{2024, 5, 1, 7, 0, 0};
    for (int track = 0; track < 100; ++track) {
        zgb::Track_t points;
        for (int i = 0; i < 10'000; ++i) {
            zgb::TrackPoint_t point{geo::Position_t{400'000'000 + 3'000 * i, 90'000'000 + 1'000 * track + 50 * i}};
            point.time = start + glo::TimeSpan_t{double(i)};
            // Climbs from 300 to 349 and drops back every 50 points, so the altitude keeps
            // changing along the track.
            point.altitude = 300.0 + i % 50;
            points.AddPoint(point);
        }
        store.InsertTrack(zgb::TrackId_t{zgb::KeyName_t{L"Track " + std::to_wstring(track)}}, points);
    }
    store.EndTransaction();
}

class SilentBox_t : public tui::MessageBoxIntf_t {
public:
    win::Answer_t Show(const std::wstring&, win::Buttons_t, win::Icon_t) override { return win::Answer_t::Ok; }
};

const bench::Benchmark_t userDataSend{
    "user-data-send", 2, [] {
        zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
        FillStore(store);
        const std::filesystem::path unit = support::MakeFolder();
        zdx::RemovableMedia_t card{win::FromSystemPath(unit.native()), L"Card"};
        // Comes from a MakeFolder call of its own, so that the plain file is not put among the
        // unit's files.
        const std::wstring plain = win::FromSystemPath((support::MakeFolder() / "plain.gpx").native());
        SilentBox_t messageBox;
        const thr::CancelRequestedFunctor_t cancel;
        return bench::CompareTimes(
            [&] {
                // Made anew for each run, so no run starts with the progress of the one before;
                // store, card and message box are reused.
                thr::PhasedProgress_t<zdx::DevicePhase_t> progress;
                card.SendUserData(store, zdx::MakeItemKinds(false, true, false, true, true), cancel, progress,
                                  messageBox);
            },
            [&] { gpxex::WriteGpxFile(plain, store, false); });
    }};

} // namespace
