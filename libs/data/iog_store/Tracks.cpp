/*
 * Sends the store's tracks to a unit and receives tracks from one, in the form that the unit's
 * listed protocols call for. Under 300 there are points alone, and a new-track flag parts one
 * track from the next; under 301 and 302 a header goes before the points. In both directions a
 * record count comes first and a transfer-complete packet last. Receiving gathers points in one
 * current track, which is stored when a flag, a header or the end of the records closes it.
 */
#include "iog_store/Channel.h"

#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/win/CodePage.h"
#include "glo/win/Error.h"
#include "iog/Exception.h"
#include "iog/Strings.h"
#include "iog_store/TrackTypes.h"
#include "thr/PhasedProgress.h"
#include "zgb/Database.h"

#include <map>

namespace iog {

namespace {

constexpr std::uint16_t TransferTracks = 6;
constexpr int UnnamedTrackKind = 3;
constexpr int NamedTrackKind = 2;

std::size_t CountPoints(zgb::Track_t& track)
{
    std::size_t count = 0;
    for (auto point = track.Begin(); point != track.End(); ++point)
        ++count;
    return count;
}

bool HasPoints(zgb::Track_t& track)
{
    return track.Begin() != track.End();
}

} // namespace

// Prefers 300 and falls back to 301; a unit that lists neither gets nothing. An empty store
// returns before any transfer packet is sent.
void Channel_t::SendTracks(zgb::Database_t& store, Progress_t& progress)
{
    RequireCommandProtocol();
    const bool headers = !ListsProtocol(300);
    const std::uint16_t protocol = headers ? 301 : 300;
    if (!ListsProtocol(protocol))
        return;
    const auto header = headers ? CreateTrackHeaderType(GetDataType(protocol, 0)) : nullptr;
    // With headers, data type 0 of the protocol describes the header and 1 the point; without them
    // the point is type 0.
    const auto record = CreateTrackPointType(GetDataType(protocol, headers ? 1 : 0));
    std::vector<zgb::TrackId_t> keys;
    std::size_t total = 0;
    for (const auto& [key, track] : store.GetTracks()) {
        keys.push_back(key);
        // The total is announced before the records, so it has to match the packets sent below.
        // Two tracks of 3 and 5 points make 10 records with headers and 8 without.
        total += CountPoints(store.FindTrack(key)->second) + (headers ? 1 : 0);
    }
    if (total == 0)
        return;
    AbortingOnCancel([&] {
        progress.SetPhase(ioa::Phase_t::Tracks, static_cast<std::uint32_t>(total));
        SendRecordCount(total, strings::TrackLimit);
        for (const auto& key : keys) {
            auto& track = store.FindTrack(key)->second;
            if (header) {
                header->FromDatabase(key, track);
                link_.SendPacket(*header);
                progress.Advance(1);
            }
            // Marks the first point of the track. Without headers this flag is the sole sign of
            // where a track begins.
            bool first = true;
            for (auto point = track.Begin(); point != track.End(); ++point) {
                record->FromDatabase(*point, first);
                first = false;
                link_.SendPacket(*record);
                progress.Advance(1);
            }
        }
        SendTransferComplete(TransferTracks);
    });
}

// The first listed protocol wins, in the order 300, 301, 302. If none is listed, the store is left
// alone.
void Channel_t::ReceiveTracks(zgb::Database_t& store, Progress_t& progress)
{
    RequireCommandProtocol();
    if (ListsProtocol(300))
        ReceiveTracksWithoutHeaders(store, progress);
    else if (ListsProtocol(301))
        ReceiveTracksWithHeaders(301, store, progress);
    else if (ListsProtocol(302))
        ReceiveTracksWithHeaders(302, store, progress);
}

void Channel_t::ReceiveTracksWithoutHeaders(zgb::Database_t& store, Progress_t& progress)
{
    const auto record = CreateTrackPointType(GetDataType(300, 0));
    const std::wstring base = win::ResourceString_t{strings::DefaultTrackName}.GetText() + L" ";
    // Counted from 0 for each receive and raised before use, and only for a track that is stored: Track 001, Track
    // 002 ... A number that the store already holds is refused by the store and ends the receive.
    int number = 0;
    zgb::Track_t current;
    const auto storeNumberedTrack = [&] {
        // A flag on the very first point arrives while nothing has been gathered. Returning here
        // keeps an empty track out of the store and uses up no number.
        if (!HasPoints(current))
            return;
        std::wstring digits = std::to_wstring(++number);
        if (digits.size() < 3)
            digits.insert(0, 3 - digits.size(), L'0');
        store.InsertTrack(zgb::TrackId_t{zgb::KeyName_t{base + digits}}, current);
        current.Clear();
    };
    AbortingOnCancel([&] {
        SendCommand(TransferTracks);
        const std::uint16_t count = ReceiveRecordCount();
        progress.SetPhase(ioa::Phase_t::Tracks, count);
        for (std::uint16_t index = 0; index < count; ++index) {
            link_.GetPacket(*record);
            zgb::TrackPoint_t point;
            bool newTrack = false;
            try {
                record->ToDatabase(point, newTrack);
            } catch (const InvalidUserData_t& failure) {
                throw InvalidUserData_t{UnnamedTrackKind, {}, failure.GetMessage()};
            }
            // The flag belongs to the point just read, so the gathered track is stored before that
            // point is added. Flags 1, 0, 0, 1, 0 give tracks of 3 and 2 points.
            if (newTrack)
                storeNumberedTrack();
            current.AddPoint(point);
            progress.Advance(1);
        }
        // No flag follows the last track, so it is closed here.
        storeNumberedTrack();
        ReceiveTransferComplete(TransferTracks);
    });
}

// Handles both header protocols; they differ in how StoreReceivedTrack resolves a taken name. One
// header can yield several tracks, since a flagged point starts a new piece under the same name.
// With 301 and an empty store, "Run" with flags 1, 0, 1, 0 is stored as "Run" and "Run 001".
void Channel_t::ReceiveTracksWithHeaders(std::uint16_t protocol, zgb::Database_t& store, Progress_t& progress)
{
    const auto header = CreateTrackHeaderType(GetDataType(protocol, 0));
    const auto record = CreateTrackPointType(GetDataType(protocol, 1));
    const ioa::Protocol_t entry{'A', protocol};
    std::vector<UnstoredTrack_t> unstored;
    // One counter for each name, kept for the whole receive. A later header of the same name, and a track that
    // waited for a lenient name, go on from it instead of counting again from the plain name: the names taken in the
    // store only grow during a receive, so both ways reach the same first free name, and this one without trying
    // the taken ones again.
    std::map<std::string, int> counters;
    std::string name;
    zgb::TrackId_t key;
    zgb::Track_t current;
    const auto storeCurrent = [&] {
        if (!HasPoints(current))
            return;
        // A name not met before gets a counter of 0 from the map, which MakeNumberedTrackId takes
        // as leave to try the plain name first.
        StoreReceivedTrackByName(entry, name, key, counters[name], current, store, unstored);
        const bool shown = current.display;
        const auto colour = current.color;
        current.Clear();
        // Display and colour came from the header, so they are put back for a further piece that
        // may follow under it.
        current.display = shown;
        current.color = colour;
    };
    AbortingOnCancel([&] {
        SendCommand(TransferTracks);
        const std::uint16_t count = ReceiveRecordCount();
        progress.SetPhase(ioa::Phase_t::Tracks, count);
        if (count > 0) {
            // The first record has to be a header, because points need a name to go under. It
            // counts as record 0, so the loop starts at 1.
            link_.GetPacket(*header);
            header->ToDatabase(name, key, current);
            for (std::uint16_t index = 1; index < count; ++index) {
                progress.Advance(1);
                // GetPacket's result is compared with 0, the header's place in this array, so the
                // order here must not change.
                std::array<iol::Packet_t*, 2> accepted{header.get(), record.get()};
                if (link_.GetPacket(accepted, link_.defaultTimeout) == 0) {
                    // Must come before the header is converted, since that overwrites the name,
                    // the key and the current track. A header with no points after it stores
                    // nothing.
                    storeCurrent();
                    header->ToDatabase(name, key, current);
                    continue;
                }
                zgb::TrackPoint_t point;
                bool newTrack = false;
                try {
                    record->ToDatabase(point, newTrack);
                } catch (const TrackPositionUnknown_t& unknown) {
                    if (unknown.IsNewTrack())
                        storeCurrent();
                    // A point without a usable position is left out, and the rest of the track is
                    // still gathered.
                    continue;
                } catch (const InvalidUserData_t& failure) {
                    // Raised again with the track's name, which the record does not know.
                    throw InvalidUserData_t{NamedTrackKind, name, failure.GetMessage()};
                }
                if (newTrack)
                    storeCurrent();
                current.AddPoint(point);
            }
            storeCurrent();
        }
        // Tracks put aside get a lenient reading of their name, after those that converted
        // strictly have taken theirs. Counters are looked up by the name as sent, the same key as
        // in the first pass. An error here is not caught again and ends the receive.
        for (auto& item : unstored) {
            item.key.GetName() = glo::ToWide(item.name, win::GetUserAnsiCodePage());
            StoreReceivedTrack(entry, item.key, counters[item.name], item.track, store);
        }
        ReceiveTransferComplete(TransferTracks);
    });
}

} // namespace iog
