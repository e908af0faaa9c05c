/*
 * Moves waypoints, category names, tracks and a location's map set between the store and the
 * handheld, one record or chunk at a time. A send turns store items into device records with
 * FromStore, and a receive turns them back with ToStore. The steps share one device, one progress
 * object and one flag for what was refused or lost. That flag is set and not cleared again, so a
 * caller reads it once its last step is done. A cancel leaves a step as an exception, and what was
 * already stored or sent stays.
 */
#include "zdx_handheld/PpdExchange.h"

#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/bin/stringstream.h"
#include "glo/win/CodePage.h"
#include "iog_store/TrackTypes.h"
#include "ppd/Device.h"
#include "ppd/Strings.h"
#include "thr/CancelRequested.h"
#include "tui/MessageBox.h"
#include "zdx_userdata/MapSet.h"
#include "zdx_userdata/UserDataFiles.h"
#include "zgb/Database.h"
#include "zgb/WaypointPreferences.h"

#include <algorithm>
#include <array>

namespace zdx {

namespace {

// Both the count and the loop of SendWaypoints use this test, so the progress total matches the
// records that go out.
bool IsSentClass(const zgb::WaypointId_t& key)
{
    return key.GetType() == zgb::WaypointType_t::User || key.GetType() == zgb::WaypointType_t::Photo;
}

} // namespace

// Does nothing without a cancel, so loops can call it for each item. The write stream is abandoned
// before the exception, because the handlers further up no longer deal with the device.
void PpdExchange_t::CheckCancel()
{
    if (!cancel_.IsCancelRequested())
        return;
    device_.AbandonOutputStream();
    throw glo::Terminate_t{};
}

void PpdExchange_t::SendWaypoints(zgb::Database_t& store)
{
    const auto& waypoints = store.GetWaypoints();
    // Counts what will be sent rather than what the store holds: of 10 waypoints with 3 of other
    // classes the phase gets a total of 7, and the loop passes over those 3 without advancing.
    const auto count = static_cast<std::uint32_t>(
        std::count_if(waypoints.begin(), waypoints.end(), [](const auto& entry) { return IsSentClass(entry.first); }));
    if (count != 0) {
        progress_.SetPhase(ioa::Phase_t::Waypoints, count);
        for (const auto& [key, waypoint] : waypoints) {
            CheckCancel();
            if (!IsSentClass(key))
                continue;
            progress_.Advance(1);
            const std::unique_ptr<ppd::NalveWaypoint_t> record = device_.CreateWaypoint();
            record->FromStore(key, waypoint);
            if (!device_.PutWaypoint(*record)) {
                incomplete_ = true;
                // Leaves the waypoint loop only: the category names below still go out, as they do
                // when there was no waypoint to send.
                break;
            }
        }
    }
    progress_.SetPhase(ioa::Phase_t::CategoryNames, 1);
    CheckCancel();
    const std::vector<std::wstring> names = zgb::WaypointCategoryNames_t::Instance().GetNames();
    // The device takes a fixed number of names. A shorter list leaves the remaining entries empty,
    // and a longer one is cut at the size of the array.
    std::array<std::wstring, ppd::CategoryCount> sent;
    std::copy_n(names.begin(), std::min(names.size(), sent.size()), sent.begin());
    device_.PutWaypointCategories(sent);
    progress_.Advance(1);
}

void PpdExchange_t::SendTracks(zgb::Database_t& store)
{
    std::uint64_t total = 0;
    // Each track adds one to its points, so the total is zero only for a store without tracks: a
    // single track without points gives 1 and is still sent. A negative point count is taken as
    // none.
    for (const auto& [key, track] : store.GetTracks())
        total += 1 + static_cast<std::uint64_t>(std::max(track.pointCount, 0));
    if (total == 0)
        return;
    // The total is summed in 64 bits, so that a store of more than 2^32 points shows a full bar, not a wrapped one.
    progress_.SetPhase(ioa::Phase_t::Tracks, static_cast<std::uint32_t>(std::min<std::uint64_t>(total, UINT32_MAX)));
    for (auto& [key, stored] : store.GetTracks()) {
        CheckCancel();
        zgb::Track_t track = stored;
        ppd::TrackRecord_t description;
        description.FromStore(key, track);
        // A handheld that gives no answer leaves the handle at 255, so the track is skipped as one that it made
        // no track for.
        std::uint32_t handle = PpdNoTrack;
        if (!device_.PutTrack(description, handle) || handle == PpdNoTrack) {
            incomplete_ = true;
            continue;
        }
        std::vector<ppd::TrackPointRecord_t> chunk;
        bool first = true;
        // Sends the gathered points under the track's handle and empties the chunk for the next
        // ones. A refused chunk marks the exchange incomplete, yet the bar moves on and later
        // chunks are still tried.
        const auto send = [&] {
            if (!device_.PutTrackPoints(handle, chunk))
                incomplete_ = true;
            progress_.Advance(static_cast<std::uint32_t>(chunk.size()));
            chunk.clear();
        };
        for (auto point = track.Begin(); point != track.End(); ++point) {
            CheckCancel();
            // The flag is true for the first point of the track, not of each chunk, so a chunk
            // border does not look like a new beginning.
            chunk.emplace_back().FromStore(*point, first);
            first = false;
            if (chunk.size() == PpdTrackChunk)
                send();
        }
        // Sends the rest. 1200 points go as 500, 500 and 200; 1000 points leave nothing over, so
        // no third chunk follows. With no points at all `first` is still true, and one empty chunk
        // goes out.
        if (!chunk.empty() || first)
            send();
    }
}

void PpdExchange_t::ReceiveMapSet(zgb::Database_t& store, const ppd::NalveStorageLocation_t& location)
{
    progress_.SetPhase(ioa::Phase_t::UserData, 2);
    // The map set is fetched whole into memory and parsed afterwards, which makes the two steps of
    // the phase.
    bin::stringstream stream;
    device_.GetMapSet(location, stream);
    progress_.Advance(1);
    ReadMapSet(stream, store);
    progress_.Advance(1);
}

void PpdExchange_t::ReceiveWaypoints(zgb::Database_t& store, bool keepProximity)
{
    const std::uint32_t count = device_.GetWaypointCount();
    progress_.SetPhase(ioa::Phase_t::Waypoints, count);
    for (std::uint32_t index = 0; index < count; ++index) {
        CheckCancel();
        const std::unique_ptr<ppd::NalveWaypoint_t> record = device_.GetWaypoint(index);
        if (!record)
            continue;
        progress_.Advance(1);
        zgb::WaypointId_t key{zgb::KeyName_t{}, zgb::WaypointType_t::User};
        zgb::Waypoint_t waypoint;
        std::string name;
        record->ToStore(name, key, waypoint);
        // The record gives its name in the user's ANSI code page, while store keys are wide. The
        // key is therefore built anew from the converted name, keeping the type that ToStore set.
        key = zgb::WaypointId_t{zgb::KeyName_t{glo::ToWide(name, win::GetUserAnsiCodePage())}, key.GetType()};
        if (!keepProximity)
            waypoint.proximity = {};
        // An entry already in the store wins: of two received waypoints with the same key the
        // first is kept.
        if (store.FindWaypoint(key) == store.GetWaypoints().end())
            store.InsertWaypoint(key, waypoint);
    }
    progress_.SetPhase(ioa::Phase_t::CategoryNames, 1);
    CheckCancel();
    zgb::WaypointCategoryNames_t& categories = zgb::WaypointCategoryNames_t::Instance();
    const std::vector<std::wstring> current = categories.GetNames();
    std::array<std::wstring, ppd::CategoryCount> names;
    // Starts from the current names, so that an entry the device call leaves untouched is written
    // back unchanged by the loop below. The names belong to a shared instance and not to `store`,
    // so a receive changes them for every user of that instance.
    std::copy_n(current.begin(), std::min(current.size(), names.size()), names.begin());
    device_.GetWaypointCategories(names);
    for (std::size_t index = 0; index < names.size(); ++index)
        categories.SetName(static_cast<int>(index), names[index]);
    progress_.Advance(1);
}

void PpdExchange_t::ReceiveTracks(zgb::Database_t& store)
{
    const std::uint32_t count = device_.GetTrackCount();
    // A first pass reads all descriptions, since the total must be known before the first points
    // arrive.
    std::vector<ppd::TrackRecord_t> descriptions;
    std::uint64_t total = 0;
    for (std::uint32_t index = 0; index < count; ++index) {
        CheckCancel();
        const std::unique_ptr<ppd::TrackRecord_t> record = device_.GetTrackDescription(index);
        // A missing description still takes a place, because the second pass uses the same index
        // for this list and for the device.
        descriptions.push_back(record ? *record : ppd::TrackRecord_t{});
        total += descriptions.back().GetPointCount();
    }
    // Summed in 64 bits as on the way out: more than 2^32 points show a full bar.
    progress_.SetPhase(ioa::Phase_t::Tracks, static_cast<std::uint32_t>(std::min<std::uint64_t>(total, UINT32_MAX)));
    for (std::uint32_t index = 0; index < count; ++index) {
        const std::uint32_t points = descriptions[index].GetPointCount();
        if (points == 0)
            continue;
        CheckCancel();
        std::string name;
        zgb::TrackId_t unused;
        zgb::Track_t track;
        descriptions[index].ToStore(name, unused, track);
        const zgb::TrackId_t key{zgb::KeyName_t{glo::ToWide(name, win::GetUserAnsiCodePage())}};
        // One counter serves all segments of a track, and `insert` empties the track so that the
        // next segment starts without the points of the last.
        int counter = 0;
        const auto insert = [&] {
            store.InsertTrack(iog::MakeNumberedTrackId(store, key, counter), track);
            track.Clear();
        };
        for (std::uint32_t received = 0; received < points;) {
            CheckCancel();
            // The last request is cut to what is left: 1200 points are asked for as 500 from 0,
            // 500 from 500 and 200 from 1000.
            const std::uint32_t wanted = std::min(PpdTrackChunk, points - received);
            std::vector<ppd::TrackPointRecord_t> chunk(wanted);
            if (device_.GetTrackPoints(index, received, chunk)) {
                for (const ppd::TrackPointRecord_t& record : chunk) {
                    CheckCancel();
                    zgb::TrackPoint_t point;
                    bool newSegment = false;
                    record.ToStore(point, newSegment);
                    // A segment mark on the first point finds the track empty and inserts nothing,
                    // so no track without points gets into the store.
                    if (newSegment && track.pointCount > 0)
                        insert();
                    track.AddPoint(point);
                }
            } else {
                incomplete_ = true;
            }
            // Moves on after a lost chunk too. Otherwise the loop would ask for the same points
            // again without end.
            received += wanted;
            progress_.Advance(wanted);
        }
        // The last segment has no following mark to close it, so it is stored here.
        if (track.pointCount > 0)
            insert();
    }
}

void CheckSomethingReceived(const zgb::Database_t& store, const ItemKinds_t& kinds, tui::MessageBoxIntf_t& messageBox)
{
    // Looks at the whole store, so the answer is right only if the store was empty before the
    // receive.
    if (!store.IsEmpty())
        return;
    messageBox.Show(DescribeNothingReceived(kinds), win::Buttons_t::Ok, win::Icon_t::Warning);
    throw glo::ExitThread_t{};
}

std::wstring DescribeIncompletePpdTransfer(const std::wstring& description)
{
    return win::ResourceString_t{ppd::strings::CommunicationError}.Format(description);
}

} // namespace zdx
