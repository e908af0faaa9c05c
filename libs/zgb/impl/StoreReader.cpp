/*
 * Fills a database from a store stream: versions below 144 go through the importer, later ones are
 * read record by record, with the record's type choosing the table. Items go straight into the
 * database, so a BadStream_t thrown midway leaves the earlier ones in place. Order in the file
 * matters, as a record that refers to others is accepted only after them.
 */
#include "bin/record.h"
#include "zgb/Database.h"
#include "zgb/Errors.h"
#include "zgb/ReadContext.h"
#include "zgb/impl/oldversions/Import100to143.h"

namespace zgb {
namespace {

constexpr std::uint16_t FirstCurrentVersion = 144;
constexpr std::string_view EndMarker = "EndOfFile";

// The default argument is evaluated where Require is called, so the exception names the failed
// check and not this function.
void Require(bool condition, std::source_location where = std::source_location::current())
{
    if (!condition)
        throw BadStream_t{where};
}

} // namespace

void Database_t::Read(ReadContext_t& context)
{
    if (context.GetStoreVersion() < FirstCurrentVersion) {
        Import100to143_t importer{*this};
        importer.Import(context);
    } else {
        ReadCurrent(context);
    }
    // This needs the complete set of maps, and it must follow the reading because a V record
    // replaces the front volume. It also requires that vol_ already has an entry.
    vol_.front().RebuildName(maps_);
}

void Database_t::ReadCurrent(ReadContext_t& context)
{
    bin::istream& file = context.GetStream();
    bool ended = false;
    // Set by each known record except the end marker, so a file that holds nothing but the marker
    // is refused at the end.
    bool readItem = false;
    bin::record_t record;
    bin::ReadRecord(file, record);
    while (file) {
        ReadContext_t payload{context, record};
        bin::istream& stream = payload.GetStream();
        // Called once a record's fields are read and before they are stored, so a payload that ran
        // short does not become an item.
        const auto good = [&] { Require(payload.IsGood()); };
        switch (record.GetType()) {
        case 'W': {
            WaypointId_t key;
            key.Read(payload);
            Waypoint_t waypoint;
            waypoint.Read(payload);
            good();
            // Add reports false for a key that is already present, so a waypoint that occurs twice
            // makes the read fail. The other keyed tables below treat duplicates the same way.
            Require(waypoints_.Add(key, std::move(waypoint)).second);
            SetMask(change::Waypoints);
            readItem = true;
            break;
        }
        case 'R': {
            RouteId_t key;
            key.Read(payload);
            Route_t route;
            route.Read(payload);
            good();
            Require(routes_.Add(key, route).second);
            // The references are entered only after the table has taken the route, so a duplicate
            // route leaves none behind.
            AddRouteReferences(key, route);
            SetMask(change::Routes);
            readItem = true;
            break;
        }
        case 'T': {
            TrackId_t key;
            key.Read(payload);
            Track_t track;
            track.Read(payload);
            good();
            Require(tracks_.Add(key, std::move(track)).second);
            SetMask(change::Tracks);
            readItem = true;
            break;
        }
        case 'K': {
            KmlOverlayDataId_t key;
            key.Read(payload);
            KmlOverlayData_t overlay;
            overlay.Read(payload);
            good();
            // The ground overlays must already have been read, so their k records come before the
            // K record that names them. Checking all of them before Add keeps an overlay with a
            // missing part out of the table.
            for (const KmlGroundOverlayId_t& id : overlay.groundOverlays)
                Require(groundOverlays_.contains(id));
            Require(kmlOverlays_.Add(key, overlay).second);
            // This is the way back from a ground overlay to the KML overlay that uses it.
            for (const KmlGroundOverlayId_t& id : overlay.groundOverlays)
                groundOverlayReferences_.emplace(id.id, key);
            SetMask(change::KmlOverlays);
            readItem = true;
            break;
        }
        case 'J': {
            ZjxOverlayDataId_t key;
            key.Read(payload);
            ZjxOverlayData_t overlay;
            overlay.Read(payload);
            good();
            Require(zjxOverlays_.Add(key, std::move(overlay)).second);
            SetMask(change::ZjxOverlays);
            readItem = true;
            break;
        }
        case 'k': {
            KmlGroundOverlayId_t id;
            id.Read(payload);
            KmlGroundOverlay_t overlay;
            overlay.Read(payload);
            good();
            // The index files a ground overlay under its footprint: one without a complete box is bad data.
            try {
                // The box itself is not needed here. The call brings out the OutOfRange_t before
                // Add reaches the index, so that the caller sees a BadStream_t like for other bad
                // data.
                overlay.GetMapBox();
            } catch (const glo::OutOfRange_t&) {
                throw BadStream_t{};
            }
            Require(groundOverlays_.Add(id, overlay).second);
            SetMask(change::GroundOverlays);
            readItem = true;
            break;
        }
        case 'C': {
            const auto number = stream.Get<std::uint64_t>();
            NumberedEntry_t entry;
            entry.Read(payload);
            good();
            Require(numberedEntries_.emplace(number, entry).second);
            SetMask(change::NumberedEntries);
            readItem = true;
            break;
        }
        case 'B': {
            const auto number = stream.Get<std::uint64_t>();
            glo::SmartPtr_t<VehicleIntf_t> boat{new Boat_t};
            boat->Read(payload);
            good();
            Require(vehicles_.emplace(number, boat).second);
            SetMask(change::Vehicles);
            readItem = true;
            break;
        }
        case '0': {
            RouteListEntry_t entry;
            entry.Read(payload);
            good();
            // The list takes a single entry from a file, and the route it names must have been
            // read before it.
            Require(routeList_.empty() && routes_.contains(entry.route));
            routeList_.push_back(entry);
            SetMask(change::RouteList);
            readItem = true;
            break;
        }
        case 'L': {
            Map_t map;
            map.Read(payload);
            good();
            Require(maps_.insert(map).second);
            SetMask(change::Maps);
            readItem = true;
            break;
        }
        case 'V': {
            VolValue_t vol;
            vol.Read(payload);
            good();
            vol_.front() = vol;
            readItem = true;
            break;
        }
        case 'X':
            // Reading goes on after the marker, and each further X record sets the flag anew, so
            // the last one decides.
            ended = ReadNarrowText(payload) == EndMarker;
            break;
        // A record of an unknown type is skipped without an error, but it does not count as an
        // item.
        default:
            break;
        }
        bin::ReadRecord(file, record);
    }
    // A file cut off between two records ends the loop just as a complete one does; only the
    // missing marker tells them apart.
    Require(ended);
    // The loop also stops when the stream fails, so a read error has to be told from the plain end
    // of the file.
    Require(!file.IsBad() && readItem);
}

} // namespace zgb
