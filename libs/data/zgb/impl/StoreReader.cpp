/*
 * Fills the database from a store file, record by record. Read picks the reader by the file's
 * version, and ReadCurrent turns each record into one entry of a container according to its type
 * letter. Whatever a record names must come before it, so ground overlays precede the KML overlays
 * that use them and routes precede the route list. A damaged, repeated or unresolved record throws
 * BadStream_t and ends the read, with the entries stored so far still in place.
 */
#include "glo/bin/record.h"
#include "zgb/Database.h"
#include "zgb/Errors.h"
#include "zgb/ReadContext.h"
#include "zgb/impl/oldversions/Import100to143.h"

#include <string>
#include <string_view>

namespace zgb {
namespace {

// A file of version 143 goes to the importer and one of version 144 to ReadCurrent. The importer
// asserts the same limit from its side, so the two constants have to move together.
constexpr std::uint16_t FirstCurrentVersion = 144;
constexpr std::string_view EndMarker = "EndOfFile";

// The default argument is evaluated at the call, so the exception carries the place of the failed
// check and not of this function.
void Require(bool condition, std::wstring_view message, std::source_location where = std::source_location::current())
{
    if (!condition)
        throw BadStream_t{message, where};
}

} // namespace

// The name is rebuilt from the maps, so this has to wait until the whole file is read: a V record
// may stand before the L records.
void Database_t::Read(ReadContext_t& context)
{
    if (context.GetStoreVersion() < FirstCurrentVersion) {
        Import100to143_t importer{*this};
        importer.Import(context);
    } else {
        ReadCurrent(context);
    }
    // Only a file read whole gets here: a refused one leaves the store to its caller, which clears it.
    vol_.front().RebuildName(maps_);
}

void Database_t::ReadCurrent(ReadContext_t& context)
{
    bin::istream& file = context.GetStream();
    bool ended = false;
    bool readItem = false;
    bin::record_t record;
    // Taken before each record is read, so that a message gives the start of the record it
    // complains about, also when that record is cut short.
    std::int64_t offset = file.TellG();
    // A record that claims more bytes than the file has left is damaged, and the file with it: its payload is never
    // made up with zeros, so that no length from the file reserves memory that the file does not fill.
    bin::ReadRecord(file, record);
    while (file) {
        ReadContext_t payload{context, record};
        bin::istream& stream = payload.GetStream();
        const auto fail = [&](std::wstring_view what, std::source_location where = std::source_location::current()) {
            throw BadStream_t::InRecord(record.GetType(), offset, what, where);
        };
        // Each case that stores something calls this after its last read and before it touches a
        // container, so half-read values are not stored.
        const auto good = [&](std::source_location where = std::source_location::current()) {
            if (!payload.IsGood())
                fail(L"cannot be read", where);
        };
        // Takes the result of an insertion, which is false when the key was there already. A
        // second W record with the same key therefore refuses the file and does not replace the
        // first.
        const auto unique = [&](bool added, const Key_t& key,
                                std::source_location where = std::source_location::current()) {
            if (!added)
                fail(L"holds " + key.Describe() + L" a second time", where);
        };
        switch (record.GetType()) {
        case 'W': {
            WaypointId_t key;
            key.Read(payload);
            Waypoint_t waypoint;
            waypoint.Read(payload);
            good();
            unique(waypoints_.Add(key, std::move(waypoint)).second, key);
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
            // The route is copied in, not moved, because AddRouteReferences still needs it on the
            // next line.
            unique(routes_.Add(key, route).second, key);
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
            unique(tracks_.Add(key, std::move(track)).second, key);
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
            // Its ground overlays are looked for before the overlay is stored, so that a refused record leaves no
            // overlay behind whose ground overlays the reference index does not know.
            for (const KmlGroundOverlayId_t& id : overlay.groundOverlays)
                if (!groundOverlays_.contains(id))
                    fail(L"names " + id.Describe() + L", which no record before it holds");
            unique(kmlOverlays_.Add(key, overlay).second, key);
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
            unique(zjxOverlays_.Add(key, std::move(overlay)).second, key);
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
                // The box itself is not needed; the call is made for the exception it throws when
                // an edge is absent.
                overlay.GetMapBox();
            } catch (const glo::OutOfRange_t&) {
                fail(L"holds a ground overlay without a complete latitude and longitude box");
            }
            if (!groundOverlays_.Add(id, overlay).second)
                fail(L"holds " + id.Describe() + L" a second time");
            SetMask(change::GroundOverlays);
            readItem = true;
            break;
        }
        case 'C': {
            // The number stands in front of the entry in the payload and serves as its key, so it
            // has to be read first.
            const auto number = stream.Get<std::uint64_t>();
            NumberedEntry_t entry;
            entry.Read(payload);
            good();
            if (!numberedEntries_.emplace(number, entry).second)
                fail(L"holds entry " + std::to_wstring(number) + L" a second time");
            SetMask(change::NumberedEntries);
            readItem = true;
            break;
        }
        case 'B': {
            const auto number = stream.Get<std::uint64_t>();
            glo::SmartPtr_t<VehicleIntf_t> boat{new Boat_t};
            boat->Read(payload);
            good();
            if (!vehicles_.emplace(number, boat).second)
                fail(L"holds vehicle " + std::to_wstring(number) + L" a second time");
            SetMask(change::Vehicles);
            readItem = true;
            break;
        }
        case '0': {
            RouteListEntry_t entry;
            entry.Read(payload);
            good();
            // The file may bring one entry of the route list at most, and its route must already
            // be stored.
            if (!routeList_.empty())
                fail(L"is a second entry of the route list");
            if (!routes_.contains(entry.route))
                fail(L"names " + entry.route.Describe() + L", which no record before it holds");
            routeList_.push_back(entry);
            SetMask(change::RouteList);
            readItem = true;
            break;
        }
        case 'L': {
            Map_t map;
            map.Read(payload);
            good();
            unique(maps_.insert(map).second, map);
            SetMask(change::Maps);
            readItem = true;
            break;
        }
        case 'V': {
            VolValue_t vol;
            vol.Read(payload);
            good();
            // Replaces the first element, which must exist, so of several V records the last one
            // stands.
            vol_.front() = vol;
            readItem = true;
            break;
        }
        case 'X':
            // Reading goes on after the marker, and a later X record with another text would set
            // this back to false.
            ended = ReadNarrowText(payload) == EndMarker;
            break;
        // A record of an unknown type is passed over without an error, but it does not count as an
        // item.
        default:
            break;
        }
        offset = file.TellG();
        bin::ReadRecord(file, record);
    }
    // Each of these refuses the file; a record cut short is told first, as it is most likely why no end marker follows.
    if (file.IsBad())
        throw BadStream_t{L"The store file ends inside the record at offset " + std::to_wstring(offset)};
    // A file cut exactly between two records reads without any error; the absent marker is what
    // gives it away.
    Require(ended, L"The store file has no end marker");
    // End markers and unknown records alone do not make a store.
    Require(readItem, L"The store file holds no items");
}

} // namespace zgb
